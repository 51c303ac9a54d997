/*
 * Keeps each started voice as a record in one vector, whose clock advance() moves unless the voice
 * is paused. Ids start at 1, which leaves 0 to mean no voice: play() returns it for a refused
 * clip, and advance() marks ended voices with it.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

SilentAudioBackend::SilentAudioBackend() {
    voices_.reserve(16);
}

VoiceId SilentAudioBackend::play(const AudioClipPtr& clip, float volume, bool loop) {
    // A looping voice of zero length would make fmod() in advance() give NaN, so such a clip gets
    // no voice.
    if (!clip || clip->lengthSeconds() <= 0.0f) return 0;
    Voice v;
    v.id = nextVoice_++;
    v.clip = clip;
    v.lengthSeconds = double(clip->lengthSeconds());
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SilentAudioBackend::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SilentAudioBackend::pause(VoiceId voice) {
    if (Voice* v = findVoice(voice)) v->paused = true;
}

void SilentAudioBackend::resume(VoiceId voice) {
    if (Voice* v = findVoice(voice)) v->paused = false;
}

void SilentAudioBackend::setVolume(VoiceId voice, float volume) {
    if (Voice* v = findVoice(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SilentAudioBackend::isPlaying(VoiceId voice) const {
    const Voice* v = findVoice(voice);
    return v && !v->paused;
}

void SilentAudioBackend::advance(float unscaledSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(unscaledSeconds > 0.0f)) return;
    for (Voice& v : voices_) {
        if (v.paused) continue;
        v.positionSeconds += unscaledSeconds;
        if (v.positionSeconds < v.lengthSeconds) continue;
        if (v.loop) {
            // fmod() also covers a step longer than the clip: 0.25 s into a 1 s loop, a 2.5 s step
            // gives 2.75, then 0.75.
            v.positionSeconds = std::fmod(v.positionSeconds, v.lengthSeconds);
        } else {
            v.id = 0;  // ended: removed below
        }
    }
    // Erasing waits until the loop is done, as it would invalidate the loop's iterators.
    std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}

float SilentAudioBackend::positionSeconds(VoiceId voice) const {
    const Voice* v = findVoice(voice);
    return v ? float(v->positionSeconds) : -1.0f;
}

float SilentAudioBackend::volumeOf(VoiceId voice) const {
    const Voice* v = findVoice(voice);
    return v ? v->volume : -1.0f;
}

AudioClipPtr SilentAudioBackend::clipOf(VoiceId voice) const {
    const Voice* v = findVoice(voice);
    return v ? v->clip : nullptr;
}

// The pointer holds only until voices_ next grows or erases.
SilentAudioBackend::Voice* SilentAudioBackend::findVoice(VoiceId voice) {
    if (voice == 0) return nullptr;
    for (Voice& v : voices_) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::findVoice(VoiceId voice) const {
    return const_cast<SilentAudioBackend*>(this)->findVoice(voice);
}
