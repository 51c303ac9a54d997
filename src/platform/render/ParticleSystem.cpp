/*
 * Runs a particle effect from a seeded random sequence. update() moves and ages the live
 * particles, then emits new ones from bursts and from the rate, and stops the system once emission
 * has ended and the last particle is gone. The live ones are the first count_ slots of the array,
 * so emptying the effect is just count_ = 0. pausedByDisable_ tells a pause made by onDisable()
 * from one asked for through pause().
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UiMotion.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
// A looping cycle shorter than this would make update() spin; such a cycle counts as this long.
constexpr double kShortestCycleSeconds = 1e-3;
}  // namespace

template <class F>
void ParticleSystem::forEachInTree(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    for (Transform* child : transform().children()) {
        for (ParticleSystem* ps : child->gameObject().getComponentsInChildren<ParticleSystem>(true)) f(*ps);
    }
}

void ParticleSystem::onEnable() {
    if (main.playOnAwake) {
        // As on a fresh start: whatever was in the air when it was switched off is gone.
        count_ = 0;
        // play() would only resume a paused system and ignore a playing one; from Stopped it goes
        // through restart().
        state_ = State::Stopped;
        pausedByDisable_ = false;
        play(false);
    } else if (pausedByDisable_) {
        // Only a pause made by onDisable() ends here; one made by pause() lasts.
        state_ = State::Playing;
    }
    pausedByDisable_ = false;
}

void ParticleSystem::onDisable() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    pausedByDisable_ = true;
}

void ParticleSystem::play(bool withChildren) {
    forEachInTree(withChildren, [](ParticleSystem& ps) {
        ps.pausedByDisable_ = false;
        if (ps.state_ == State::Paused) {
            ps.state_ = State::Playing;
        } else if (ps.state_ == State::Stopped) {
            // count_ is left alone, so particles still in the air from an earlier stop fly on
            // beside the new ones.
            ps.restart();
        }
    });
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    forEachInTree(withChildren, [behavior](ParticleSystem& ps) {
        // Without this, switching the object back on could set playing again a system that was
        // stopped while it was off.
        ps.pausedByDisable_ = false;
        ps.state_ = State::Stopped;
        ps.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.count_ = 0;
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEachInTree(withChildren, [](ParticleSystem& ps) {
        ps.pausedByDisable_ = false;
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::clear(bool withChildren) {
    forEachInTree(withChildren, [](ParticleSystem& ps) { ps.count_ = 0; });
}

void ParticleSystem::emit(int count) {
    if (!Engine::current().framesDrawn()) return;
    ensureCapacity();
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::rewind() {
    count_ = 0;
    state_ = State::Stopped;
    emitting_ = false;
    pausedByDisable_ = false;
    cycleTime_ = 0.0;
    rateCarry_ = 0.0;
    heldFrame_ = Time::frameCount();
}

void ParticleSystem::restart() {
    ensureCapacity();
    state_ = State::Playing;
    emitting_ = true;
    cycleTime_ = 0.0;
    rateCarry_ = 0.0;
    rng_ = 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(randomSeed) + 1u);
}

void ParticleSystem::ensureCapacity() {
    if (!Engine::current().framesDrawn()) return;  // no particle is made: no room for any
    auto capacity = static_cast<std::size_t>(std::max(main.maxParticles, 0));
    if (particles_.size() == capacity) return;
    particles_.resize(capacity);  // only when the setting changes, never per frame
    // Lowering maxParticles drops live particles from the end: 800 in the air with room for 500
    // leaves 500.
    count_ = std::min(count_, static_cast<int>(capacity));
}

void ParticleSystem::update() {
    if (heldFrame_ == Time::frameCount()) return;
    if (state_ == State::Paused || (state_ == State::Stopped && count_ == 0)) return;
    if (!Engine::current().framesDrawn()) return;
    const float dt = Time::deltaTime();
    ensureCapacity();
    // Moving comes before emitting, so a particle emitted below is first shown at its birthplace
    // with its whole life ahead.
    simulate(dt);

    if (state_ == State::Playing && emitting_) {
        const double duration = std::max<double>(main.duration, kShortestCycleSeconds);
        double from = cycleTime_;
        double to = cycleTime_ + dt;
        double emitSeconds = dt;
        // Bursts fire once in the frame whose span [from, to) holds their time; a loop starts the
        // bursts again in the next cycle.
        for (int cycles = 0;; ++cycles) {
            // With a looping duration of 1 s, a cycle time of 0.9 and a frame of 0.3 s, the first
            // pass covers [0.9, 1) and the second [0, 0.2). A burst timed at the duration or later
            // never fires.
            const double end = std::min(to, duration);
            if (emission.enabled) {
                for (const Burst& b : emission.bursts) {
                    if (b.time >= from && b.time < end) emit(b.count);
                }
            }
            if (to < duration) break;
            if (!main.looping) {
                // The rate counts only for what was left of the cycle: at 0.9 of 1 s, a frame of
                // 0.3 s emits for 0.1 s.
                emitSeconds = std::max(0.0, duration - cycleTime_);
                emitting_ = false;
                to = duration;
                break;
            }
            to -= duration;
            from = 0.0;
            // After 18 passes the bursts of the remaining cycles are given up; the rate below
            // still counts the whole frame.
            if (cycles > 16) {  // a frame spanning many short cycles: skip ahead
                to = std::fmod(to, duration);
                break;
            }
        }
        cycleTime_ = to;
        if (emission.enabled && emission.rateOverTime > 0.0f) {
            rateCarry_ += double(emission.rateOverTime) * emitSeconds;
            // The slack keeps 60 frames of 1/60 s at 10 per second from coming out as 9.
            int due = static_cast<int>(std::floor(rateCarry_ + 1e-6));
            // The slack can grant a particle not quite earned, which would leave a tiny negative
            // carry.
            rateCarry_ = std::max(0.0, rateCarry_ - due);
            emit(due);
        }
    }
    if (state_ == State::Playing && !emitting_ && count_ == 0) state_ = State::Stopped;
}

void ParticleSystem::simulate(float dt) {
    glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Local particles move along the object's own axes, so gravity is turned into them to keep
    // pulling down in the world.
    if (main.simulationSpace == ParticleSimulationSpace::Local)
        gravity = transform().inverseTransformDirection(gravity);
    int i = 0;
    while (i < count_) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            // The last particle fills the gap and i stays put, because the one moved in has not
            // been stepped yet. The array order is therefore not the order of birth.
            p = particles_[static_cast<std::size_t>(count_ - 1)];
            --count_;
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float age = p.age01();
        // Colour and size are worked out from the start values each time, so the factors do not
        // build up from frame to frame. A start size of 2 going from 1 to 0, with 1 s of 4 left,
        // has age 0.75 and comes to 0.5.
        p.color = colorOverLifetime.enabled
                      ? p.startColor * (colorOverLifetime.start +
                                        (colorOverLifetime.end - colorOverLifetime.start) * age)
                      : p.startColor;
        p.size = sizeOverLifetime.enabled
                     ? p.startSize *
                           (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * age)
                     : p.startSize;
        ++i;
    }
}

// The order of the random draws is part of the result: adding, removing or swapping one changes
// the particles a seed gives. A particle that finds the array full is dropped, not owed.
void ParticleSystem::emitOne() {
    if (count_ >= static_cast<int>(particles_.size())) return;
    if (decorative && UiMotion::reduced()) return;
    glm::vec3 position(0.0f);
    glm::vec3 direction(0.0f, 1.0f, 0.0f);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                direction = randomUnitVector();
                if (shape.shapeType == ParticleShapeType::Hemisphere) direction.y = std::abs(direction.y);
                // The cube root fills the volume evenly: a draw of 1/8 gives half the radius, and
                // a ball of half the radius holds 1/8 of the volume.
                position = direction * (shape.radius * std::cbrt(random01()));
                break;
            }
            case ParticleShapeType::Cone: {
                // The square root does the same for the area of a disc: a draw of 1/4 gives half
                // the radius.
                float rho = shape.radius * std::sqrt(random01());
                float phi = 2.0f * kPi * random01();
                float alpha = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f));
                // On a disc the direction leans out with the distance from the axis, as on the cone's
                // surface; from a point, it spreads evenly over the cone.
                float theta = shape.radius > 0.0f ? alpha * rho / shape.radius
                                                  : std::acos(1.0f - random01() * (1.0f - std::cos(alpha)));
                position = {rho * std::cos(phi), 0.0f, rho * std::sin(phi)};
                direction = {std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi)};
                break;
            }
            case ParticleShapeType::Box:
                position = {(random01() - 0.5f) * shape.boxSize.x, (random01() - 0.5f) * shape.boxSize.y,
                            (random01() - 0.5f) * shape.boxSize.z};
                break;
        }
    }
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    p.startLifetime = std::max(randomRange(main.startLifetime), 0.0f);
    p.remainingLifetime = p.startLifetime;
    float speed = randomRange(main.startSpeed);
    p.startSize = randomRange(main.startSize);
    float c = random01();
    p.startColor = main.startColor.min + (main.startColor.max - main.startColor.min) * c;
    p.position = position;
    p.velocity = direction * speed;
    // World particles take the object's placement once, at birth, and then stay behind when it
    // moves.
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().transformPoint(position);
        p.velocity = transform().transformDirection(p.velocity);
    }
    // Set here because simulate() will not reach this particle before a later update, and the slot
    // may hold a dead one's values.
    p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.start : p.startColor;
    p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.start : p.startSize;
}

float ParticleSystem::random01() {
    // splitmix64: tiny, fast and the same everywhere.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float ParticleSystem::randomRange(const ParticleRange& r) {
    // Drawn even when min equals max, so making a range constant does not shift the later draws.
    float u = random01();
    return r.min + (r.max - r.min) * u;
}

glm::vec3 ParticleSystem::randomUnitVector() {
    // Bands of equal height on a sphere have equal area, so an even z gives even directions.
    float z = 2.0f * random01() - 1.0f;
    float phi = 2.0f * kPi * random01();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}

glm::mat4 ParticleSystem::particleToWorld() const {
    return main.simulationSpace == ParticleSimulationSpace::Local ? transform().localToWorldMatrix()
                                                                  : glm::mat4(1.0f);
}

Bounds ParticleSystem::bounds() const {
    if (count_ == 0) return {transform().position(), glm::vec3(0.0f)};
    const glm::mat4 m = particleToWorld();
    glm::vec3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        glm::vec3 w = glm::vec3(m * glm::vec4(p.position, 1.0f));
        glm::vec3 half(0.5f * std::abs(p.size));
        // The first particle starts the box, so that the zeros in lo and hi do not stretch it to
        // the origin.
        lo = i == 0 ? w - half : glm::min(lo, w - half);
        hi = i == 0 ? w + half : glm::max(hi, w + half);
    }
    return Bounds::fromMinMax(lo, hi);
}
