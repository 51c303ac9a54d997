/*
 * Keeps the two buttons of the settings panel in step with the saved record. Both pictures are
 * repainted from the record at the start and on each later opening. A press reads the stored
 * state, changes the picture, applies the effect and stores the opposite value through Progress.
 */
#include "rewards/settingscript.h"

#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"

namespace {
void picture(const Ref<Button>& button, const std::string& sprite) {
    if (!button) return;
    if (auto* image = button->gameObject().getComponent<Image>()) image->sprite = sprite;
}

// Without an effects controller or audio source this does nothing, and the switch is still stored.
void effectsVolume(float volume) {
    if (!GameManager::Instance().IsSFXControllerAvailable()) return;
    if (auto* sound = GDK_SoundController::Instance(); sound && sound->sfxAudioSource)
        sound->sfxAudioSource->volume = volume;
}
}  // namespace

void settingscript::start() {
    updateSoundVibrateStatus();
}

// Skipped before start() has run, since start() makes the first refresh itself.
void settingscript::onEnable() {
    // Each time the panel opens: the record may have changed under it (a reset, another scene's panel).
    if (hasStarted()) updateSoundVibrateStatus();
}

void settingscript::updateSoundVibrateStatus() {
    // With no record loaded the pictures stay as they are.
    if (!SaveData::Instance) return;
    const SaveData& save = *SaveData::Instance;
    picture(Sound, save.sound ? soundOn : soundOff);
    picture(vibration, save.vibration ? vibrationOn : vibrationOff);
}

void settingscript::SoundOnOff() {
    if (Progress::record().sound) {
        // Muted first, so the switch itself makes no click.
        effectsVolume(0.0f);
        picture(Sound, soundOff);
        Progress::setSound(false);
    } else {
        ButtonPressed();
        // Back to the volume the player had stored, not to full.
        effectsVolume(GDK_SoundController::StoredVolume());
        picture(Sound, soundOn);
        Progress::setSound(true);
    }
}

void settingscript::VibrationOnOff() {
    ButtonPressed();
    if (Progress::record().vibration) {
        picture(vibration, vibrationOff);
        Progress::setVibration(false);
    } else {
        picture(vibration, vibrationOn);
        // One vibration as the switch goes on lets the player feel it; switching off gives none.
        Device::vibrate();
        Progress::setVibration(true);
    }
}

void settingscript::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}
