#pragma once
// ParticleSystem: a small particle effect (confetti, route trails, sparks) simulated on the game
// clock in update(). Particles live in an array sized once to main.maxParticles; the renderer reads
// them through particles().
// Needs: the same seed gives the same particles on every run; no allocation per frame; an object
// switched off hides its effect, and one switched on again with playOnAwake starts afresh.
// How: our own seeded generator (the standard distributions differ between libraries), reseeded on
// each fresh play; live particles packed at the front of the array, a dead one replaced by the last.
// In a run whose frames are never drawn (Engine::framesDrawn) nothing can see a particle: the play
// state follows play(), stop() and the rest, but no particle is made or moved, and a cycle that is not
// looped stays playing (no game code asks; what shows an effect asks whether its object is active).

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A value picked at random between min and max for each new particle (equal: a constant).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// A colour picked at random on the line between two colours for each new particle.
struct ParticleColorRange {
    glm::vec4 min{1.0f};
    glm::vec4 max{1.0f};
    ParticleColorRange() = default;
    ParticleColorRange(const glm::vec4& color) : min(color), max(color) {}
    ParticleColorRange(const glm::vec4& a, const glm::vec4& b) : min(a), max(b) {}
};

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space: see ParticleSystem::particleToWorld()
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};  // current colour: start colour times the colour over lifetime
    float size = 1.0f;      // current size
    float remainingLifetime = 0.0f;
    float startLifetime = 1.0f;
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    // 0 when born, 1 when it dies.
    float age01() const { return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of one emission cycle
        bool looping = true;
        ParticleRange startLifetime{5.0f};
        ParticleRange startSpeed{5.0f};
        ParticleRange startSize{1.0f};
        ParticleColorRange startColor{};
        // Times the world's gravity, 9.81 m/s² down.
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    };
    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };
    // Where particles are born and which way they fly, in the system's local space. Hemisphere,
    // cone and box fire along local +y (up); turn the object to aim them.
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone half-angle in degrees
        glm::vec3 boxSize{1.0f};
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        glm::vec4 start{1.0f};  // multiplies the start colour at birth...
        glm::vec4 end{1.0f};    // ...and at death, in a straight line between
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;  // multiplier of the start size at birth...
        float end = 1.0f;    // ...and at death
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    // The same seed gives the same particles; each fresh play starts the sequence again.
    std::uint32_t randomSeed = 1;
    // Motion for its own sake (confetti): with reduced motion (UiMotion) it plays and stops on time but
    // puts no particle in the air. Effects that tell the player something keep theirs.
    bool decorative = false;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Starts a fresh cycle, or resumes a paused one.
    void play(bool withChildren = true);
    // Ends emission; StopEmitting lets the particles in the air finish their lives.
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    // Removes every particle; playing goes on.
    void clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void emit(int count);
    // Sizes the particle array for main.maxParticles now instead of at the first play: for an effect made
    // hidden ahead of its moment, which then shows without allocating.
    void reserveParticles() { ensureCapacity(); }
    // Back to how a new copy starts, for a kept copy shown again: no particles, the cycle and the seeded
    // sequence from their beginning once it plays, and no simulation in this frame (a new copy's first
    // update comes in the frame after it was made).
    void rewind();

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    int particleCount() const { return count_; }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(cycleTime_); }

    std::span<const Particle> particles() const {
        return {particles_.data(), static_cast<std::size_t>(count_)};
    }
    // Maps particle positions to world space: the object's matrix for local simulation, else identity.
    glm::mat4 particleToWorld() const;
    // Drawn this frame: enabled, on an active object, with live particles.
    bool isVisible() const { return isActiveAndEnabled() && count_ > 0; }
    // World-space box around the live particles, grown by their sizes.
    Bounds bounds() const;

private:
    enum class State { Stopped, Playing, Paused };

    void ensureCapacity();
    void restart();
    void simulate(float dt);
    void emitOne();
    float random01();
    float randomRange(const ParticleRange& r);
    glm::vec3 randomUnitVector();
    template <class F>
    void forEachInTree(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    int count_ = 0;
    State state_ = State::Stopped;
    bool emitting_ = false;
    bool pausedByDisable_ = false;
    double cycleTime_ = 0.0;
    double rateCarry_ = 0.0;  // part of a particle owed by rateOverTime
    int heldFrame_ = -1;      // rewind()'s frame, in which update() does nothing
    std::uint64_t rng_ = 0;
};
