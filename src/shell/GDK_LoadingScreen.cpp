/*
 * Fills in the two steps the shared load screen leaves open: fade time, empty bar and music before
 * the delay, then the load that it polls.
 */
#include "shell/GDK_LoadingScreen.h"

#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "state/GameManager.h"

void GDK_LoadingScreen::setUp() {
    FadeDuration = GDK_Settings::GetFadeDuration();
    if (LoadingBar) LoadingBar->setFillAmount(0.0f);
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
}

std::shared_ptr<AsyncOperation> GDK_LoadingScreen::beginLoad() {
    return SceneManager::instance().loadSceneAsync(kTargetScene);
}
