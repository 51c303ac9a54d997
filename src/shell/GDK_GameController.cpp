/*
 * Stops and restarts play around the overlay screens and leads out of the scene. Pause and
 * settings share freezeWith and unfreezeFrom, while the briefing does similar steps itself and
 * leaves the music alone. Every level change must first pass beginLevelChange, which lets one
 * through and puts the clock back to normal before the scene is left.
 */
#include "shell/GDK_GameController.h"

#include "kit/GDK_SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "shell/KitFlow.h"
#include "state/GameManager.h"

namespace {

void freeze() {
    Time::setTimeScale(GDK_GameController::kFrozenTimeScale);
}

void unfreeze() {
    // Goes back to exactly 1, not to whatever scale was set before the freeze.
    Time::setTimeScale(1.0f);
}

void pauseMusic(bool pause) {
    if (!GameManager::Instance().IsSFXControllerAvailable()) return;
    if (pause) {
        GDK_SoundController::Instance()->PauseMusicLoop();
    } else {
        GDK_SoundController::Instance()->UnpauseMusicLoop();
    }
}

void show(const Ref<GameObject>& screen, bool on) {
    if (screen) screen->setActive(on);
}

}  // namespace

void GDK_GameController::start() {
    GameManager& gm = GameManager::Instance();
    gm.InitializeGame();
    gm.InitializeGC();
    // A run that started in another scene keeps the mode already held by the GameManager; only a
    // start in GamePlay takes this scene's ModeType.
    if (gm.SessionStartScene == Scenes::GamePlay) gm.CurrentGameMode = ModeType;
    if (ShowLevelBriefAtStart) OpenLevelBrief();
}

void GDK_GameController::freezeWith(const Ref<GameObject>& screen) {
    KitFlow::buttonPressed();
    GameManager::Instance().CurrentGameState = GameState::GamePaused;
    show(screen, true);
    pauseMusic(true);
    freeze();
}

void GDK_GameController::unfreezeFrom(const Ref<GameObject>& screen) {
    unfreeze();
    KitFlow::buttonPressed();
    GameManager::Instance().CurrentGameState = GameState::GameResumed;
    pauseMusic(false);
    show(screen, false);
}

void GDK_GameController::PauseGame() {
    freezeWith(Interface.PauseScreen);
}

void GDK_GameController::ResumeGame() {
    unfreezeFrom(Interface.PauseScreen);
}

void GDK_GameController::OpenSettings() {
    freezeWith(Interface.SettingsScreen);
}

void GDK_GameController::CloseSettings() {
    unfreezeFrom(Interface.SettingsScreen);
}

void GDK_GameController::OpenLevelBrief() {
    GameManager::Instance().CurrentGameState = GameState::GamePaused;
    show(Interface.LevelBrief, true);
    freeze();
}

void GDK_GameController::HideLevelBrief() {
    unfreeze();
    KitFlow::buttonPressed();
    GameManager::Instance().CurrentGameState = GameState::GameResumed;
    show(Interface.LevelBrief, false);
}

bool GDK_GameController::beginLevelChange() {
    if (StartLoadNextScene) return false;
    stopAllRoutines();
    // A change can be asked for from the pause screen, with the clock at 0.00001. At that pace a
    // half-second wait on game time would last 50,000 seconds, so the scale is restored before
    // leaving.
    unfreeze();
    KitFlow::buttonPressed();
    StartLoadNextScene = true;
    return true;
}

void GDK_GameController::leaveTo(Scenes scene) {
    KitFlow::leaveTo(scene, EnableLoadingScreen, FadeDuration);
}

void GDK_GameController::LoadCurrentLevel() {
    if (!beginLevelChange()) return;
    if (EnableLoadingScreen) {
        leaveTo(CurrentScene);
    } else {
        // Without the loading screen the active scene is reloaded by its own name, and
        // CurrentScene is not consulted.
        KitFlow::coverLoadReveal(SceneManager::instance().activeSceneName(), FadeDuration);
    }
}

void GDK_GameController::LoadNextLevel() {
    if (!beginLevelChange()) return;
    GameManager& gm = GameManager::Instance();
    // With this value the start of the next play scene no longer sees GamePlay as the session's
    // start, and so leaves CurrentGameMode unchanged.
    gm.SessionStartScene = Scenes::LoadingScreen;
    switch (gm.CurrentGameMode) {
        case GameMode::SurvivalMode:
            leaveTo(PreviousScene);
            break;
        case GameMode::LevelMode:
            // With PlayableLevels at 10, currentLevel 9 raises the GameManager's CurrentLevel by
            // one and goes to NextScene; currentLevel 10 goes to PreviousScene and leaves
            // CurrentLevel alone.
            if (currentLevel >= PlayableLevels) {  // past the last one too: never a level that is not there
                leaveTo(PreviousScene);
            } else {
                ++gm.CurrentLevel;
                leaveTo(NextScene);
            }
            break;
    }
}

void GDK_GameController::LoadPreviousLevel() {
    if (!beginLevelChange()) return;
    leaveTo(PreviousScene);
}
