#pragma once
// GDK_SoundController: the run's music and effect player. The first one created registers itself, is kept
// across scene loads and lives to the end of the run; one in a later scene removes itself at once. Callers
// ask GameManager::IsSFXControllerAvailable() first, so a run without one stays silent.
// - Music plays on bgAudioSource: a request starts music only when none is playing, so the first music
//   asked for plays on through later scenes until it is stopped.
// - Effects play on sfxAudioSource, one at a time: a new effect cuts off the one still sounding.
// - The volume the player chose is a preference ("Volume", a whole percent), kept across scenes and runs:
//   the effects play at it and the music never louder than it. The stored sound switch (SaveData::sound)
//   off mutes the effects. Both are applied when the controller starts and whenever a scene has loaded,
//   so a save loaded or reset in the meantime is heard as it is shown.

#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class AudioSource;

class GDK_SoundController : public Component {
public:
    Ref<AudioSource> bgAudioSource;   // music; set to loop in the scene
    Ref<AudioSource> sfxAudioSource;  // effects
    AudioClipPtr GamePlayClip;
    AudioClipPtr MainMenuClip;
    AudioClipPtr GameSplash;
    AudioClipPtr LevelComplete;
    AudioClipPtr LevelFailed;
    AudioClipPtr ButtonPress;
    AudioClipPtr CountDown;
    AudioClipPtr CurrencyItemPurchase;
    AudioClipPtr VirtualItemPurchase;
    // Music volumes, 0..1, set when that music starts (never above the chosen volume).
    float MainMenuVolume = 0.0f;
    float GamePlayVolume = 0.0f;

    // The registered controller, or null.
    static GDK_SoundController* Instance();

    // The chosen volume, 0..1: the stored percent, or full volume when none is stored or it is not one.
    static float StoredVolume();
    // Keeps the volume (as a whole percent) and sets both sources to it, as the slider does; the
    // effects stay silent while the sound switch is off.
    void SetVolume(float volume);
    // The effect source at the chosen volume while the stored sound switch is on, else silent.
    void applyStoredVolume();

    static constexpr std::string_view kVolumeKey = "Volume";

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Starts the menu or play music unless music is playing already; other kinds do nothing.
    void PlayMusicLoop(SoundType soundtype);
    void PauseMusicLoop();
    void UnpauseMusicLoop();
    void StopMusicLoop();
    // Plays the effect of that kind from its start; a music kind (or an unknown value) replays the
    // effect source's current clip.
    void PlaySingleSFX(SoundType audioType);

private:
    void applyVolume(float volume, bool setMusic);
    float musicVolume(float level) const;

    int sceneListener_ = 0;
};
