#pragma once
// AudioSystem: the engine's audio subsystem. It owns the backend the sources play through (silent
// unless the window runner installs a device one) and keeps its clock and the sources' volumes in step
// with the frame loop.
// - Once a frame, before update(), the backend's clock moves on by the unscaled frame time: sound is not
//   slowed by the game's time scale, and a clip started in one frame has run one frame when the next
//   frame's update() looks at it.
// - After lateUpdate(), a volume changed on a source during the frame reaches its sounding voices.

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSystem.h"

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The audio system of the current engine, made on first use.
    static AudioSystem& current();

    AudioBackend& backend() { return *backend_; }
    // Installs the backend to play through; null puts the silent one back. Voices of the old backend
    // end with it, so sources playing at the time go quiet.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void sampleInput() override;
    void afterLateUpdate() override;

private:
    friend class AudioSource;
    void add(AudioSource& source);
    void remove(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;  // enabled sources; each removes itself when disabled or destroyed
};
