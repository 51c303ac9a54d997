/*
 * Steps small scenes of balls and boxes at a fixed rate and compares position, velocity and sleep
 * state with hand-worked mechanics. A test makes its Engine, builds bodies with the helpers, acts
 * on them through the Rigidbody or the Transform, ticks, and reads the result back. Many checks
 * turn on when a change shows: an impulse changes the velocity at once, while a kinematic target
 * or a moved transform shows in the body after the next tick. Expected values are written as rate
 * times step count times step length, so they hold only if one tick runs one physics step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// At 0.02 s a step, 10 steps are 0.2 s and 50 are one second.
constexpr float kStep = 0.02f;

void steps(Engine& engine, int count) {
    for (int i = 0; i < count; ++i) engine.tick(kStep);
}

// The mass is set directly, so a test can divide an impulse by it to get the speed. Tests that
// need a clean velocity pass false for gravity; otherwise the body falls from its first step.
Rigidbody& ball(glm::vec3 position, bool gravity = true, float mass = 1.0f) {
    auto& o = GameObject::create("ball");
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().radius = 0.5f;
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(gravity);
    rb.setMass(mass);
    return rb;
}

// Has no Rigidbody, so it stays where it is put and acts as the floor. Its top is at position.y +
// size.y / 2.
BoxCollider& staticBox(glm::vec3 position, glm::vec3 size) {
    auto& o = GameObject::create("box");
    o.transform().setPosition(position);
    auto& b = o.addComponent<BoxCollider>();
    b.size = size;
    return b;
}

// Compares each axis on its own, so a failure names the axis that is off; the distance between the
// points may slightly exceed the tolerance.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(RigidbodyTest, FallsUnderGravityAndRestsOnAStaticBox) {
    Engine engine;
    // Counts the contact calls on the ball's own object and keeps the last normal that came with a
    // contact point.
    struct Landing : Component {
        int enters = 0, exits = 0;
        glm::vec3 normal{0.0f};
        void onCollisionEnter(Collision& c) override {
            ++enters;
            // Without a contact point the normal stays zero, and the check on it at the end fails.
            if (!c.contacts.empty()) normal = c.contacts[0].normal;
        }
        void onCollisionExit(Collision&) override { ++exits; }
    };
    auto& rb = ball({0.0f, 3.0f, 0.0f});
    auto& landing = rb.gameObject().addComponent<Landing>();
    staticBox({0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    // After 0.2 s the drop is 0.196 m by the formula. Summing step by step gives 0.177 or 0.216,
    // depending on whether position or velocity is updated first, so 0.03 accepts either.
    steps(engine, 10);
    // Free fall: 0.5 g t^2 after 0.2 s, give or take the step's integration.
    EXPECT_NEAR(rb.transform().position().y, 3.0f - 0.5f * 9.81f * 0.2f * 0.2f, 0.03f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 0.01f);
    // The remaining 2 m fall from 3 to 1 takes about 0.64 s in all, so another 2.8 s leaves plenty
    // of time to settle.
    steps(engine, 140);
    EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.02f);  // radius 0.5 on the top face at 0.5
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    // One enter and no exit shows that the contact holds through landing and rest and does not
    // break and start again.
    EXPECT_EQ(landing.enters, 1);
    EXPECT_EQ(landing.exits, 0);
    EXPECT_GT(landing.normal.y, 0.99f);
}

// A turn about y and the unit vector that local +z should then point along in the world.
struct HeadingCase {
    const char* name;
    float yawDegrees;
    glm::vec3 expectedDirection;
};

TEST(RigidbodyTest, RelativeImpulseFollowsTheBodysHeading) {
    const HeadingCase cases[] = {
        {"unturned", 0.0f, {0.0f, 0.0f, 1.0f}},
        {"a quarter right", 90.0f, {1.0f, 0.0f, 0.0f}},
        {"about", 180.0f, {0.0f, 0.0f, -1.0f}},
        {"a quarter left", -90.0f, {-1.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& rb = ball({0.0f, 0.0f, 0.0f}, false, 2.0f);
        rb.transform().setEulerAngles({0.0f, c.yawDegrees, 0.0f});
        // This step lets the simulated body take on the heading set through the transform before a
        // force in its own frame is added.
        engine.tick(kStep);
        rb.addRelativeForce({0.0f, 0.0f, 4.0f}, ForceMode::Impulse);  // 4 N s on 2 kg: 2 m/s forward
        // Read without a tick in between, so an impulse has to change the velocity straight away.
        expectNear(rb.velocity(), c.expectedDirection * 2.0f, 1e-4f);
        steps(engine, 5);
        // Five steps at 2 m/s cover 0.2 m, which shows the heading holds for the motion and not
        // just the velocity.
        expectNear(rb.transform().position(), c.expectedDirection * (2.0f * 5.0f * kStep), 1e-4f);
    }
}

struct ForceModeCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, from rest, 10 units along x on 2 kg
};

// With 10 units on 2 kg the modes give 0.1, 0.2, 5 and 10 m/s. All four differ, so no mode can
// pass in place of another. Mass divides only the first and third, and time scales only the first
// two.
TEST(RigidbodyTest, ForceModesScaleByMassAndTimeAsNamed) {
    const ForceModeCase cases[] = {
        {"force", ForceMode::Force, 10.0f / 2.0f * kStep},
        {"acceleration", ForceMode::Acceleration, 10.0f * kStep},
        {"impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"velocity change", ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& rb = ball({0.0f, 0.0f, 0.0f}, false, 2.0f);
        engine.tick(kStep);
        rb.addForce({10.0f, 0.0f, 0.0f}, c.mode);
        engine.tick(kStep);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);
        // A force acts for one step only.
        engine.tick(kStep);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);
    }
}

TEST(RigidbodyTest, KinematicSwitchAtRunTime) {
    Engine engine;
    auto& rb = ball({0.0f, 5.0f, 0.0f});
    rb.setIsKinematic(true);
    steps(engine, 10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);     // gravity does not move a kinematic body
    rb.addForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);  // nor do forces
    rb.transform().setPosition({1.0f, 4.0f, 0.0f});         // it follows its transform
    engine.tick(kStep);
    expectNear(rb.position(), {1.0f, 4.0f, 0.0f}, 1e-6f);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));  // a teleport, not a sweep

    rb.setIsKinematic(false);
    // The impulse added while kinematic would give this 1 kg ball 100 m/s upward; zero here shows
    // it was dropped and not stored for later.
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));  // starts from rest
    steps(engine, 10);
    // Ten steps of falling from rest drop the ball by about 0.2 m and bring it to about 1.96 m/s,
    // so both limits leave some room.
    EXPECT_LT(rb.transform().position().y, 4.0f - 0.15f);
    EXPECT_LT(rb.velocity().y, -1.5f);

    // The ball is moving at about 2 m/s when it is switched back, so any speed carried over would
    // show as a drop of some 0.4 m in the next ten steps.
    rb.setIsKinematic(true);
    float heldAt = rb.transform().position().y;
    steps(engine, 10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, heldAt);
}

// Unlike setting the transform, which moves a kinematic body with zero velocity, movePosition
// reaches its target during the next step and gives the body the speed of that move.
TEST(RigidbodyTest, MovePositionSweepsAKinematicBodyAndTheTransformFollows) {
    Engine engine;
    auto& rb = ball({0.0f, 0.0f, 0.0f});
    rb.setIsKinematic(true);
    engine.tick(kStep);
    rb.movePosition({0.2f, 0.0f, 0.0f});
    rb.moveRotation(MathUtil::fromEuler({0.0f, 90.0f, 0.0f}));
    EXPECT_EQ(rb.transform().position(), glm::vec3(0.0f));  // not before the step
    engine.tick(kStep);
    expectNear(rb.transform().position(), {0.2f, 0.0f, 0.0f}, 1e-6f);
    expectNear(rb.transform().forward(), {1.0f, 0.0f, 0.0f}, 1e-5f);
    expectNear(rb.velocity(), {10.0f, 0.0f, 0.0f}, 1e-3f);  // 0.2 m in 0.02 s
    // The target lasts for one step. With no new one the body stays put, and its velocity must
    // return to zero.
    engine.tick(kStep);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
}

// The first step takes the ball to 0.02 and the new position overrides that. The next step then
// adds 1 m/s times 0.02 s to 10, so it ends at 10.02.
TEST(RigidbodyTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    Engine engine;
    auto& rb = ball({0.0f, 0.0f, 0.0f}, false);
    rb.setVelocity({1.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    rb.transform().setPosition({10.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    expectNear(rb.transform().position(), {10.0f + kStep, 0.0f, 0.0f}, 1e-5f);
    expectNear(rb.velocity(), {1.0f, 0.0f, 0.0f}, 1e-6f);
}

TEST(RigidbodyTest, ConstraintsFreezeAxes) {
    Engine engine;
    auto& frozen = ball({0.0f, 5.0f, 0.0f});
    frozen.setFreezeRotation(true);
    EXPECT_TRUE(frozen.freezeRotation());
    // Adds to the flags already set by setFreezeRotation; assigning FreezePositionY alone would
    // let the body turn again.
    frozen.setConstraints(frozen.constraints() | RigidbodyConstraints::FreezePositionY);
    engine.tick(kStep);
    frozen.addTorque({0.0f, 10.0f, 0.0f}, ForceMode::Impulse);
    frozen.addForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    steps(engine, 10);
    // Gravity is on for this ball, so only the frozen axis keeps it at 5. Motion along x stays
    // free: 1 m/s for 0.2 s gives 0.2 m.
    EXPECT_FLOAT_EQ(frozen.transform().position().y, 5.0f);
    EXPECT_NEAR(frozen.transform().position().x, 10 * kStep, 1e-4f);
    EXPECT_EQ(frozen.angularVelocity(), glm::vec3(0.0f));
    // glm's quaternion constructor takes w first, so this is the identity: the torque impulse has
    // not turned the body at all.
    EXPECT_NEAR(MathUtil::angle(frozen.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);

    frozen.setFreezeRotation(false);
    frozen.addTorque({0.0f, 1.0f, 0.0f}, ForceMode::VelocityChange);
    // At 1 rad/s for 0.1 s the body turns about 0.1 rad, which puts forward.x near 0.1.
    steps(engine, 5);
    EXPECT_NEAR(frozen.angularVelocity().y, 1.0f, 0.01f);
    // Positive turns about y carry +z towards +x.
    EXPECT_GT(frozen.transform().forward().x, 0.0f);
}

TEST(RigidbodyTest, DragTakesItsShareEachStep) {
    Engine engine;
    auto& rb = ball({0.0f, 0.0f, 0.0f}, false);
    rb.setDrag(5.0f);
    rb.setVelocity({10.0f, 0.0f, 0.0f});
    steps(engine, 3);
    // Each step keeps 1 - 5 * 0.02 = 0.9 of the speed: 10, 9, 8.1, 7.29. Exponential decay over
    // the same 0.06 s would give about 7.41 and fail, so the check fixes the per-step formula.
    float kept = 1.0f - 5.0f * kStep;
    EXPECT_NEAR(rb.velocity().x, 10.0f * kept * kept * kept, 1e-3f);
}

TEST(RigidbodyTest, GravityCanBeTurnedAndSwitchedOff) {
    Engine engine;
    EXPECT_EQ(Physics::gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    auto& falling = ball({0.0f, 0.0f, 0.0f});
    auto& floating = ball({5.0f, 0.0f, 0.0f}, false);
    Physics::setGravity({2.0f, 0.0f, 0.0f});
    steps(engine, 10);
    EXPECT_NEAR(falling.velocity().x, 2.0f * 10 * kStep, 1e-4f);
    // Gravity was replaced before the first step, so none of the default downward pull may be left
    // in the velocity.
    EXPECT_FLOAT_EQ(falling.velocity().y, 0.0f);
    EXPECT_EQ(floating.velocity(), glm::vec3(0.0f));
    // The ball has been still for ten steps. Gaining the full 2 * 5 * 0.02 = 0.2 m/s means gravity
    // acts on it from the very next step.
    floating.setUseGravity(true);
    steps(engine, 5);
    EXPECT_NEAR(floating.velocity().x, 2.0f * 5 * kStep, 1e-4f);
}

TEST(RigidbodyTest, SleepHoldsABodyUntilWoken) {
    Engine engine;
    auto& rb = ball({0.0f, 5.0f, 0.0f});
    engine.tick(kStep);
    // Put to sleep in mid-air, so gravity would move it at once if the body were still simulated.
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    float y = rb.transform().position().y;
    steps(engine, 10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, y);
    rb.wakeUp();
    EXPECT_FALSE(rb.isSleeping());
    steps(engine, 10);
    EXPECT_LT(rb.transform().position().y, y - 0.1f);
}

TEST(RigidbodyTest, SettingsMadeOutsideTheWorldApplyWhenItEnters) {
    Engine engine;
    auto& o = GameObject::create("crate");
    // Deactivated before the components are added, so the body is set up while it is outside the
    // simulation.
    o.setActive(false);
    o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({0.0f, 0.0f, 3.0f});
    // A body that is not in the simulation reports itself as asleep, even with a velocity set.
    EXPECT_TRUE(rb.isSleeping());
    o.setActive(true);
    steps(engine, 5);
    // The z value of 0.3 shows the velocity was kept, and y staying at 0 shows the gravity setting
    // was kept too.
    expectNear(rb.transform().position(), {0.0f, 0.0f, 3.0f * 5 * kStep}, 1e-4f);
}

TEST(RigidbodyTest, ADynamicBodyPushesAnother) {
    Engine engine;
    auto& striker = ball({0.0f, 0.0f, 0.0f}, false);
    auto& target = ball({2.0f, 0.0f, 0.0f}, false);
    striker.setVelocity({5.0f, 0.0f, 0.0f});
    // The surfaces start 1 m apart, so at 5 m/s they meet after about 10 steps and 20 remain for
    // the push. Equal masses moving on together would share 2.5 m/s, so the limits hold even
    // without bounce.
    steps(engine, 30);
    EXPECT_GT(target.velocity().x, 1.0f);
    EXPECT_GT(target.transform().position().x, 2.5f);
}

// Covers both ways a sleeping body's world pose can change from outside: its own transform is set,
// or a parent carries it along.
TEST(RigidbodyTest, ABodyAtRestKeepsItsPoseAndIsPlacedAnewWhenItsTransformOrAParentMoves) {
    for (bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "its parent moved" : "its own transform moved");
        Engine engine;
        auto& holder = GameObject::create("holder");
        auto& rb = ball({0.0f, 1.5f, 0.0f});
        rb.transform().setParent(&holder.transform(), true);
        staticBox({0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f});
        // The ball drops only 0.5 m onto the top face at 0.5; the rest of the 6 s is time for it
        // to settle and fall asleep.
        steps(engine, 300);
        ASSERT_TRUE(rb.isSleeping());
        const glm::vec3 rest = rb.transform().position();
        steps(engine, 5);
        // Compared exactly, since writing the pose back for a sleeping body must not shift it even
        // by rounding.
        EXPECT_EQ(rb.transform().position(), rest);
        // The transform is where the simulation has the ball: a ray from above meets its top.
        auto hit = Physics::raycast(Ray({rest.x, 10.0f, rest.z}, {0.0f, -1.0f, 0.0f}));
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, rest.y + 0.5f, 1e-4f);

        if (byParent) {
            // The holder starts at the origin, so moving it to (4, 3, 0) shifts the ball by the
            // same offset as the other branch does.
            holder.transform().setPosition({4.0f, 3.0f, 0.0f});
        } else {
            rb.transform().setPosition(rest + glm::vec3(4.0f, 3.0f, 0.0f));
        }
        engine.tick(kStep);
        EXPECT_FALSE(rb.isSleeping());
        steps(engine, 10);
        // Falling again from where it was put, not from where it rested.
        EXPECT_NEAR(rb.transform().position().x, rest.x + 4.0f, 1e-3f);
        // Eleven steps of falling drop the ball by about 0.25 m from rest.y + 3. The limits of 0.1
        // m and 2 m show that it fell, and that it started from the new height.
        EXPECT_LT(rb.transform().position().y, rest.y + 3.0f - 0.1f);
        EXPECT_GT(rb.transform().position().y, rest.y + 1.0f);
    }
}
