/*
 * Guards effect requests and turns a scene choice into one fader sequence.
 */
#include "shell/KitFlow.h"

#include "kit/GDK_SoundController.h"
#include "platform/ui/ScreenFader.h"
#include "state/GameManager.h"
#include "state/SceneNames.h"

void KitFlow::playEffect(SoundType effect) {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(effect);
}

void KitFlow::leaveTo(Scenes scene, bool throughLoadingScreen, float fadeSeconds) {
    if (throughLoadingScreen) {
        // Stored before the fade starts, because the fader is given only the loading screen's
        // name: leaveTo(Scenes::GamePlay, true, 0.5f) stores GamePlay and fades to LoadingScreen.
        GameManager::Instance().NextSceneToLoad = scene;
        coverLoadReveal(sceneName(Scenes::LoadingScreen), fadeSeconds);
    } else {
        coverLoadReveal(sceneName(scene), fadeSeconds);
    }
}

void KitFlow::coverLoadReveal(const std::string& sceneName, float fadeSeconds) {
    // One duration serves both cover and reveal.
    ScreenFader::instance().coverLoadReveal(fadeSeconds, sceneName, fadeSeconds);
}
