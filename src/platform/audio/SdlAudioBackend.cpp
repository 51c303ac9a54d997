#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundBank.h"
#include "platform/log/Log.h"

namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;
}  // namespace

struct SdlAudioBackend::Impl {
    struct Converted {
        AudioClipPtr clip;  // held, so the address cannot be reused by another clip while cached
        Uint8* buffer = nullptr;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        VoiceId voice = 0;
    };

    int frequency = kFrequency;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    std::vector<Converted> converted;
    std::vector<Channel> voices = std::vector<Channel>(kChannels);
    VoiceId nextVoice = 1;  // never reused, so a stale id can only miss
    std::jthread maker;     // makes the bank's clips as the device opens; joined first on closing

    Mix_Chunk* chunkFor(const AudioClipPtr& clip) {
        for (const Converted& c : converted) {
            if (c.clip.get() == clip.get()) return c.chunk;
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format, Uint8(channels), frequency) <
            0) {
            Log::warning("audio: cannot convert " + clip->name + ": " + SDL_GetError());
            return nullptr;
        }
        const int bytes = int(clip->samples.size() * sizeof(std::int16_t));
        cvt.len = bytes;
        auto* buffer =
            static_cast<Uint8*>(SDL_malloc(std::size_t(bytes) * std::size_t(std::max(cvt.len_mult, 1))));
        if (!buffer) return nullptr;
        std::memcpy(buffer, clip->samples.data(), std::size_t(bytes));
        cvt.buf = buffer;
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::warning("audio: cannot convert " + clip->name + ": " + SDL_GetError());
            SDL_free(buffer);
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, Uint32(cvt.needed ? cvt.len_cvt : bytes));
        if (!chunk) {
            SDL_free(buffer);
            return nullptr;
        }
        converted.push_back({clip, buffer, chunk});
        return chunk;
    }

    int channelOf(VoiceId voice) const {
        if (voice <= 0) return -1;
        for (int i = 0; i < kChannels; ++i) {
            if (voices[std::size_t(i)].voice == voice) return i;
        }
        return -1;
    }

    ~Impl() {
        if (maker.joinable()) maker.join();
        Mix_HaltChannel(-1);
        for (Converted& c : converted) {
            Mix_FreeChunk(c.chunk);  // a quick-loaded chunk leaves its buffer to us
            SDL_free(c.buffer);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SdlAudioBackend::SdlAudioBackend() = default;
SdlAudioBackend::~SdlAudioBackend() = default;

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info(std::string("audio: no audio here (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        Log::info(std::string("audio: no audio device opens (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->impl_ = std::make_unique<Impl>();
    Impl& m = *backend->impl_;
    Mix_QuerySpec(&m.frequency, &m.format, &m.channels);
    Mix_AllocateChannels(kChannels);
    // The bank's clips are made now, off the main thread, not in the frame that first plays each.
    m.maker = std::jthread([] { SoundBank::makeAll(); });
    return backend;
}

VoiceId SdlAudioBackend::play(const AudioClipPtr& handle, float volume, bool loop) {
    const AudioClipPtr clip = SoundBank::withSamples(handle);
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    Impl& m = *impl_;
    Mix_Chunk* chunk = m.chunkFor(clip);
    if (!chunk) return 0;
    int free = -1;
    for (int i = 0; i < kChannels && free < 0; ++i) {
        if (m.voices[std::size_t(i)].voice == 0 || !Mix_Playing(i)) free = i;
    }
    if (free < 0) return 0;  // every channel sounds: the newcomer is dropped, as on a busy phone
    Mix_HaltChannel(free);
    Mix_Volume(free, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) return 0;
    VoiceId id = m.nextVoice++;
    m.voices[std::size_t(free)].voice = id;
    return id;
}

void SdlAudioBackend::stop(VoiceId voice) {
    int ch = impl_->channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    impl_->voices[std::size_t(ch)].voice = 0;
}

void SdlAudioBackend::pause(VoiceId voice) {
    int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resume(VoiceId voice) {
    int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
    int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::isPlaying(VoiceId voice) const {
    int ch = impl_->channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

void SdlAudioBackend::advance(float) {
    // A voice that has run out frees its channel's id, so a stale id reads as ended.
    for (int i = 0; i < kChannels; ++i) {
        auto& v = impl_->voices[std::size_t(i)];
        if (v.voice != 0 && !Mix_Playing(i)) v.voice = 0;
    }
}
