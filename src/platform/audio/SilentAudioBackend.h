#pragma once
// SilentAudioBackend: the audio backend of headless runs and tests. Nothing is heard, but time is kept
// as on a device: a clip plays for its length, a looping clip plays on, a paused voice stops its clock.
// It can also say what a listener would be hearing, so tests can assert on it.

#include <vector>

#include "platform/audio/AudioBackend.h"

class SilentAudioBackend : public AudioBackend {
public:
    SilentAudioBackend();

    VoiceId play(const AudioClipPtr& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    // A paused voice is not playing; it still exists and resume() carries on from where it stood.
    bool isPlaying(VoiceId voice) const override;
    void advance(float unscaledSeconds) override;

    // Voices started and not yet ended or stopped, paused ones included.
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    // Seconds into the clip; -1 for a voice that has ended or never was.
    float positionSeconds(VoiceId voice) const;
    // -1 for a voice that has ended or never was.
    float volumeOf(VoiceId voice) const;
    // Null for a voice that has ended or never was.
    AudioClipPtr clipOf(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        double positionSeconds = 0.0;
        double lengthSeconds = 0.0;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    Voice* findVoice(VoiceId voice);
    const Voice* findVoice(VoiceId voice) const;

    std::vector<Voice> voices_;
    VoiceId nextVoice_ = 1;  // ids are never reused, so a stale id can only miss
};
