#pragma once
// GDK_GameController: the kit's controller of a play scene. When the run began in its scene it adopts
// the scene's play mode; its pause, settings and briefing screens freeze the game by slowing the clock
// to almost nothing (timed routines and physics wait with it) and the pause and settings screens pause
// the music; retry, next and previous leave through the screen fader, unfrozen, once per visit.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

namespace GDK::GameController {
// The screens the controller switches.
struct GamePlayUI {
    Ref<GameObject> PauseScreen;
    Ref<GameObject> LevelBrief;
    Ref<GameObject> SettingsScreen;
};
}  // namespace GDK::GameController

class GDK_GameController : public Component {
public:
    Scenes PreviousScene = Scenes::LevelSelection;  // Previous; Next after the last level or in survival
    Scenes NextScene = Scenes::GamePlay;            // Next, for the following level
    bool EnableLoadingScreen = false;
    GameMode ModeType = GameMode::LevelMode;  // the mode when the run starts in this scene
    GDK::GameController::GamePlayUI Interface;
    float FadeDuration = 0.5f;
    int PlayableLevels = 10;
    int currentLevel = 1;  // set by the scene; Next compares it with PlayableLevels
    Scenes CurrentScene = Scenes::GamePlay;
    bool StartLoadNextScene = false;  // a level change has begun: no second one
    // Scene content: the briefing opens, frozen, as the scene starts.
    bool ShowLevelBriefAtStart = false;

    // Not 0, so that what divides by the frame time keeps a number.
    static constexpr float kFrozenTimeScale = 0.00001f;

    void start() override;

    void PauseGame();
    void ResumeGame();
    void OpenSettings();
    void CloseSettings();
    // Shows the briefing frozen, as the scene does at its start; the music plays on.
    void OpenLevelBrief();
    void HideLevelBrief();
    void LoadCurrentLevel();
    void LoadNextLevel();
    void LoadPreviousLevel();

private:
    void freezeWith(const Ref<GameObject>& screen);
    void unfreezeFrom(const Ref<GameObject>& screen);
    bool beginLevelChange();
    void leaveTo(Scenes scene);
};
