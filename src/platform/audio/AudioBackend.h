#pragma once
// AudioBackend: where sounds are heard. The silent backend (headless runs, tests) keeps time like a
// real one, so a clip "plays" for its length; a window build puts a device behind the same calls.

#include "platform/audio/AudioClip.h"

using VoiceId = int;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip and returns its voice (0 when it could not play).
    virtual VoiceId play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Called once a frame with the unscaled frame time; a silent backend ends voices here.
    virtual void advance(float /*unscaledSeconds*/) {}
};
