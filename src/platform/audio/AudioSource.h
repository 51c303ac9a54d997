#pragma once
// AudioSource: plays clips from its object: one main clip (play, pause, stop, loop) and any number of
// one-shots laid over it. Sound goes through the engine's AudioSystem and its backend.
// - volume, clip and loop are plain values. A new clip or loop setting counts from the next play();
//   a new volume reaches the sounding voices at the end of the frame in which it was set.
// - play() restarts the main clip from the start, cutting off what it was playing; one-shots go on.
// - isPlaying() is about the main clip only, and is false while paused.
// - A source that is disabled, or whose object is deactivated or destroyed, stops all its sound;
//   with playOnAwake it starts its clip again each time it is enabled.

#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class AudioSystem;

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1; values outside are clamped where they are applied
    bool loop = false;
    bool playOnAwake = true;

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Plays `shot` once at volume * volumeScale beside the main clip; stop() ends it too.
    void playOneShot(const AudioClipPtr& shot, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    struct Shot {
        VoiceId voice;
        float volumeScale;
    };

    AudioSystem& system();
    bool canPlay(const char* caller) const;
    // Drops finished one-shots and passes a changed volume on to the backend.
    void syncVoices(AudioBackend& backend);
    // Passes a volume changed since it was last applied on to every sounding voice.
    void applyVolume(AudioBackend& backend);
    // The backend was replaced: its voices are gone.
    void forgetVoices();
    void stopAll(AudioBackend& backend);

    AudioSystem* system_ = nullptr;  // the engine's systems outlive its objects
    VoiceId voice_ = 0;
    bool paused_ = false;
    float appliedVolume_ = 1.0f;
    std::vector<Shot> shots_;
};
