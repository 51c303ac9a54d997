/*
 * Tests the camera, fog, decoration, respawn and scene-change components one at a time, without
 * the play scene. Each test creates its own Engine first, because objects are then made through
 * GameObject::create without naming an engine. It sets the component's fields, ticks the engine
 * and reads back transforms, camera settings or the active scene. Ticks of 0.02 s are used where
 * the result of exactly one physics step is checked, and frames of a sixtieth of a second
 * elsewhere.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/CameraDepth.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/CarCamera.h"
#include "gameplay/Fog.h"
#include "gameplay/LevelJump.h"
#include "gameplay/RotateObject.h"
#include "gameplay/Spawner.h"
#include "gameplay/moveUwardBallons.h"
#include "gameplay/starRotate.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

namespace {

// Sixty of these make one second, so after 60 frames a rate per second can be read directly as a
// distance or an angle.
constexpr float kFrame = 1.0f / 60.0f;

void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.tick(kFrame);
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, whichever sign the quaternion carries.
void expectSameRotation(glm::quat actual, glm::quat expected) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 1e-5 allows about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// ---- CameraFollow ----

TEST(CameraFollowTest, WithoutATargetTheCameraStaysPut) {
    Engine engine;
    auto& cam = GameObject::create("Camera");
    cam.transform().setPosition({1, 2, 3});
    cam.addComponent<CameraFollow>();
    frames(engine, 60);
    expectNear(cam.transform().position(), {1, 2, 3});
}

TEST(CameraFollowTest, EasesTowardsTheTargetLessItsOffsetAtEachStepAndKeepsItsRotation) {
    Engine engine;
    auto& car = GameObject::create("Car");
    car.transform().setPosition({10, 0, 20});
    auto& cam = GameObject::create("Camera");
    const glm::quat tilt = MathUtil::fromEuler({40, 0, 0});
    cam.transform().setRotation(tilt);
    auto& follow = cam.addComponent<CameraFollow>();
    follow.Target = &car;
    follow.targetOffset = {0, -8, 6};  // aims at (10, 8, 14)

    engine.tick(0.02f);  // one physics step covers 0.02 * 10 of the way
    // The camera starts at the origin, so a fifth of the way is simply a fifth of the goal: (2,
    // 1.6, 2.8).
    expectNear(cam.transform().position(), glm::vec3(10, 8, 14) * 0.2f);
    // Two seconds are about 100 steps. Each leaves 0.8 of the remaining distance, so what is left
    // is far below the tolerance.
    frames(engine, 120);
    expectNear(cam.transform().position(), {10, 8, 14});
    expectSameRotation(cam.transform().rotation(), tilt);
    EXPECT_EQ(follow.Self, &cam.transform());

    // The car is moved as well, so a camera still following would head for (0, 8, -6) and be
    // noticed.
    car.transform().setPosition({0, 0, 0});
    follow.Target.reset();  // losing the target freezes the camera where it is
    frames(engine, 30);
    expectNear(cam.transform().position(), {10, 8, 14});
}

// ---- CarCamera ----

struct ChaseScene {
    // These are plain pointers to objects made in the current engine, so a test must declare its
    // Engine before the ChaseScene.
    GameObject* car;    // root, carries the body
    GameObject* mount;  // the target, a child of the car
    Rigidbody* body;
    Camera* camera;
    CarCamera* chase;

    ChaseScene() {
        car = &GameObject::create("Car");
        car->transform().setPosition({0, 0, 0});
        body = &car->addComponent<Rigidbody>();
        // Without this the body would pick up falling speed, and the car's height and velocity
        // would no longer be what the test set.
        body->setUseGravity(false);
        car->addComponent<BoxCollider>().size = {1, 1, 2};
        mount = &GameObject::create("Mount");
        // With false the mount keeps its local pose, so it sits at the car's own origin.
        mount->transform().setParent(&car->transform(), false);
        auto& camObject = GameObject::create("ChaseCamera");
        // Far above the car, so the camera can only reach the expected place if CarCamera moves it
        // there.
        camObject.transform().setPosition({0, 50, 0});
        camera = &camObject.addComponent<Camera>();
        chase = &camObject.addComponent<CarCamera>();
        chase->target = mount;
        chase->height = 1.0f;
    }

    // The point the camera looks at and measures its distance from: the target raised by 1, the
    // value given to chase->height. The two must be changed together.
    glm::vec3 origin() const { return mount->transform().position() + glm::vec3(0, 1, 0); }
    glm::vec3 cameraPosition() const { return camera->transform().position(); }
};

struct SpeedCase {
    const char* name;
    float speed;
    float fieldOfView;
    float distance;
};

TEST(CarCameraTest, ViewWidensAndDistanceShrinksWithSpeedUpToSeventy) {
    // Both values run in a straight line from rest to 70: the view goes from 55 to 72 and the
    // distance from 7.5 to 6.5. At 35 that gives 55 + 17 / 2 = 63.5 and 7.5 - 0.5 = 7. The last
    // case shows that they stop there.
    const SpeedCase cases[] = {
        {"at rest", 0.0f, 55.0f, 7.5f},
        {"half way", 35.0f, 63.5f, 7.0f},
        {"at seventy", 70.0f, 72.0f, 6.5f},
        {"beyond seventy", 120.0f, 72.0f, 6.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ChaseScene scene;
        scene.body->setVelocity({0, 0, c.speed});
        // At rest the trailed velocity is what is left of earlier driving: it still gives a direction.
        scene.chase->prevVelocity = {0, 0, 5};
        frames(engine, 6);

        EXPECT_NEAR(scene.camera->fieldOfView, c.fieldOfView, 1e-3f);
        // Read after the ticks because the car has moved on: at speed 120 it covers about 12 units
        // in these 6 frames.
        const glm::vec3 origin = scene.origin();
        const glm::vec3 at = scene.cameraPosition();
        EXPECT_NEAR(at.y, origin.y, 1e-4f);
        EXPECT_NEAR(at.x, origin.x, 1e-4f);
        EXPECT_NEAR(origin.z - at.z, c.distance, 1e-3f);  // behind the car along its travel
        expectNear(scene.camera->transform().forward(), glm::normalize(origin - at), 1e-4f);
        EXPECT_EQ(scene.chase->currentVelocity.y, 0.0f);
    }
}

TEST(CarCameraTest, TrailedVelocityFollowsTheBodyOfTheTargetsRootAndDropsItsClimb) {
    Engine engine;
    ChaseScene scene;
    // The velocity is set on the car, while the chase target is the mount, which has no body. The
    // climb of 3 is there to be dropped.
    scene.body->setVelocity({6, 3, 0});
    engine.tick(0.02f);  // one step blends 3 * 0.02 of the way
    // The trailed velocity starts at zero, so one step gives 6 * 0.06 = 0.36 along x and nothing
    // along y.
    const glm::vec3 expected = glm::vec3(6, 0, 0) * 0.06f;
    expectNear(scene.chase->prevVelocity, expected, 1e-4f);
    // lateUpdate has normalised currentVelocity for the placement.
    expectNear(scene.chase->currentVelocity, {1, 0, 0}, 1e-4f);
}

TEST(CarCameraTest, OnlyTheRaycastLayersStopTheCameraShortOfAWall) {
    struct WallCase {
        const char* name;
        int ignoreLayers;
        bool stopsAtWall;
    };
    const WallCase cases[] = {
        {"default: every layer ignored, casts against none", Physics::AllLayers, false},
        {"nothing ignored", 0, true},
        {"only the wall's layer ignored", 1 << 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ChaseScene scene;
        auto& wall = GameObject::create("Wall");
        wall.layer = 8;
        wall.transform().setPosition({0, 1, -4});
        // The wall is 0.5 thick around z = -4, so the face towards the car is at -3.75, well
        // inside the normal distance of 7.5. The line back from the car runs at height 1, above
        // the car's own box, which ends at 0.5, so the wall is the first thing in its way.
        wall.addComponent<BoxCollider>().size = {10, 4, 0.5f};
        // The first case leaves the field alone, so it checks the component's own default and not
        // a value set here.
        if (c.ignoreLayers != Physics::AllLayers) scene.chase->ignoreLayers = c.ignoreLayers;
        // The body stands still, so this supplies the direction of travel, +z, and puts the camera
        // on the wall's side.
        scene.chase->prevVelocity = {0, 0, 5};
        frames(engine, 3);

        // The mask for the ray is the complement of the ignored layers: ignoring 1 << 8 leaves
        // every layer but the wall's.
        EXPECT_EQ(scene.chase->raycastLayers, ~c.ignoreLayers);
        const float back = scene.origin().z - scene.cameraPosition().z;
        if (c.stopsAtWall) {
            EXPECT_NEAR(back, 3.75f, 1e-3f);  // the wall's near face
            EXPECT_EQ(scene.chase->hit.gameObject, &wall);
        } else {
            EXPECT_NEAR(back, 7.5f, 1e-3f);
            EXPECT_EQ(scene.chase->hit.gameObject, nullptr);
        }
    }
}

// ---- CameraDepth and Fog ----

TEST(CameraDepthTest, AddsADepthTextureToWhatTheCameraAlreadyRenders) {
    Engine engine;
    auto& o = GameObject::create("Camera");
    auto& camera = o.addComponent<Camera>();
    // Set beforehand so that the component has something to preserve: it must add its flag to the
    // mode and not replace it.
    camera.depthTextureMode = DepthTextureMode::DepthNormals;
    auto& depth = o.addComponent<CameraDepth>();
    frames(engine, 1);
    EXPECT_EQ(depth.myCam.get(), &camera);
    EXPECT_TRUE(hasFlag(camera.depthTextureMode, DepthTextureMode::Depth));
    EXPECT_TRUE(hasFlag(camera.depthTextureMode, DepthTextureMode::DepthNormals));
}

TEST(FogTest, SetsTheScenesFogColourWhenTheSceneStarts) {
    Engine engine;
    auto& fog = GameObject::create("Fog").addComponent<Fog>();
    fog.fogColor = {0.2f, 0.4f, 0.6f, 1.0f};
    // Makes sure the colours differ before the first frame, otherwise the check after it would
    // prove nothing.
    EXPECT_NE(RenderSettings::current().fogColor, fog.fogColor);
    frames(engine, 1);
    EXPECT_EQ(RenderSettings::current().fogColor, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FALSE(RenderSettings::current().fog);  // switching fog on is the scene's own setting
}

// ---- Motion of decorations ----

TEST(starRotateTest, TurnsAboutItsOwnAxesByTheFlags) {
    struct FlagCase {
        const char* name;
        bool z, x;
        // The turn in the star's own frame. The y axis is used only when neither flag is set. With
        // both set, the z and x turns are each made by the full angle.
        glm::quat expected(float degrees) const {
            const float a = glm::radians(degrees);
            if (!z && !x) return glm::angleAxis(a, glm::vec3(0, 1, 0));
            glm::quat q(1, 0, 0, 0);
            if (z) q = q * glm::angleAxis(a, glm::vec3(0, 0, 1));
            if (x) q = q * glm::angleAxis(a, glm::vec3(1, 0, 0));
            return q;
        }
    };
    const FlagCase cases[] = {
        {"no flag: about y", false, false},
        {"zRotation", true, false},
        {"xRotation", false, true},
        {"both: about z and x, never y", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& star = GameObject::create("Star");
        // Turned 30 degrees about y, so the star's own z and x axes differ from the world's.
        const glm::quat start = MathUtil::fromEuler({0, 30, 0});
        star.transform().setRotation(start);
        auto& spin = star.addComponent<starRotate>();
        spin.zRotation = c.z;
        spin.xRotation = c.x;
        engine.tick(kFrame);
        // At 280 degrees a second, one frame turns the star by about 4.67 degrees.
        const float degrees = 80.0f * 3.5f * kFrame;  // 280 degrees a second
        // Multiplying on the right turns about the star's own axes. With the factors swapped the
        // turn would be about the world's.
        expectSameRotation(star.transform().rotation(), start * c.expected(degrees));
    }
}

TEST(RotateObjectTest, SpinsAboutItsOwnAxesAtItsRate) {
    Engine engine;
    auto& o = GameObject::create("Windmill");
    o.transform().setRotation(MathUtil::fromEuler({90, 0, 0}));  // its own y now points along world z
    o.addComponent<RotateObject>().axisSpeed = {0, 45, 0};
    // One second at 45 degrees a second, so the expected turn is 45 degrees about the object's own
    // y.
    frames(engine, 60);
    expectSameRotation(o.transform().rotation(), MathUtil::fromEuler({90, 0, 0}) *
                                                     glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
}

TEST(moveUwardBallonsTest, RisesAlongTheWorldsUpOnlyWhenUpward) {
    for (bool upward : {false, true}) {
        SCOPED_TRACE(upward ? "upward" : "still");
        Engine engine;
        auto& balloon = GameObject::create("Balloon");
        balloon.transform().setPosition({2, 1, 3});
        balloon.transform().setRotation(MathUtil::fromEuler({0, 0, 90}));  // tilted: own up is not world up
        balloon.addComponent<moveUwardBallons>().Upward = upward;
        frames(engine, 60);
        // A second of rising takes the height from 1 to 16, so the speed is 15 units a second.
        // Rising along the balloon's own up would change x instead.
        expectNear(balloon.transform().position(), {2, upward ? 16.0f : 1.0f, 3}, 1e-3f);
    }
}

TEST(SpawnerTest, StartsAtItsPointAndComesBackTheFrameAfterFallingBelowUnderY) {
    Engine engine;
    auto& rock = GameObject::create("Rock");
    rock.transform().setPosition({9, 9, 9});
    auto& spawner = rock.addComponent<Spawner>();
    spawner.startPosition = {0, 5, 1};
    spawner.underY = -2.0f;
    // The first frame replaces the position given above with startPosition.
    frames(engine, 1);
    expectNear(rock.transform().position(), {0, 5, 1});

    rock.transform().setPosition({3, -1.99f, 0});  // still above
    frames(engine, 1);
    expectNear(rock.transform().position(), {3, -1.99f, 0});
    rock.transform().setPosition({3, -2.01f, 0});
    frames(engine, 1);
    expectNear(rock.transform().position(), {0, 5, 1});
}

TEST(SpawnerTest, AFallingBodyIsPutBackAtItsStart) {
    Engine engine;
    auto& rock = GameObject::create("Rock");
    rock.addComponent<Rigidbody>();
    rock.addComponent<BoxCollider>();
    auto& spawner = rock.addComponent<Spawner>();
    spawner.startPosition = {0, 5, 0};
    spawner.underY = 0.0f;
    float lowest = 5.0f;
    bool cameBack = false;
    // Gives up after 120 frames, two seconds, so a body that never comes back fails the test and
    // does not hang it.
    for (int i = 0; i < 120 && !cameBack; ++i) {
        float before = rock.transform().position().y;
        engine.tick(kFrame);
        float y = rock.transform().position().y;
        lowest = std::min(lowest, y);
        // A falling body only loses height, so a rise of more than 1 within a single frame can
        // only be the return to the start.
        cameBack = y > before + 1.0f;
    }
    EXPECT_TRUE(cameBack);
    EXPECT_GE(lowest, 0.0f - 0.5f);  // never seen far below the line at the end of a frame
}

// ---- LevelJump ----

TEST(LevelJumpTest, ABodyEnteringTheVolumeLoadsTheNamedScene) {
    Engine engine;
    // Filled in when the Meadow scene is built and valid only while that scene is loaded, so it is
    // not used after the change to Castle.
    GameObject* ball = nullptr;
    engine.scenes().addScene("Meadow", [&] {
        auto& gate = GameObject::create("Gate");
        gate.transform().setPosition({0, 0, 10});
        gate.addComponent<BoxCollider>().isTrigger = true;
        gate.addComponent<LevelJump>().levelName = "Castle";
        ball = &GameObject::create("Ball");
        // Kinematic, so gravity does not move the ball and it reaches the gate only when the test
        // puts it there.
        ball->addComponent<Rigidbody>().setIsKinematic(true);
        ball->addComponent<BoxCollider>();
    });
    engine.scenes().addScene("Castle", [] { GameObject::create("Keep"); });
    engine.scenes().loadScene("Meadow");
    // The ball is still 10 units from the gate, which shows that the trigger's presence alone
    // loads nothing.
    frames(engine, 10);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Meadow");

    ball->transform().setPosition({0, 0, 10});
    // Three frames are 0.05 s, long enough for at least two physics steps of 0.02 s to notice the
    // overlap and for the scene change to follow.
    frames(engine, 3);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Castle");
    // Keep is created only by Castle's builder, so finding it shows that the scene was built and
    // not just named as active.
    EXPECT_NE(GameObject::find("Keep"), nullptr);
}

}  // namespace
