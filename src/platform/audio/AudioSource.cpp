/*
 * Turns play, pause and stop requests into voices on the current backend and tracks them by id:
 * voice_ for the main clip, with 0 for none, and shots_ for the one-shots. AudioSystem is looked
 * up on first need, so a null system_ means there is no sound to act on. Enabling registers the
 * source there, and the per-frame syncVoices() then drops finished one-shots and forwards volume
 * changes.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include "platform/log/Trace.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace {
float clampVolume(float v) {
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}  // NaN gives 0
}  // namespace

AudioSystem& AudioSource::system() {
    if (!system_) system_ = &AudioSystem::current();
    return *system_;
}

bool AudioSource::canPlay(const char* caller) const {
    if (isDestroyed()) return false;
    if (!isActiveAndEnabled()) {
        Log::warning(std::string("AudioSource.") + caller + "() on " + gameObject().name +
                     ": the source is disabled or its object inactive; enable it first");
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    AudioBackend& backend = system().backend();
    if (voice_) backend.stop(voice_);
    // Zeroed before applyVolume() so that it does not address the stopped voice, and left at 0 if
    // there is no clip or the backend refuses it.
    voice_ = 0;
    paused_ = false;
    applyVolume(backend);
    if (clip) voice_ = backend.play(clip, appliedVolume_, loop);  // no clip: silence, as a player hears it
    if (clip)
        Trace::event("sound.played", {{"clip", std::string_view(clip->name)}, {"object", gameObject().name}});
}

void AudioSource::stop() {
    if (!system_) return;  // never played
    stopAll(system_->backend());
}

void AudioSource::pause() {
    if (!system_ || paused_) return;
    AudioBackend& backend = system_->backend();
    // Pausing hinges on the main clip: when it is not playing, one-shots sound on and paused_
    // stays false.
    if (!voice_ || !backend.isPlaying(voice_)) return;
    backend.pause(voice_);
    for (const Shot& s : shots_) backend.pause(s.voice);
    paused_ = true;
}

void AudioSource::unPause() {
    if (!system_ || !paused_) return;
    AudioBackend& backend = system_->backend();
    backend.resume(voice_);
    for (const Shot& s : shots_) backend.resume(s.voice);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return system_ && voice_ && !paused_ && system_->backend().isPlaying(voice_);
}

void AudioSource::playOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot || !canPlay("playOneShot")) return;
    AudioBackend& backend = system().backend();
    const float scale = clampVolume(volumeScale);
    applyVolume(backend);
    // The scale is kept apart so later volume changes rescale the shot: volume 0.5 with scale 0.5
    // starts at 0.25, and volume 1 then gives 0.5.
    if (VoiceId v = backend.play(shot, appliedVolume_ * scale, false)) shots_.push_back({v, scale});
    Trace::event("sound.played", {{"clip", std::string_view(shot->name)}, {"object", gameObject().name}});
}

void AudioSource::onEnable() {
    system().add(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    if (!system_) return;
    stopAll(system_->backend());
    system_->remove(*this);
}

void AudioSource::syncVoices(AudioBackend& backend) {
    if (!shots_.empty()) {
        // Paused one-shots are not playing but must stay to be resumed.
        std::erase_if(shots_, [&](const Shot& s) { return !paused_ && !backend.isPlaying(s.voice); });
    }
    applyVolume(backend);
}

void AudioSource::applyVolume(AudioBackend& backend) {
    const float v = clampVolume(volume);
    // Compared after clamping, so a volume raised from 1 to 3 makes no backend call.
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (voice_) backend.setVolume(voice_, v);
    for (const Shot& s : shots_) backend.setVolume(s.voice, v * s.volumeScale);
}

// Makes no backend calls, because these ids mean nothing to a replacement backend and could match
// its own voices.
void AudioSource::forgetVoices() {
    voice_ = 0;
    paused_ = false;
    shots_.clear();
}

void AudioSource::stopAll(AudioBackend& backend) {
    if (voice_) backend.stop(voice_);
    for (const Shot& s : shots_) backend.stop(s.voice);
    forgetVoices();
}
