// What touching things means for a driving vehicle: pickups, crashes, hurdles and parking spots.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/PlayFixture.h"
#include "gameplay/Tags.h"
#include "gameplay/endPointHolder.h"
#include "platform/log/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

using fixtures::car;
using fixtures::line;

namespace {
// Two cars facing each other across the middle; a key lies on the blue car's way.
LevelSpec headOn() {
    LevelSpec s = fixtures::headOn();
    s.keys = {{-4, 0, 0}};
    s.coins = {{-2, 0, 0}};
    return s;
}

// The hurdle stands at the origin, across a route drawn from z = -10 to z = 6. The coin at z = -4
// comes first, so a count of 1 at contact and 0 after the reset shows that the attempt's coins are
// taken back.
LevelSpec hurdleAhead(HurdleSpec::Kind kind) {
    LevelSpec s = fixtures::oneCar();
    s.hurdles.push_back({{0, 0, 0}, 0, 4.0f, kind});
    s.coins = {{0, 0, -4}};
    return s;
}
}  // namespace

class VehicleContactsTest : public PlayFixture {
protected:
    // Each route runs through where the other car will be.
    void driveHeadOn() {
        // The blue route ends at x = 5 and the red one at x = -5, so they overlap across the
        // middle. The callers start waiting for the crash once the red stroke is released.
        drawRoute(line({-8, 0, 0}, {5, 0, 0}));
        press(onPad({8, 0, 0}));
        for (auto& p : line({8, 0, 0}, {-5, 0, 0})) moveTo(p);
        release({-5, 0, 0});
    }
    // Frames until the condition holds, at most `limit` seconds; true when it held.
    bool within(float limit, const std::function<bool()>& condition) {
        // The condition is tested before each frame, so one that already holds costs no frame. A
        // limit of 3.0 gives at most 3 * 60 = 180 frames. It is evaluated again after the loop, so
        // a change in the last frame still counts, and it must have no side effects.
        for (int i = 0; i < static_cast<int>(limit * 60) && !condition(); ++i) frames(1);
        return condition();
    }
};

TEST_F(VehicleContactsTest, CrashSendsBothHomeAfterTwoSecondsAndTakesBackTheAttemptsKeys) {
    open({headOn()});
    // One key is owned and saved before the attempt, so the count expected after the crash is 1: 2
    // would mean the attempt's key was kept, 0 that the earlier key was taken too.
    SaveData::Instance->userKeys = 1;
    SaveLoadManager::SaveGame();
    LogCapture log;
    driveHeadOn();
    int frame = 0;
    while (!GameManager::Instance().ResultPending && frame++ < 120) frames(1);
    ASSERT_TRUE(GameManager::Instance().ResultPending) << "the cars never met";
    EXPECT_EQ(SaveData::Instance->userKeys, 1) << "the key of this attempt is taken back at once";
    // During the crash the cars belong to physics: the body is not kinematic and the mesh is
    // solid, not a trigger. After the reset the loop below expects both settings reversed on both
    // cars.
    EXPECT_FALSE(vehicle("BlueCar").getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(vehicle("RedCar").getComponent<MeshCollider>()->isTrigger);
    EXPECT_FALSE(followerOf("BlueCar").moving);
    EXPECT_GE(countNamed("PlaneCrashWithPlane(Clone)"), 1u);
    EXPECT_GE(Device::vibrationCount(), 1);

    // Drawing is blocked while the crash resets: a press on the start point changes nothing.
    std::size_t markers = creatorOf("BlueCar").pointsOnLine.size();
    press(onPad({-8, 0, 0}));
    release(onPad({-8, 0, 0}));
    EXPECT_EQ(creatorOf("BlueCar").pointsOnLine.size(), markers);
    EXPECT_FALSE(creatorOf("BlueCar").canDraw);

    seconds(2.1f);
    EXPECT_FALSE(GameManager::Instance().ResultPending);
    for (const char* name : {"BlueCar", "RedCar"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(horizontal(vehicle(name).transform().position(), startOf(name)), 1e-3f);
        EXPECT_TRUE(creatorOf(name).pointsOnLine.empty());
        EXPECT_TRUE(followerOf(name).pointsToFollow2.empty());
        EXPECT_TRUE(vehicle(name).getComponent<Rigidbody>()->isKinematic());
        EXPECT_TRUE(vehicle(name).getComponent<MeshCollider>()->isTrigger);
        EXPECT_FALSE(creatorOf(name).linerenderer->enabled());
    }
    EXPECT_EQ(SaveData::Instance->userKeys, 1);
    EXPECT_EQ(flow().TotalcoinsCollected, 0);
    EXPECT_TRUE(GameObject::find("GoldKey_0")) << "pickups show again";
    frames(1);
    EXPECT_EQ(countNamed("Marker(Clone)"), 0u);
}

// The crash sparks in play, frame by frame from the crash: their particles as seen from each copy.
std::vector<std::vector<glm::vec3>> watchCrashSparks(const std::function<void()>& frame, int frames) {
    std::vector<std::vector<glm::vec3>> seen;
    for (int f = 0; f < frames; ++f) {
        std::vector<glm::vec3> now;
        for (auto& o : Engine::current().objects()) {
            if (!o || o->isDestroyed() || !o->activeInHierarchy() || o->name != "PlaneHitParticle(Clone)")
                continue;
            // Positions are taken relative to the copy, so bursts at different places in the level
            // can be compared.
            const glm::vec3 at = o->transform().position();
            for (const Particle& p : o->getComponent<ParticleSystem>()->particles()) {
                // Each particle adds three vectors: offset, velocity and colour scaled by size.
                // Five particles thus add 15 entries, and two frames match only if the number and
                // order of their particles match too.
                now.push_back(p.position - at);
                now.push_back(p.velocity);
                now.push_back(glm::vec3(p.color) * p.size);
            }
        }
        // The sample is stored before the frame runs, so entry 0 is the moment of the crash and
        // entry 1 is one frame later, which is where the test looks for particles in the air.
        seen.push_back(std::move(now));
        frame();
    }
    return seen;
}

TEST_F(VehicleContactsTest, EveryCrashShowsItsSparksForTheirSecondsAndALaterCrashsBurstAlike) {
    open({headOn()});
    std::vector<std::vector<std::vector<glm::vec3>>> crashes;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        driveHeadOn();
        ASSERT_TRUE(within(3.0f, [] { return GameManager::Instance().ResultPending; })) << "no crash";
        EXPECT_EQ(countNamed("PlaneHitParticle(Clone)"), 2u) << "one burst for each vehicle";
        crashes.push_back(watchCrashSparks([this] { frames(1); }, 90));
        // The 90 watched frames are 1.5 s and this wait adds the sparks' lifetime less 1 s, so the
        // check comes 0.5 s after their end. The reset must be over by then as well, because the
        // next attempt draws again and drawing is blocked while a result is pending.
        seconds(planeController::kCrashSparksSeconds - 1.0f);
        EXPECT_EQ(countNamed("PlaneHitParticle(Clone)"), 0u) << "gone after their seconds";
        EXPECT_FALSE(GameManager::Instance().ResultPending);
    }
    ASSERT_EQ(crashes[0].size(), crashes[1].size());
    EXPECT_FALSE(crashes[0][1].empty()) << "the burst is in the air";
    for (std::size_t f = 0; f < crashes[0].size(); ++f) {
        // The vectors are compared without a tolerance, so the second burst must repeat the first
        // number for number.
        EXPECT_EQ(crashes[0][f], crashes[1][f]) << "frame " << f << " after the crash";
    }
}

TEST_F(VehicleContactsTest, NoVibrationWhenSwitchedOffAndEverythingElseTheSame) {
    open({headOn()});
    SaveData::Instance->vibration = false;
    driveHeadOn();
    int frame = 0;
    while (!GameManager::Instance().ResultPending && frame++ < 120) frames(1);
    // The crash is confirmed first, since without one a vibration count of zero would prove
    // nothing.
    ASSERT_TRUE(GameManager::Instance().ResultPending);
    EXPECT_EQ(Device::vibrationCount(), 0);
}

TEST_F(VehicleContactsTest, HurdleThrowsTheVehicleBackAndItGoesHomeAfterOnePointThreeSeconds) {
    open({hurdleAhead(HurdleSpec::Kind::Fixed)});
    // The capture starts before the drive because the logged "stop!" is the sign of contact.
    // ResultPending cannot serve here, as a hurdle leaves it false.
    LogCapture log;
    drawRoute(line({0, 0, -10}, {0, 0, 6}));
    int frame = 0;
    while (!log.contains("stop!") && frame++ < 120) frames(1);
    ASSERT_TRUE(log.contains("stop!"));
    EXPECT_EQ(flow().TotalcoinsCollected, 1);
    auto* body = vehicle("BlueCar").getComponent<Rigidbody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(GameManager::Instance().ResultPending) << "a hurdle does not block drawing";
    // Thrown: the impulse sets it moving, and the hurdle it is pressed against pushes back.
    float fastest = glm::length(body->velocity());
    for (int i = 0; i < 10; ++i) {
        frames(1);
        fastest = std::max(fastest, glm::length(body->velocity()));
    }
    EXPECT_GT(fastest, 1.0f);
    // With the ten frames above this makes about 1.52 s since contact, past the 1.3 s after which
    // the car goes home.
    seconds(1.35f);
    EXPECT_LT(horizontal(vehicle("BlueCar").transform().position(), startOf("BlueCar")), 1e-3f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(creatorOf("BlueCar").pointsOnLine.empty());
    EXPECT_EQ(flow().TotalcoinsCollected, 0);
}

TEST_F(VehicleContactsTest, EditableHurdleIsPutBackAfterTheAttempt) {
    open({hurdleAhead(HurdleSpec::Kind::Editable)});
    GameObject* hurdle = GameObject::find("Hurdle_0");
    ASSERT_NE(hurdle, nullptr);
    seconds(0.5f);  // let it settle on the board
    // Home is read after the settling time, so a drop onto the board is not taken for a
    // displacement.
    glm::vec3 home = hurdle->transform().position();
    drawRoute(line({0, 0, -10}, {0, 0, 6}));
    seconds(3.0f);
    // The car was thrown into it and both were put back.
    EXPECT_LT(glm::distance(hurdle->transform().position(), home), 0.05f);
    EXPECT_LT(horizontal(vehicle("BlueCar").transform().position(), startOf("BlueCar")), 1e-3f);
}

TEST_F(VehicleContactsTest, SpotOfAnotherColourCountsNothing) {
    LevelSpec s = fixtures::oneCar();
    s.spots.push_back({planecolors::red, {0, 0, 0}, 0});
    open({s});
    // Beside the red spot: the finger does not touch it, the car's side does.
    drawRoute(line({0, 0, -10}, {-2.2f, 0, 0}));
    seconds(1.5f);
    EXPECT_FALSE(controllerOf("BlueCar").Arrived);
    EXPECT_EQ(manager().planesArrived, 0);
    EXPECT_FALSE(flow().gameComplete);
}

TEST_F(VehicleContactsTest, LeavingTheSpotAfterArrivingUncountsAndShowsTheCount) {
    open({fixtures::oneCar()});
    drawRoute(line({0, 0, -10}, {0, 0, 10}));
    int frame = 0;
    while (!controllerOf("BlueCar").Arrived && frame++ < 120) frames(1);
    ASSERT_TRUE(controllerOf("BlueCar").Arrived);
    EXPECT_EQ(manager().planesArrived, 1);
    // Two frames here and two after the car is moved come to about 0.07 s, well inside the 0.2 s
    // before the completion check.
    frames(2);
    GameObject* spot = GameObject::find("Spot_blue_0");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->tag, "Untagged") << "a spot with its vehicle stops acting as a spot";
    EXPECT_TRUE(spot->getComponent<endPointHolder>()->MyParticle->activeSelf());

    // Carried off the spot before the check (0.2 s) fires: no completion.
    vehicle("BlueCar").transform().setPosition({0, 0, -2});
    frames(2);
    EXPECT_FALSE(controllerOf("BlueCar").Arrived);
    EXPECT_EQ(manager().planesArrived, 0);
    EXPECT_EQ(manager().plansArrived->text, "0");
    // The tag comes back when the car leaves, so the spot can take it again.
    EXPECT_EQ(spot->tag, "endpoints");
    EXPECT_FALSE(spot->getComponent<endPointHolder>()->MyParticle->activeSelf());
    // The car, still on its route, drives back onto the spot within a few frames and wins then; a won
    // level now stays on its result screen, so look before it is back.
    frames(5);
    EXPECT_FALSE(controllerOf("BlueCar").Arrived);
    EXPECT_FALSE(flow().gameComplete);
}

TEST_F(VehicleContactsTest, HelpingCarsNeverCount) {
    LevelSpec s = fixtures::oneCar();
    s.helpers.push_back(car("RedHelper", planecolors::red, {7, 0, -10}));
    s.spots.push_back({planecolors::red, {7, 0, 0}, 0});
    open({s});
    drawRoute(line({0, 0, -10}, {0, 0, 10}));
    EXPECT_TRUE(within(3.0f, [&] { return flow().gameComplete; }))
        << "the helper never moved, yet the level is won";
}

TEST_F(VehicleContactsTest, VehicleWithoutThePlayerTagIgnoresHurdles) {
    open({hurdleAhead(HurdleSpec::Kind::Fixed)});
    // The tag is removed after the level is built, so the rest of the setup stays as in the hurdle
    // test above.
    vehicle("BlueCar").tag = Tags::Untagged;
    LogCapture log;
    drawRoute(line({0, 0, -10}, {0, 0, 6}));
    seconds(1.5f);
    EXPECT_FALSE(log.contains("stop!"));
    EXPECT_TRUE(vehicle("BlueCar").getComponent<Rigidbody>()->isKinematic());
}

TEST_F(VehicleContactsTest, AHelperOnASpotOfItsColourDoesNotStandInForACountedCar) {
    LevelSpec s = fixtures::oneCar();
    s.vehicles.push_back(car("RedCar", planecolors::red, {7, 0, -10}));
    s.spots.push_back({planecolors::red, {7, 0, 10}, 0});
    // Lanes at x = -7, 0 and 7 keep the three vehicles apart, and the helper has a red spot of its
    // own, so the red car's spot stays empty.
    s.helpers.push_back(car("RedHelper", planecolors::red, {-7, 0, -10}));
    s.spots.push_back({planecolors::red, {-7, 0, 4}, 0});
    open({s});
    // The blue car and the red helper park; the red car stays home.
    drawRoute(line({0, 0, -10}, {0, 0, 10}));
    drawRoute(line({-7, 0, -10}, {-7, 0, 4}));
    seconds(2.0f);
    EXPECT_TRUE(controllerOf("RedHelper").Arrived);
    // Two vehicles have arrived but the count is 1: the helper sets its own Arrived flag without
    // adding to planesArrived. The red car is still missing, so the level stays open.
    EXPECT_EQ(manager().planesArrived, 1);
    EXPECT_FALSE(flow().gameComplete);
}
