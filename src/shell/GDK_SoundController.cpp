/*
 * Plays the kit's music on one audio source and its effects on another, with a single registered
 * controller answering for the run. awake claims the shared reference and hooks up the sound probe
 * and the scene listener; onDestroy undoes the claim and the listener, but only for the controller
 * that holds it. Play requests pick a clip by SoundType, and a source that is not set turns them
 * into no-ops. The stored sound switch reaches the effect source by its volume alone, so a muted
 * effect still plays, at volume 0.
 */
#include "shell/GDK_SoundController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

GDK_SoundController* GDK_SoundController::Instance() {
    return sceneInstanceRef<GDK_SoundController>().get();
}

void GDK_SoundController::awake() {
    Ref<GDK_SoundController>& instance = sceneInstanceRef<GDK_SoundController>();
    if (instance) {
        // The first controller stays the only one: this copy goes before any of its hooks run again.
        destroyImmediate(gameObject());
        // Leaving here keeps the duplicate from replacing the reference, adding a second listener
        // or being kept across loads.
        return;
    }
    instance = this;
    keepAcrossLoads(gameObject());
    // The probe looks the controller up at each call instead of capturing this, so it answers
    // false once onDestroy has cleared the reference.
    GameManager::setSFXControllerProbe([] { return GDK_SoundController::Instance() != nullptr; });
    // The save is loaded by the scene that holds the menu, which may come after this controller's.
    sceneListener_ = Engine::current().scenes().addLoadedListener(
        [this](const std::string&, int) { applyStoredSoundSwitch(); });
}

void GDK_SoundController::start() {
    applyStoredSoundSwitch();
}

void GDK_SoundController::onDestroy() {
    Ref<GDK_SoundController>& instance = sceneInstanceRef<GDK_SoundController>();
    // A duplicate removed by awake must not clear the reference that belongs to the first
    // controller, nor touch its listener.
    if (instance.get() != this) return;
    instance.reset();
    // The listener captures this, so it has to go before the object does; an id of 0 means none
    // was added.
    if (sceneListener_) Engine::current().scenes().removeLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

void GDK_SoundController::applyStoredSoundSwitch() {
    // This only ever lowers the volume: a switch that is on leaves the source as it was. The save
    // record may be empty, hence the first test.
    if (SaveData::Instance && !SaveData::Instance->sound && sfxAudioSource) sfxAudioSource->volume = 0.0f;
}

void GDK_SoundController::PlayMusicLoop(SoundType soundtype) {
    AudioSource* music = bgAudioSource.get();
    // A request does not change music that is already playing: asking for GamePlayMusic while the
    // menu clip sounds returns here, so call StopMusicLoop first to switch.
    if (!music || music->isPlaying()) return;
    if (soundtype == SoundType::GamePlayMusic) {
        music->stop();
        music->clip = GamePlayClip;
        music->volume = GamePlayVolume;
        music->play();
    } else if (soundtype == SoundType::MenuMusic) {
        music->stop();
        music->clip = MainMenuClip;
        music->volume = MainMenuVolume;
        music->play();
    }
}

void GDK_SoundController::PauseMusicLoop() {
    if (bgAudioSource) bgAudioSource->pause();
}

void GDK_SoundController::UnpauseMusicLoop() {
    if (bgAudioSource) bgAudioSource->unPause();
}

void GDK_SoundController::StopMusicLoop() {
    if (bgAudioSource) bgAudioSource->stop();
}

void GDK_SoundController::PlaySingleSFX(SoundType audioType) {
    AudioSource* effects = sfxAudioSource.get();
    if (!effects) return;
    switch (audioType) {
        case SoundType::GameSplash:
            effects->clip = GameSplash;
            break;
        case SoundType::LevelComplete:
            effects->clip = LevelComplete;
            break;
        case SoundType::LevelFailed:
            effects->clip = LevelFailed;
            break;
        case SoundType::ButtonPressed:
            effects->clip = ButtonPress;
            break;
        case SoundType::CountDown:
            effects->clip = CountDown;
            break;
        case SoundType::VirtualItemPurchased:
            effects->clip = VirtualItemPurchase;
            break;
        case SoundType::CurrencyItemPurchase:
            effects->clip = CurrencyItemPurchase;
            break;
        default:
            break;  // music kinds and unknown values keep the current clip
    }
    effects->play();
}
