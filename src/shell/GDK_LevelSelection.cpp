/*
 * Builds the numbered level buttons, keeps their lock and highlight state up to date, and carries
 * the choice to the next scene. At start the kit settings are read, then the buttons are named,
 * sorted and wired, and a first level is selected. Each click goes through SelectLevel, which
 * stores the level and its text and then has SwitchLevelState go over all the buttons.
 * LevelButtons and labels_ run in parallel: index i belongs to level i + 1.
 */
#include "shell/GDK_LevelSelection.h"

#include <algorithm>
#include <charconv>

#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/KitFlow.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

namespace {

// Reads the leading digits of the button's name: "12" gives 12. A null button, or a name that does
// not begin with a number, gives 0 and so sorts to the front.
int nameNumber(const Ref<Button>& b) {
    int n = 0;
    if (!b) return n;
    const std::string& name = b->gameObject().name;
    std::from_chars(name.data(), name.data() + name.size(), n);
    return n;
}

// The record counts levels from 0, and its first level is always there to be played.
int unlockedLevels() {
    return std::max(1, SaveData::Instance ? SaveData::Instance->LevelUnlocked : 0);
}

}  // namespace

void GDK_LevelSelection::awake() {
    GameManager::Instance().InitializeGame();
    CurrentScene = Scenes::LevelSelection;
}

void GDK_LevelSelection::start() {
    // The playable count and the lock switch must be in place before buildButtons, which uses both
    // to lock buttons and to pick the first level.
    PlayableLevels = GDK_Settings::GetPlayAbleLevels();
    LockLevels = GDK_Settings::GetLevelLockStatus();
    FadeDuration = GDK_Settings::GetFadeDuration();
    if (HighlightState) HighlightState->setActive(false);
    if (InfoPanel) InfoPanel->setActive(EnableLevelInfo);
    buildButtons();
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
}

void GDK_LevelSelection::buildButtons() {
    LevelButtons.clear();
    labels_.clear();
    if (LevelsPanel) {
        int position = 0;
        for (Button* b : LevelsPanel->getComponentsInChildren<Button>()) {
            b->gameObject().name = std::to_string(++position);
            LevelButtons.emplace_back(b);
        }
    }
    // Compares numbers, not text: as text, "10" would come before "2".
    std::stable_sort(
        LevelButtons.begin(), LevelButtons.end(),
        [](const Ref<Button>& a, const Ref<Button>& b) { return nameNumber(a) < nameNumber(b); });
    const bool sound = GameManager::Instance().IsSFXControllerAvailable();
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        Button& button = *LevelButtons[i];
        Text* label = button.gameObject().getComponentInChildren<Text>();
        // Added even when the button has no label, so that later indices still match LevelButtons.
        labels_.emplace_back(label);
        if (label) {
            if (EnableDynamicLabels) label->text = std::to_string(level);
            label->gameObject().setActive(EnableDynamicLabels);
        }
        // The listener holds a Ref and tests it at the click, so a press that comes after this
        // screen is gone does nothing.
        button.onClick.addListener([self = Ref<GDK_LevelSelection>(this), level] {
            if (self) self->SelectLevel(level);
        });
        if (sound) {
            button.onClick.addListener([self = Ref<GDK_LevelSelection>(this)] {
                if (self) self->ButtonPressed();
            });
        }
        SelectLevel(level);
    }
    // With locking, 10 playable levels and LevelUnlocked 3, level 3 is selected; with 5 playable
    // and LevelUnlocked 8, level 5. Without locking it is level 1. The outer max keeps the result
    // at 1 when the playable count is 0.
    const int initial = LockLevels ? std::min(PlayableLevels, unlockedLevels()) : 1;
    SelectLevel(std::max(1, initial));
}

bool GDK_LevelSelection::isLevelOpen(int level) const {
    const int i = level - 1;
    // With LevelUnlocked 3 and locking on, levels 1 to 3 (i from 0 to 2) are open and level 4 is
    // locked. A fresh record still opens level 1, as unlockedLevels is at least 1.
    return i >= 0 && i < PlayableLevels && (!LockLevels || i < unlockedLevels());
}

void GDK_LevelSelection::SelectLevel(int Level) {
    GameManager::Instance().CurrentLevel = Level;
    if (InfoText) {
        const bool known = Level >= 1 && Level <= static_cast<int>(LevelInfo.size());
        if (!known) Log::error("Level selection: no information text for level " + std::to_string(Level));
        // Level n reads entry n - 1. A level without an entry blanks the text, so the previous
        // level's words do not stay on screen.
        InfoText->text = known ? LevelInfo[Level - 1] : std::string();
    }
    SwitchLevelState(Level);
}

void GDK_LevelSelection::SwitchLevelState(int Level) {
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        if (!LevelButtons[i]) continue;
        Button& button = *LevelButtons[i];
        const int level = static_cast<int>(i) + 1;
        const bool open = isLevelOpen(level);
        for (Transform* child : button.transform().children()) {
            if (child->gameObject().name == kLockName) child->gameObject().setActive(!open);
        }
        // Tested before the chosen level, so selecting a locked level does not move the highlight
        // onto it.
        if (!open) {
            button.interactable = false;
            // The size test matters while buildButtons is still running: it selects each level as
            // it goes, when LevelButtons is already full but labels_ reaches only the current
            // button.
            if (i < labels_.size() && labels_[i]) labels_[i]->gameObject().setActive(false);
        } else if (level == Level) {
            if (HighlightState) {
                HighlightState->setActive(true);
                HighlightState->transform().setParent(&button.transform(), false);
                // The frame is stretched over its parent: zero offsets make it the button's size,
                // with locking or without.
                RectTransform& frame = RectTransform::of(*HighlightState);
                frame.setOffsetMin({0, 0});
                frame.setOffsetMax({0, 0});
            }
        } else {
            button.interactable = true;
        }
    }
}

void GDK_LevelSelection::NextButton() {
    if (StartLoadNextScene) return;
    StartLoadNextScene = true;
    // Records this screen as the session's start, so a play scene that follows does not replace
    // the current game mode with its own.
    GameManager::Instance().SessionStartScene = CurrentScene;
    ButtonPressed();
    KitFlow::leaveTo(NextScene, EnableLoadingScreen, FadeDuration);
}

void GDK_LevelSelection::BackButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    // Back passes false, so EnableLoadingScreen affects only Next.
    KitFlow::leaveTo(PreviousScene, false, FadeDuration);
}

void GDK_LevelSelection::ButtonPressed() {
    KitFlow::buttonPressed();
}
