/*
 * Passes the frame loop's two hooks on to the backend's clock and to the registered sources, which
 * are held as raw pointers and must remove themselves before they die.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {
    sources_.reserve(16);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::current() {
    return Engine::current().system<AudioSystem>();
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Sources forget first, so no old voice id is later used on the new backend, where it could
    // name another sound.
    for (AudioSource* s : sources_) s->forgetVoices();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioSystem::sampleInput() {
    backend_->advance(Time::unscaledDeltaTime());
}

void AudioSystem::afterLateUpdate() {
    for (AudioSource* s : sources_) s->syncVoices(*backend_);
}

void AudioSystem::add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    std::erase(sources_, &source);
}
