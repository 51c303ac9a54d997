#pragma once
// GDK_LevelSelection: the kit's level selection screen. Numbered level buttons, each open or locked by
// the playable level count and, with locking, by the progress record's LevelUnlocked; a highlight frame
// on the chosen level, its information text, and Next and Back that leave behind the screen fader.
// The chosen level reaches the next scene as GameManager::CurrentLevel (a number from 1).
// The progress record counts LevelUnlocked from 0 (level 1 is open on a fresh record), so the first
// level is never locked here: a fresh player is not left on a screen of locks.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class Button;
class Text;

class GDK_LevelSelection : public Component {
public:
    Scenes PreviousScene = Scenes::MainMenu;  // Back
    Scenes NextScene = Scenes::PlayerSelection;
    bool EnableLoadingScreen = false;
    bool EnableLevelInfo = false;
    bool EnableDynamicLabels = false;  // write each button's number into its label; else labels are off
    Ref<GameObject> LevelsPanel;       // every active button in it and below is a level button
    Ref<GameObject> HighlightState;    // stretched over the chosen button
    Ref<GameObject> InfoPanel;
    Ref<Text> InfoText;
    std::vector<std::string> LevelInfo;  // entry n - 1 belongs to level n
    float FadeDuration = 0.5f;           // replaced by the kit settings at start
    int PlayableLevels = 10;             // replaced by the kit settings at start
    bool LockLevels = false;             // replaced by the kit settings at start
    std::vector<Ref<Button>> LevelButtons;
    Scenes CurrentScene = Scenes::LevelSelection;
    bool StartLoadNextScene = false;  // a scene change has begun: no second one

    // A level button's child of this name shows while the button is locked.
    static constexpr const char* kLockName = "Lock";

    void awake() override;
    void start() override;

    void SelectLevel(int Level);
    void SwitchLevelState(int Level);
    void NextButton();
    void BackButton();
    void ButtonPressed();

    // Whether the button of level n (from 1) can be chosen.
    bool isLevelOpen(int level) const;

private:
    void buildButtons();
    std::vector<Ref<Text>> labels_;  // each button's label, found while it was still on
};
