#include "shell/GDK_LoadScreen.h"

#include <algorithm>

#include "kit/GDK_SoundController.h"
#include "platform/core/Time.h"
#include "platform/ui/ScreenFader.h"
#include "state/GameManager.h"

void GDK_LoadScreen::start() {
    setUp();
    startRoutine(load());
}

Routine GDK_LoadScreen::load() {
    co_await seconds(DelayTime);
    Async = beginLoad();
    Async->allowSceneActivation = false;
    // Polled once a frame; the routine ends with the screen, which the loaded scene replaces.
    while (!Async->isDone()) co_await nextFrame();
}

void GDK_LoadScreen::update() {
    if (!Async || Async->isDone() || !LoadingBar) return;
    float fill = LoadingBar->fillAmount();
    float dt = Time::deltaTime();
    if (fill < kEaseUntil) {
        LoadingBar->setFillAmount(fill + (Async->progress() - fill) * std::min(dt, 1.0f));
        return;
    }
    if (fill == 1.0f) return;
    LoadingBar->setFillAmount(fill + (1.0f - fill) * std::min(5.0f * dt, 1.0f));
    if (LoadingBar->fillAmount() >= kActivateAbove && Async->progress() >= kReadyProgress &&
        !LevelLoadComplete) {
        LevelLoadComplete = true;
        startRoutine(activate());
    }
}

Routine GDK_LoadScreen::activate() {
    GameManager& run = GameManager::Instance();
    if (run.NextSceneToLoad == Scenes::GamePlay && run.IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::GamePlayMusic);
    }
    ScreenFader::instance().fadeIn(FadeDuration);
    co_await seconds(FadeDuration + kSettleSeconds);
    Async->allowSceneActivation = true;
    // The fader is kept across the load: it reveals the new scene once it is in.
    ScreenFader::instance().fadeOut(FadeDuration);
}
