// Driving along the drawn markers at every physics step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/PlayFixture.h"
#include "platform/core/MathUtil.h"
#include "platform/log/Log.h"

using fixtures::car;
using fixtures::line;

class PathFollowingTest : public PlayFixture {};

TEST_F(PathFollowingTest, OneMarkerRouteApproachesAndStopsWithinTheRadius) {
    open({fixtures::oneCar()});
    // Tap the start point off centre: the one marker lies 1.5 units ahead of the car.
    press(onPad({0, 0, -8.5f}));
    release(onPad({0, 0, -8.5f}));
    auto& follower = followerOf("BlueCar");
    ASSERT_EQ(follower.pointsToFollow2.size(), 1u);
    EXPECT_FLOAT_EQ(follower.CheckDistanceForNextNode(), 0.0f);  // the last marker gives 0
    seconds(1.0f);
    EXPECT_FALSE(follower.moving);
    glm::vec3 marker = follower.pointsToFollow2[0]->transform().position();
    float left = horizontal(vehicle("BlueCar").transform().position(), marker);
    EXPECT_LE(left, follower.nextNodeDiffr);
    EXPECT_GT(left, 0.0f) << "each step covers only a share of what is left";
}

TEST_F(PathFollowingTest, FarMarkerIsApproachedSixTimesSlowerWithALogLinePerStep) {
    open({fixtures::oneCar()});
    LogCapture log;
    // A finger that jumps puts the second marker 20 units on; a third one makes it not the last.
    press(onPad({0, 0, -10}));
    moveTo({6, 0, 8});
    moveTo({9.5f, 0, 8});
    release({9.5f, 0, 8});
    auto& follower = followerOf("BlueCar");
    ASSERT_EQ(follower.pointsToFollow2.size(), 3u);
    // The first marker is under the car: one step takes it and aims at the far one.
    frames(3);
    ASSERT_EQ(follower.CurrentNode, 1);
    std::size_t before = log.count("Down speed");
    glm::vec3 p0 = vehicle("BlueCar").transform().position();
    engine_->tick(0.02f);
    glm::vec3 p1 = vehicle("BlueCar").transform().position();
    EXPECT_EQ(log.count("Down speed"), before + 1);
    glm::vec3 target = follower.pointsToFollow2[1]->transform().position();
    float remaining = horizontal(p0, target);
    EXPECT_GT(remaining, 17.0f);
    // Speed / 6 x 0.02 of the remaining distance.
    EXPECT_NEAR(horizontal(p0, p1), remaining * (10.0f / 6.0f * 0.02f), 1e-3f);
}

TEST_F(PathFollowingTest, HeightIsKeptAndNeverCountsInDistances) {
    open({fixtures::oneCar()});
    float height = vehicle("BlueCar").transform().position().y;
    drawRoute(line({0, 0, -10}, {0, 0, 0}));
    auto& follower = followerOf("BlueCar");
    // Lift the markers well above the car: its height must not follow them.
    for (auto& m : follower.pointsToFollow2) m->transform().translate({0, 3, 0}, Space::World);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(vehicle("BlueCar").transform().position().y, height);
    }
    EXPECT_FALSE(follower.moving);
    EXPECT_EQ(follower.CurrentNode, static_cast<int>(follower.pointsToFollow2.size()) - 1);
}

TEST_F(PathFollowingTest, TurnsAtMostFiftySixDegreesPerSecond) {
    open({fixtures::oneCar()});
    // A route straight to the right: the car faces +z and must turn a quarter.
    drawRoute(line({0, 0, -10}, {8, 0, -10}));
    float lastYaw = vehicle("BlueCar").transform().eulerAngles().y;
    for (int i = 0; i < 20; ++i) {
        engine_->tick(0.02f);
        float yaw = vehicle("BlueCar").transform().eulerAngles().y;
        EXPECT_LE(std::abs(MathUtil::deltaAngle(lastYaw, yaw)), 0.02f * 40.0f * 1.4f + 1e-3f);
        lastYaw = yaw;
    }
    EXPECT_GT(lastYaw, 5.0f) << "it did turn towards +x";
}

TEST_F(PathFollowingTest, VehiclesFreezeTheStepTheLevelIsComplete) {
    open({fixtures::oneCar()});
    drawRoute(line({0, 0, -10}, {0, 0, 5}));
    frames(5);
    ASSERT_TRUE(followerOf("BlueCar").moving);
    flow().win();
    glm::vec3 at = vehicle("BlueCar").transform().position();
    seconds(0.5f);
    EXPECT_EQ(vehicle("BlueCar").transform().position(), at);
    EXPECT_TRUE(followerOf("BlueCar").moving);
}

TEST_F(PathFollowingTest, MovingWithoutARouteGoesNowhere) {
    LevelSpec s = fixtures::oneCar();
    s.vehicles.push_back(car("RedCar", planecolors::red, {6, 0, -10}));
    open({s});
    drawRoute(line({0, 0, -10}, {0, 0, 0}));
    EXPECT_TRUE(followerOf("RedCar").moving);
    glm::vec3 at = vehicle("RedCar").transform().position();
    seconds(1.0f);
    EXPECT_EQ(vehicle("RedCar").transform().position(), at);
}
