#include "kit/GDK_SoundController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/Prefs.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

GDK_SoundController* GDK_SoundController::Instance() {
    return singleInstance<GDK_SoundController>();
}

void GDK_SoundController::awake() {
    // The first controller stays the only one: a later copy goes before any of its hooks run again.
    if (!claimSingleInstance(*this, Keep::AcrossLoads)) return;
    GameManager::setSFXControllerProbe([] { return GDK_SoundController::Instance() != nullptr; });
    // The save is loaded by the scene that holds the menu, which may come after this controller's.
    sceneListener_ = Engine::current().scenes().addLoadedListener(
        [this](const std::string&, int) { applyStoredVolume(); });
}

void GDK_SoundController::start() {
    applyStoredVolume();
}

void GDK_SoundController::onDestroy() {
    if (singleInstance<GDK_SoundController>() != this) return;
    releaseSingleInstance(*this);
    if (sceneListener_) Engine::current().scenes().removeLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

float GDK_SoundController::StoredVolume() {
    constexpr int kFull = 100;
    int percent = Prefs::getInt(kVolumeKey, kFull);
    return percent < 0 || percent > kFull ? 1.0f : float(percent) / float(kFull);
}

void GDK_SoundController::SetVolume(float volume) {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    int percent = static_cast<int>(std::lround(volume * 100.0f));
    // A drag moves the slider every frame: the file is written when the kept percent changes.
    if (!Prefs::hasKey(kVolumeKey) || Prefs::getInt(kVolumeKey) != percent)
        Prefs::setInt(kVolumeKey, percent);
    applyVolume(volume, /*setMusic=*/true);
}

void GDK_SoundController::applyStoredVolume() {
    // Music that plays on from an earlier scene keeps its level, up to a volume chosen since.
    applyVolume(StoredVolume(), /*setMusic=*/false);
}

void GDK_SoundController::applyVolume(float volume, bool setMusic) {
    bool soundOn = !SaveData::Instance || SaveData::Instance->sound;
    if (sfxAudioSource) sfxAudioSource->volume = soundOn ? volume : 0.0f;
    if (bgAudioSource) bgAudioSource->volume = setMusic ? volume : std::min(bgAudioSource->volume, volume);
    GameManager::Instance().Mute = volume <= 0.0f;
}

float GDK_SoundController::musicVolume(float level) const {
    return std::min(level, StoredVolume());
}

void GDK_SoundController::PlayMusicLoop(SoundType soundtype) {
    AudioSource* music = bgAudioSource.get();
    if (!music || music->isPlaying()) return;
    if (soundtype == SoundType::GamePlayMusic) {
        music->stop();
        music->clip = GamePlayClip;
        music->volume = musicVolume(GamePlayVolume);
        music->play();
    } else if (soundtype == SoundType::MenuMusic) {
        music->stop();
        music->clip = MainMenuClip;
        music->volume = musicVolume(MainMenuVolume);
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
