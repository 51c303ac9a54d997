// The kit's level selection: which level buttons are open (playable count, locking, the record's
// LevelUnlocked), the highlight and information text of the chosen level, and the chosen level reaching
// GameManager::CurrentLevel and the next scene behind the fader, once.

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/GDK_LevelSelection.h"
#include "shell/KitFixture.h"

namespace {

// Opens the level selection with a chosen save record and settings, then checks what the screen
// makes of them: the state of each button, the highlight, the information text and the level
// stored in GameManager. The later tests press buttons by their number, leave through Next, or put
// a second screen component on the same panel. Locks and labels are found by name among a button's
// direct children; the search returns null when there is none, and the callers dereference the
// result unchecked.
GameObject* child(GameObject& o, const std::string& name) {
    for (Transform* c : o.transform().children()) {
        if (c->gameObject().name == name) return &c->gameObject();
    }
    return nullptr;
}

}  // namespace

class LevelSelectionTest : public KitFixture {
protected:
    // The unlocked level goes into the save record, the other two values into the kit's settings;
    // the screen works out its open buttons from all three.
    void openSelection(bool lock, int playable, int levelUnlocked) {
        openKit(
            "LevelSelection", [levelUnlocked](SaveData& s) { s.LevelUnlocked = levelUnlocked; },
            [lock, playable] {
                GDK_Settings::Instance().enableLevelLocking = lock;
                GDK_Settings::Instance().PlayableLevels = playable;
            });
    }
    GDK_LevelSelection& selection() { return *findObjectOfType<GDK_LevelSelection>(); }
};

TEST_F(LevelSelectionTest, ButtonsOpenByThePlayableCountAndLevelUnlockedAndTheInitialLevelIsChosen) {
    struct Case {
        const char* name;
        bool lock;
        int playable, levelUnlocked;
        int open;      // buttons 1 to open are open, the rest locked
        int selected;  // chosen at start
    };
    // With locking, the open count is the smaller of playable and unlocked, but at least 1: 10 and
    // 4 give 4, 5 and 12 give 5, 30 and 0 give 1. The highest open level is then chosen. Without
    // locking only the playable count matters and level 1 is chosen.
    const Case cases[] = {
        {"no locking, three playable", false, 3, 0, 3, 1},
        {"no locking ignores the record", false, 30, 7, 30, 1},
        {"locking, four unlocked", true, 10, 4, 4, 4},
        {"locking, capped by the playable count", true, 5, 12, 5, 5},
        {"locking on a fresh record keeps level 1 open", true, 30, 0, 1, 1},
        {"locking, all but the last", true, 30, 29, 29, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSelection(c.lock, c.playable, c.levelUnlocked);
        GDK_LevelSelection& s = selection();
        // All 30 buttons exist whatever the playable count is. The assertion ends the test before
        // the loop could index past a shorter list.
        ASSERT_EQ(s.LevelButtons.size(), 30u);
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE(n);
            GameObject& b = s.LevelButtons[n - 1]->gameObject();
            const bool open = n <= c.open;
            EXPECT_EQ(b.name, std::to_string(n));
            EXPECT_EQ(s.LevelButtons[n - 1]->isInteractable(), open);
            EXPECT_EQ(child(b, GDK_LevelSelection::kLockName)->activeSelf(), !open);
            GameObject* label = child(b, "Label");
            EXPECT_EQ(label->activeSelf(), open);
            EXPECT_EQ(label->getComponent<Text>()->text, std::to_string(n));
        }
        EXPECT_EQ(GameManager::Instance().CurrentLevel, c.selected);
        EXPECT_TRUE(s.HighlightState->activeInHierarchy());
        // The highlight is moved under the chosen button, so its parent tells which level is
        // selected.
        EXPECT_EQ(s.HighlightState->transform().parent(), &s.LevelButtons[c.selected - 1]->transform());
        EXPECT_EQ(RectTransform::of(*s.HighlightState).rect().size(),
                  RectTransform::of(s.LevelButtons[c.selected - 1]->gameObject()).rect().size())
            << "the frame covers the chosen button";
        // rfind with position 0 tests the start of the text only. The colon keeps "Level 1" from
        // matching "Level 10".
        EXPECT_EQ(s.InfoText->text.rfind("Level " + std::to_string(c.selected) + ": 1 vehicle", 0), 0u)
            << s.InfoText->text;
    }
}

TEST_F(LevelSelectionTest, APressedLevelBecomesCurrentLevelAndNextCarriesItOnOnce) {
    // Ten levels are unlocked, so buttons 11 and 12 are the locked ones in the presses below.
    openSelection(true, 30, 10);
    struct Press {
        const char* button;
        int currentLevel;  // after the press
    };
    // A locked button takes no press: the choice stays.
    for (Press p : {Press{"7", 7}, Press{"12", 7}, Press{"1", 1}, Press{"10", 10}, Press{"11", 10}}) {
        SCOPED_TRACE(p.button);
        pressButton(p.button);
        EXPECT_EQ(GameManager::Instance().CurrentLevel, p.currentLevel);
        EXPECT_EQ(selection().HighlightState->transform().parent()->gameObject().name,
                  std::to_string(p.currentLevel));
        EXPECT_EQ(selection().InfoText->text.rfind("Level " + std::to_string(p.currentLevel) + ":", 0), 0u);
    }
    const int before = loads();
    // Called directly, with no frame in between, so the second call arrives before the first
    // change has finished.
    selection().NextButton();
    selection().NextButton();
    settle();
    EXPECT_EQ(loads(), before + 1) << "a second Next during the fade changes nothing";
    EXPECT_EQ(activeScene(), "PlayerSelection");
    // The choice is held by GameManager, so it can be read after the selection scene has gone.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 10);
    EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::LevelSelection);
}

TEST_F(LevelSelectionTest, WithoutDynamicLabelsEveryLabelIsOff) {
    openKit("LevelSelection", {}, [] {
        GDK_Settings::Instance().PlayableLevels = 30;
        GDK_Settings::Instance().enableLevelLocking = false;
    });
    // A screen that does not number its buttons, rebuilt on the same panel.
    GDK_LevelSelection& s = selection();
    // Switches all labels on first, so that finding them off later is the work of the second
    // screen.
    for (auto& b : s.LevelButtons) child(b->gameObject(), "Label")->setActive(true);
    // The panel and the flag are set before the next frame, in which the new component builds its
    // own button list from the shared panel. Set later, they would miss that.
    auto& plain = s.gameObject().addComponent<GDK_LevelSelection>();
    plain.LevelsPanel = s.LevelsPanel;
    plain.EnableDynamicLabels = false;
    frames(1);
    ASSERT_EQ(plain.LevelButtons.size(), 30u);
    for (auto& b : plain.LevelButtons)
        EXPECT_FALSE(child(b->gameObject(), "Label")->activeSelf()) << b->name();
}
