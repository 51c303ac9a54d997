#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/audio/SoundBank.h"
#include "platform/core/MainThread.h"
#include "platform/core/Toolchain.h"
#include "platform/log/Log.h"

namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;
// Positions in a clip are counted in 1/65536 of a sample, so any clip rate plays at the device's.
constexpr int kFractionBits = 16;

// Holds the device's lock for one look at or change of the voices, which the device's thread mixes.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};
}  // namespace

struct SdlAudioBackend::Impl {
    // One voice: a clip being played. Read and written by the device's thread under the device lock.
    struct Voice {
        VoiceId id = 0;  // 0: free
        AudioClipPtr clip;
        std::uint64_t position = 0;  // in the clip, fixed point
        std::uint64_t step = 0;      // per device frame, fixed point
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };

    SDL_AudioDeviceID device = 0;
    int frequency = kFrequency;
    std::array<Voice, kChannels> voices{};
    VoiceId nextVoice = 1;     // never reused, so a stale id can only miss
    toolchain::jthread maker;  // makes the bank's clips as the device opens; joined first on closing

    // The device's thread: adds every playing voice into the stereo buffer.
    static void mix(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Impl*>(self);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        const int frames = bytes / int(2 * sizeof(std::int16_t));
        std::fill(out, out + 2 * frames, std::int16_t(0));
        for (Voice& v : m.voices) {
            if (v.id == 0 || v.paused || v.ended) continue;
            const auto& samples = v.clip->samples;
            const std::uint64_t end = std::uint64_t(samples.size()) << kFractionBits;
            for (int f = 0; f < frames; ++f) {
                if (v.position >= end) {
                    if (!v.loop) {
                        v.ended = true;
                        break;
                    }
                    v.position %= end;
                }
                const int sample = int(float(samples[std::size_t(v.position >> kFractionBits)]) * v.volume);
                for (int c = 0; c < 2; ++c) {
                    std::int16_t& o = out[2 * f + c];
                    o = std::int16_t(std::clamp(int(o) + sample, -32768, 32767));
                }
                v.position += v.step;
            }
        }
    }

    Voice* find(VoiceId id) {
        if (id <= 0) return nullptr;
        for (Voice& v : voices) {
            if (v.id == id) return &v;
        }
        return nullptr;
    }

    ~Impl() {
        if (maker.joinable()) maker.join();
        if (device == 0) return;
        SDL_CloseAudioDevice(device);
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
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->impl_ = std::make_unique<Impl>();
    Impl& m = *backend->impl_;
    SDL_AudioSpec want{};
    want.freq = kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &Impl::mix;
    want.userdata = &m;
    SDL_AudioSpec got{};
    // SDL converts to whatever the device takes: the mixer always sees 16-bit stereo at kFrequency.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (m.device == 0) {
        Log::info(std::string("audio: no audio device opens (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    m.frequency = got.freq;
    SDL_PauseAudioDevice(m.device, 0);
    // The bank's clips are made now, off the main thread, not in the frame that first plays each; where
    // there are no threads, before the first frame.
    if (MainThread::workersAllowed()) {
        m.maker = toolchain::jthread([] { SoundBank::makeAll(); });
    } else {
        SoundBank::makeAll();
    }
    return backend;
}

VoiceId SdlAudioBackend::play(const AudioClipPtr& handle, float volume, bool loop) {
    const AudioClipPtr clip = SoundBank::withSamples(handle);
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    Impl& m = *impl_;
    DeviceLock lock(m.device);
    auto free = std::find_if(m.voices.begin(), m.voices.end(),
                             [](const Impl::Voice& v) { return v.id == 0 || v.ended; });
    if (free == m.voices.end())
        return 0;  // every channel sounds: the newcomer is dropped, as on a busy phone
    *free = Impl::Voice{};
    free->id = m.nextVoice++;
    free->clip = clip;
    free->step = (std::uint64_t(clip->sampleRate) << kFractionBits) / std::uint64_t(m.frequency);
    free->volume = std::clamp(volume, 0.0f, 1.0f);
    free->loop = loop;
    return free->id;
}

void SdlAudioBackend::stop(VoiceId voice) {
    DeviceLock lock(impl_->device);
    if (Impl::Voice* v = impl_->find(voice)) *v = Impl::Voice{};
}

void SdlAudioBackend::pause(VoiceId voice) {
    DeviceLock lock(impl_->device);
    if (Impl::Voice* v = impl_->find(voice)) v->paused = true;
}

void SdlAudioBackend::resume(VoiceId voice) {
    DeviceLock lock(impl_->device);
    if (Impl::Voice* v = impl_->find(voice)) v->paused = false;
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
    DeviceLock lock(impl_->device);
    if (Impl::Voice* v = impl_->find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SdlAudioBackend::isPlaying(VoiceId voice) const {
    DeviceLock lock(impl_->device);
    const Impl::Voice* v = impl_->find(voice);
    return v && !v->paused && !v->ended;
}

void SdlAudioBackend::advance(float) {
    // A voice that has run out frees its channel, so a stale id reads as ended.
    DeviceLock lock(impl_->device);
    for (Impl::Voice& v : impl_->voices) {
        if (v.id != 0 && v.ended) v = Impl::Voice{};
    }
}
