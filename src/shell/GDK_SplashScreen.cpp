/*
 * Overrides the load screen's setup and load steps, and adds a coroutine that requests the same
 * scene itself.
 */
#include "shell/GDK_SplashScreen.h"

#include "kit/GDK_SoundController.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "state/GameManager.h"

void GDK_SplashScreen::setUp() {
    Time::setTimeScale(1.0f);
}

std::shared_ptr<AsyncOperation> GDK_SplashScreen::beginLoad() {
    return SceneManager::instance().loadSceneAsync(kNextBuildIndex);
}

Routine GDK_SplashScreen::Splash() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::GameSplash);
    }
    Log::info("changingscene1");
    co_await seconds(0.1f);
    Log::info("changingscene");
    // The returned operation is dropped here, so "changed" means the load was requested, not
    // finished.
    SceneManager::instance().loadSceneAsync(kNextBuildIndex);
    Log::info("changed");
}
