#pragma once
// SdlAudioBackend: sounds on the machine's audio device through SDL2, mixed by our own small mixer:
// up to kChannels voices, each a clip at its own rate with a volume, looping or not, paused or not,
// added into one 16-bit stereo stream that SDL converts to what the device takes.

#include <memory>

#include "platform/audio/AudioBackend.h"

class SdlAudioBackend : public AudioBackend {
public:
    // Null (with an information line in the log) when no audio device opens.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    VoiceId play(const AudioClipPtr& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    // A paused voice is not playing, as in the silent backend.
    bool isPlaying(VoiceId voice) const override;
    void advance(float unscaledSeconds) override;

    static constexpr int kChannels = 32;

private:
    SdlAudioBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
