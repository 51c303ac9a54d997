/*
 * Steps particle systems through fixed frames and checks how many particles live, where they are
 * and what state the system reports. A system is made by makeSystem(), which applies the settings
 * before it wakes, and run() then moves the whole engine forward. Expected counts follow from
 * rate, bursts, lifetime and the number of frames, so a change in the order of emitting, ageing
 * and expiring would show here. Play, pause and stop are checked together with the particle count,
 * because a system can be playing with none alive, or stopped with some still in flight.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiMotion.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Turns seconds into whole frames, rounding to the nearest so that a product just under a whole
// number loses no frame: 0.9 gives 54 frames and 0.7 gives 42. The time passed is always a
// multiple of kFrame.
void run(Engine& engine, float seconds) {
    int frames = int(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.tick(kFrame);
}

// Settings are made before awake(), as a scene builder or template would, so playOnAwake sees them.
ParticleSystem& makeSystem(Engine& engine, const std::function<void(ParticleSystem&)>& setup,
                           const char* name = "fx") {
    // The scope ends when the function returns, after setup has run. The caller therefore gets a
    // system that is already awake, and already playing if playOnAwake was left on.
    Engine::BuildScope scope(engine);
    auto& ps = GameObject::create(name).addComponent<ParticleSystem>();
    setup(ps);
    return ps;
}

// One burst at time zero and nothing after it, so the count changes only through that burst and
// through expiry. The cycle lasts five seconds whatever the lifetime, unless a test sets its own
// duration afterwards.
void burstOnly(ParticleSystem& ps, int count, float lifetime) {
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, count}};
    ps.main.startLifetime = lifetime;
    ps.main.looping = false;
    ps.main.duration = 5.0f;
}

}  // namespace

TEST(ParticleSystemTest, BurstEmitsItsCountAndParticlesExpireAfterTheirLifetime) {
    Engine engine;
    auto& ps = makeSystem(engine, [](ParticleSystem& p) { burstOnly(p, 30, 1.0f); });
    EXPECT_TRUE(ps.isPlaying());  // playOnAwake
    // The burst is due at time zero but is thrown by the first tick, not when the system wakes.
    engine.tick(kFrame);
    EXPECT_EQ(ps.particleCount(), 30);
    EXPECT_TRUE(ps.isVisible());
    // 54 more frames make 55 in all, or 0.92 seconds, just short of the lifetime. The next 12 take
    // it to 1.12 seconds, past the end for the whole burst at once.
    run(engine, 0.9f);
    EXPECT_EQ(ps.particleCount(), 30);
    run(engine, 0.2f);
    EXPECT_EQ(ps.particleCount(), 0);
    // The cycle is not over yet: playing, but no longer drawn.
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isVisible());
    // Brings the total to 307 frames, about 5.1 seconds, past the five-second cycle. Without
    // looping the system then stops by itself.
    run(engine, 4.0f);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.isEmitting());
}

TEST(ParticleSystemTest, BurstsRepeatEachLoopAndStopAtMaxParticles) {
    struct Case {
        const char* name;
        bool looping;
        int maxParticles;
        float seconds;
        int expected;
    };
    // In 2.5 seconds a one-second loop starts three times, at 0, 1 and 2, which makes 3 * 5 = 15.
    // With a limit of 12 the third burst is cut to 2. The ten-second lifetime keeps expiry out of
    // the count.
    const Case cases[] = {
        {"one shot", false, 1000, 2.5f, 5},
        {"looping every second", true, 1000, 2.5f, 15},
        {"capped", true, 12, 2.5f, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            burstOnly(p, 5, 10.0f);
            p.main.duration = 1.0f;
            p.main.looping = c.looping;
            p.main.maxParticles = c.maxParticles;
        });
        run(engine, c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST(ParticleSystemTest, RateOverTimeEmitsItsRateEachSecond) {
    struct Case {
        float rate;
        float seconds;
        int expected;
    };
    // Per frame these rates give less than one particle, 25 / 60 for example, so the fraction has
    // to carry over between frames. Only whole particles appear: 0.5 a second for three seconds is
    // 1.5 and gives 1.
    const Case cases[] = {{10.0f, 1.0f, 10}, {25.0f, 1.0f, 25}, {7.0f, 2.0f, 14}, {0.5f, 3.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Engine engine;
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            p.emission.rateOverTime = c.rate;
            p.main.startLifetime = 100.0f;
        });
        run(engine, c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST(ParticleSystemTest, GravityPullsParticlesDownInTheWorldWhateverTheObjectsTurn) {
    struct Case {
        const char* name;
        ParticleSimulationSpace space;
        glm::vec3 euler;
    };
    // Particles simulated in local space turn with the object, so the pull has to be turned the
    // other way to point down in the world. The upside-down case would send them upwards if this
    // were left out.
    const Case cases[] = {
        {"local, upright", ParticleSimulationSpace::Local, {0, 0, 0}},
        {"local, upside down", ParticleSimulationSpace::Local, {180, 0, 0}},
        {"world, tilted", ParticleSimulationSpace::World, {0, 30, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            burstOnly(p, 4, 10.0f);
            p.main.startSpeed = 0.0f;
            p.main.gravityModifier = 1.0f;
            p.main.simulationSpace = c.space;
            p.shape.enabled = false;  // born at the object's origin
            p.transform().setPosition({0, 10, 0});
            p.transform().setEulerAngles(c.euler);
        });
        // This tick throws the burst, so the second that follows is falling time.
        engine.tick(kFrame);
        run(engine, 1.0f);
        ASSERT_EQ(ps.particleCount(), 4);
        for (const auto& particle : ps.particles()) {
            // Positions are kept in the simulation space, which may be local or world.
            // particleToWorld() covers both, so the check needs no case of its own for either.
            glm::vec3 world = glm::vec3(ps.particleToWorld() * glm::vec4(particle.position, 1.0f));
            // Half of g t² after one second, give or take the frame steps.
            EXPECT_NEAR(world.y, 10.0f - 0.5f * 9.81f, 0.15f);
            EXPECT_NEAR(world.x, 0.0f, 1e-3f);
            EXPECT_NEAR(world.z, 0.0f, 1e-3f);
        }
    }

    // The counterpart with gravity left at its default: with no speed and no shape the particle
    // must not move at all, so the comparison is exact.
    Engine engine;
    auto& still = makeSystem(engine, [](ParticleSystem& p) {
        burstOnly(p, 1, 10.0f);
        p.main.startSpeed = 0.0f;
        p.shape.enabled = false;
    });
    run(engine, 1.0f);
    ASSERT_EQ(still.particleCount(), 1);
    EXPECT_EQ(still.particles()[0].position, glm::vec3(0.0f));
}

TEST(ParticleSystemTest, ColourAndSizeOverLifetimeInterpolateFromBirthToDeath) {
    Engine engine;
    auto& ps = makeSystem(engine, [](ParticleSystem& p) {
        burstOnly(p, 3, 2.0f);
        // White and a size of 2 are the base values that the curves work on. White lets the
        // curve's colour through as it is, while the size is multiplied: 2 * 1 at birth and 2 *
        // 0.5 = 1 halfway.
        p.main.startColor = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
        p.main.startSize = 2.0f;
        p.colorOverLifetime.enabled = true;
        p.colorOverLifetime.start = {1, 0, 0, 1};
        p.colorOverLifetime.end = {0, 0, 1, 0};
        p.sizeOverLifetime.enabled = true;
        p.sizeOverLifetime.start = 1.0f;
        p.sizeOverLifetime.end = 0.0f;
    });
    engine.tick(kFrame);
    ASSERT_EQ(ps.particleCount(), 3);
    // An exact match: a particle has not aged in the tick that makes it, so it shows the start of
    // both curves.
    EXPECT_EQ(ps.particles()[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(ps.particles()[0].size, 2.0f);
    run(engine, 1.0f);  // half of the two-second life
    for (const auto& particle : ps.particles()) {
        EXPECT_NEAR(particle.age01(), 0.5f, 0.01f);
        EXPECT_NEAR(particle.color.r, 0.5f, 0.01f);
        EXPECT_NEAR(particle.color.g, 0.0f, 0.01f);
        EXPECT_NEAR(particle.color.b, 0.5f, 0.01f);
        EXPECT_NEAR(particle.color.a, 0.5f, 0.01f);
        EXPECT_NEAR(particle.size, 1.0f, 0.02f);
    }
}

TEST(ParticleSystemTest, StopLetsParticlesLiveOnClearRemovesThem) {
    // Twenty a second with a life of one second: after half a second about ten are alive and none
    // has expired yet.
    auto emitting = [](ParticleSystem& p) {
        p.emission.rateOverTime = 20.0f;
        p.main.startLifetime = 1.0f;
    };
    {
        Engine engine;
        auto& ps = makeSystem(engine, emitting);
        run(engine, 0.5f);
        int alive = ps.particleCount();
        ASSERT_GT(alive, 5);
        ps.stop();
        EXPECT_TRUE(ps.isStopped());
        EXPECT_FALSE(ps.isEmitting());
        EXPECT_EQ(ps.particleCount(), alive);
        // The oldest are now about 0.8 seconds old, so some must still live, and the count may not
        // have grown. One more second outlasts them all.
        run(engine, 0.3f);
        EXPECT_GT(ps.particleCount(), 0);
        EXPECT_LE(ps.particleCount(), alive);  // none new
        run(engine, 1.0f);
        EXPECT_EQ(ps.particleCount(), 0);
    }
    {
        Engine engine;
        auto& ps = makeSystem(engine, emitting);
        run(engine, 0.5f);
        ps.stop(true, ParticleStopBehavior::StopEmittingAndClear);
        EXPECT_EQ(ps.particleCount(), 0);
        // Emission has to stay off after the clear, or new particles would appear in this half
        // second.
        run(engine, 0.5f);
        EXPECT_EQ(ps.particleCount(), 0);
    }
    {
        Engine engine;
        auto& ps = makeSystem(engine, emitting);
        run(engine, 0.5f);
        // Removes the particles but leaves the system playing, so half a second at 20 a second
        // brings ten new ones.
        ps.clear();
        EXPECT_EQ(ps.particleCount(), 0);
        EXPECT_TRUE(ps.isPlaying());
        run(engine, 0.5f);
        EXPECT_EQ(ps.particleCount(), 10);  // emission went on
    }
}

TEST(ParticleSystemTest, PauseFreezesAndPlayResumes) {
    Engine engine;
    auto& ps = makeSystem(engine, [](ParticleSystem& p) {
        burstOnly(p, 2, 1.0f);
        p.main.startSpeed = 1.0f;
    });
    run(engine, 0.5f);
    ps.pause();
    EXPECT_TRUE(ps.isPaused());
    glm::vec3 at = ps.particles()[0].position;
    // Twice the lifetime: had the particles gone on ageing during the pause, none would be left.
    // Since they have a speed, the unchanged position shows that movement stopped too.
    run(engine, 2.0f);
    ASSERT_EQ(ps.particleCount(), 2);
    EXPECT_EQ(ps.particles()[0].position, at);
    ps.play();
    // With 0.5 seconds behind them, 0.7 more takes them past their one second. If play() had
    // started the cycle over, the burst would have fired again and two particles would be alive
    // here.
    run(engine, 0.7f);
    EXPECT_EQ(ps.particleCount(), 0);  // the rest of their life, not a fresh cycle
}

TEST(ParticleSystemTest, SwitchingTheObjectOffHidesAndPausesOnAgainRestartsWithPlayOnAwake) {
    struct Case {
        const char* name;
        bool playOnAwake;
    };
    for (const Case c : {Case{"play on awake", true}, Case{"played by code", false}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            p.emission.rateOverTime = 10.0f;
            p.main.startLifetime = 100.0f;
            p.main.playOnAwake = c.playOnAwake;
        });
        // Without playOnAwake the system waits for this call; from here both cases run alike until
        // the object is switched off.
        if (!c.playOnAwake) {
            EXPECT_TRUE(ps.isStopped());
            ps.play();
        }
        run(engine, 1.0f);
        ASSERT_EQ(ps.particleCount(), 10);

        ps.gameObject().setActive(false);
        EXPECT_FALSE(ps.isVisible());
        EXPECT_FALSE(ps.isPlaying());
        // The engine goes on ticking, but the system of an object that is off neither emits nor
        // ages, so the ten are kept while nothing is drawn.
        run(engine, 1.0f);
        EXPECT_EQ(ps.particleCount(), 10);

        ps.gameObject().setActive(true);
        EXPECT_TRUE(ps.isPlaying());
        if (c.playOnAwake) {
            EXPECT_EQ(ps.particleCount(), 0);  // a fresh start
            EXPECT_FLOAT_EQ(ps.time(), 0.0f);
        } else {
            EXPECT_EQ(ps.particleCount(), 10);  // carries on where it was
        }
        run(engine, 1.0f);
        // Ten more come in this second. They are the only ones after a fresh start, and join the
        // earlier ten where the system carried on.
        EXPECT_EQ(ps.particleCount(), c.playOnAwake ? 10 : 20);
        EXPECT_TRUE(ps.isVisible());
    }
}

TEST(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    // Returns a setup function that holds its own copy of the seed. Lifetime, speed, size and
    // colour are ranges and the shape is a sphere, so many values depend on the random sequence.
    auto setup = [](std::uint32_t seed) {
        return [seed](ParticleSystem& p) {
            p.randomSeed = seed;
            p.emission.rateOverTime = 30.0f;
            p.emission.bursts = {{0.0f, 20}};
            p.main.startLifetime = ParticleRange(1.0f, 3.0f);
            p.main.startSpeed = ParticleRange(2.0f, 6.0f);
            p.main.startSize = ParticleRange(0.1f, 0.4f);
            p.main.startColor = ParticleColorRange({1, 0, 0, 1}, {0, 0, 1, 1});
            p.main.gravityModifier = 0.5f;
            p.shape.shapeType = ParticleShapeType::Sphere;
        };
    };
    // Packs position, size and colour in particle order. Comparing two snapshots is exact, so even
    // a different order of the same particles would count as a difference.
    auto snapshot = [](const ParticleSystem& ps) {
        std::vector<glm::vec4> out;
        for (const auto& p : ps.particles()) {
            out.push_back(glm::vec4(p.position, p.size));
            out.push_back(p.color);
        }
        return out;
    };
    // The three systems run side by side in one engine. Two with the same seed can match only if
    // one system's draws do not disturb another's.
    Engine engine;
    auto& a = makeSystem(engine, setup(7), "a");
    auto& b = makeSystem(engine, setup(7), "b");
    auto& other = makeSystem(engine, setup(8), "other");
    run(engine, 1.5f);
    ASSERT_GT(a.particleCount(), 20);
    EXPECT_EQ(snapshot(a), snapshot(b));
    EXPECT_NE(snapshot(a), snapshot(other));

    // Played afresh, the same system shows the same particles again.
    auto first = snapshot(a);
    a.stop(true, ParticleStopBehavior::StopEmittingAndClear);
    a.play();
    run(engine, 1.5f);
    EXPECT_EQ(snapshot(a), first);
}

TEST(ParticleSystemTest, ShapesBearOutwardAndUp) {
    struct Case {
        const char* name;
        ParticleShapeType shape;
    };
    const Case cases[] = {{"hemisphere", ParticleShapeType::Hemisphere},
                          {"cone", ParticleShapeType::Cone},
                          {"box", ParticleShapeType::Box}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            // Directions are random, so 200 particles in one burst test the limits of a shape
            // widely within a single tick.
            burstOnly(p, 200, 5.0f);
            p.shape.shapeType = c.shape;
            p.shape.radius = 1.0f;
            p.shape.angle = 30.0f;
            p.shape.boxSize = {2.0f, 0.0f, 2.0f};
            p.main.startSpeed = 1.0f;
        });
        engine.tick(kFrame);
        ASSERT_EQ(ps.particleCount(), 200);
        for (const auto& particle : ps.particles()) {
            // normalize() needs a length above zero, which the start speed of 1 provides.
            glm::vec3 dir = glm::normalize(particle.velocity);
            EXPECT_GE(dir.y, 0.0f);
            if (c.shape == ParticleShapeType::Cone) {
                // A direction within 30 degrees of straight up has a y of at least cos 30, about
                // 0.866.
                EXPECT_GE(dir.y, std::cos(glm::radians(30.0f)) - 1e-4f);
            }
            // One limit for all the shapes: the widest is the box, whose corner at (1, 1) lies
            // 1.41 from the middle.
            EXPECT_LE(glm::length(glm::vec2(particle.position.x, particle.position.z)), 1.5f);
        }
    }
}

TEST(ParticleSystemTest, PlayAndStopReachChildSystems) {
    Engine engine;
    // Neither system plays by itself, so the child can only have been started through its parent.
    auto& parent = makeSystem(
        engine, [](ParticleSystem& p) { p.main.playOnAwake = false; }, "confetti");
    auto& child = makeSystem(
        engine, [](ParticleSystem& p) { p.main.playOnAwake = false; }, "sparks");
    child.transform().setParent(&parent.transform());
    parent.play();
    EXPECT_TRUE(child.isPlaying());
    // With false the call stays with this one system. The plain stop() after it reaches the child
    // even though the parent has already stopped.
    parent.stop(false);
    EXPECT_TRUE(child.isPlaying());
    parent.stop();
    EXPECT_TRUE(child.isStopped());
}

TEST(ParticleSystemTest, WhereNoFrameIsEverDrawnNoParticleIsMadeAndTheCallsStillTellItsState) {
    Engine engine;
    // Set before the system is made, so that it holds from waking on, for the room reserved in the
    // setup as well.
    engine.setFramesDrawn(false);
    auto& ps = makeSystem(engine, [](ParticleSystem& p) {
        burstOnly(p, 30, 1.0f);
        p.emission.rateOverTime = 40.0f;
        p.reserveParticles();
    });
    EXPECT_TRUE(ps.isPlaying());  // playOnAwake
    run(engine, 0.5f);
    // A direct emit() is held back as well. With frames drawn there would be 30 from the burst, 20
    // from the rate and these 5.
    ps.emit(5);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isVisible());
    // With no particles the bounds have no size at all, and asking for them is still allowed.
    EXPECT_TRUE(ps.bounds().size() == glm::vec3(0.0f));
    ps.pause();
    EXPECT_TRUE(ps.isPaused());
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    ps.stop();
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSystemTest, WithReducedMotionADecorativeEffectPlaysOnTimeButThrowsNothing) {
    // Confetti is decorative; crash sparks are not: they tell the player what happened.
    struct Case {
        const char* name;
        bool decorative, reduced;
        int particles;
    };
    const Case cases[] = {
        {"confetti", true, false, 30},
        {"confetti, reduced motion", true, true, 0},
        {"sparks, reduced motion", false, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // The setting belongs to no system or engine object here, so each case sets it, on or off,
        // and does not depend on the one before.
        UiMotion::setReduced(c.reduced);
        auto& ps = makeSystem(engine, [&](ParticleSystem& p) {
            burstOnly(p, 30, 1.0f);
            // Both flags are needed to hold particles back: the table expects 30 when either one
            // is false.
            p.decorative = c.decorative;
        });
        engine.tick(kFrame);
        // The burst is due in this first tick, and a system that throws nothing must still report
        // that it is playing.
        EXPECT_EQ(ps.particleCount(), c.particles);
        EXPECT_TRUE(ps.isPlaying());
        // Together with the first tick this passes the five-second cycle, so code that waits for
        // the effect to stop gets its answer at the same time with or without particles.
        run(engine, 5.0f);
        EXPECT_TRUE(ps.isStopped()) << "its cycle ends at the same time either way";
    }
}
