/*
 * Drives a NavMeshAgent over a small board with one wall and checks its path, motion and turning
 * frame by frame. Each test builds a Board, sets a destination and ticks the engine, which moves
 * the vehicle's transform along the planned corners. The agent's fields are changed between ticks
 * to stop it, to keep it short of its goal or to separate it from the object. The rest covers
 * refused requests, warping and a vehicle moved by other code, where the agent must go on from the
 * new place.
 */
#include "platform/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/log/Log.h"
#include "platform/nav/NavTestScene.h"

using navtest::closestApproach;
using navtest::rect;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 20 x 20 board with a wall from the far edge down to z = -6, and one agent on the left of it.
struct Board {
    // Declared first: members are initialised in this order, so the engine exists before the mesh
    // and the vehicle are fetched, and it is destroyed after the other members.
    Engine engine;
    NavMesh& nav = NavMesh::current();
    std::vector<glm::vec2> wall = rect({-1.0f, -6.0f}, {1.0f, 10.0f});
    GameObject& vehicle = GameObject::create("vehicle");
    NavMeshAgent* agent = nullptr;

    Board() {
        // With the wall's sides at x = -1 and 1, this radius keeps the agent's centre about 1.5
        // from the middle line.
        nav.agentRadius = 0.5f;
        nav.addWalkableRect({-10.0f, -10.0f}, {10.0f, 10.0f});
        nav.addObstaclePolygon(wall);
        vehicle.transform().setPosition({-5, 0, 5});
        agent = &vehicle.addComponent<NavMeshAgent>();
        agent->speed = 6.0f;
        agent->acceleration = 20.0f;
        agent->angularSpeed = 360.0f;
    }

    // Ticks until the agent has no path, up to `seconds`; returns the positions it passed.
    std::vector<glm::vec3> drive(float seconds) {
        std::vector<glm::vec3> trail;
        // The path is tested before each tick, so without one this returns at once with an empty
        // trail. An agent that is stopped keeps its path and goes on being ticked: drive(0.5f) is
        // then 30 ticks.
        for (int i = 0; i < int(seconds * 60.0f) && agent->hasPath(); ++i) {
            engine.tick(kFrame);
            trail.push_back(vehicle.transform().position());
        }
        return trail;
    }
};

}  // namespace

TEST(NavMeshAgentTest, DrivesRoundTheObstacleAndArrives) {
    Board b;
    glm::vec3 goal(5, 0, 5);
    ASSERT_TRUE(b.agent->setDestination(goal));
    EXPECT_TRUE(b.agent->hasPath());
    EXPECT_FALSE(b.agent->pathPending());
    EXPECT_EQ(b.agent->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_EQ(b.agent->destination(), goal);
    const float planned = b.agent->remainingDistance();
    // The straight line is 10 m, but it crosses the wall. The way down to z = -6 and back up must
    // be more than 20 m.
    EXPECT_GT(planned, glm::distance(glm::vec3(-5, 0, 5), goal) + 10.0f);
    // Looser than the radius of 0.5, as the path may cut the rounded corners of the clearance a
    // little.
    EXPECT_GT(closestApproach(b.agent->pathCorners(), b.wall), 0.3f);

    // The remaining distance only ever falls while it drives.
    float last = planned;
    bool fell = true;
    std::vector<glm::vec3> trail;
    float seconds = 0.0f;
    // The time limit ends the loop if the agent never arrives.
    while (b.agent->hasPath() && seconds < 20.0f) {
        b.engine.tick(kFrame);
        seconds += kFrame;
        trail.push_back(b.vehicle.transform().position());
        // The tick that arrives drops the path, so there is no distance left to compare after it.
        if (b.agent->hasPath()) {
            fell = fell && b.agent->remainingDistance() <= last + 1e-4f;
            last = b.agent->remainingDistance();
            EXPECT_LE(glm::length(b.agent->velocity()), b.agent->speed + 1e-3f);
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(b.agent->hasPath());
    EXPECT_FLOAT_EQ(b.agent->remainingDistance(), 0.0f);
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), goal), 1e-3f);
    // The path's length at six metres a second, plus speeding up and braking.
    EXPECT_GT(seconds, planned / 6.0f);
    // Speeding up to 6 m/s at 20 m/s² takes 0.3 s and costs 0.15 s against full speed, and braking
    // costs the same. The rest of the 1.5 s is slack for corners.
    EXPECT_LT(seconds, planned / 6.0f + 1.5f);
    EXPECT_GT(closestApproach(trail, b.wall), 0.3f);

    // One more tick after the arrival must neither move the vehicle nor leave it any speed.
    b.engine.tick(kFrame);
    EXPECT_EQ(b.agent->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(b.vehicle.transform().position(), trail.back());
}

TEST(NavMeshAgentTest, TurnsTowardsItsDirectionOfTravelAtItsAngularSpeed) {
    Board b;
    b.agent->angularSpeed = 90.0f;
    // Facing +z, sent 18 m along -x: a quarter of a second turns it by 22.5 degrees, two seconds fully.
    ASSERT_TRUE(b.agent->warp({9, 0, -8}));
    // At z = -8 the line passes below the wall's end, so the path is straight and the wanted
    // direction stays -x.
    ASSERT_TRUE(b.agent->setDestination({-9, 0, -8}));
    for (int i = 0; i < 15; ++i) b.engine.tick(kFrame);
    EXPECT_NEAR(MathUtil::angle(b.vehicle.transform().rotation(), glm::quat(1, 0, 0, 0)), 22.5f, 0.5f);
    // The remaining 67.5 degrees need 0.75 s. At 6 m/s the 18 m take over 3 s, so the agent is
    // still driving when it is checked after 2.25 s.
    for (int i = 0; i < 120; ++i) b.engine.tick(kFrame);
    glm::vec3 forward = b.vehicle.transform().forward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);

    b.agent->updateRotation = false;
    b.vehicle.transform().setRotation(glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(b.agent->setDestination({-5, 0, 0}));
    b.drive(5.0f);
    // Compared exactly: with updateRotation off the agent must not write the rotation at all.
    EXPECT_EQ(b.vehicle.transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST(NavMeshAgentTest, IsStoppedBrakesToAHaltAndKeepsThePath) {
    Board b;
    ASSERT_TRUE(b.agent->setDestination({5, 0, 5}));
    // Long enough to reach full speed, so that the stop below has something to brake.
    b.drive(1.0f);
    b.agent->isStopped = true;
    b.drive(0.5f);  // braking from 6 m/s at 20 m/s² takes 0.3 s
    glm::vec3 at = b.vehicle.transform().position();
    float left = b.agent->remainingDistance();
    // The path is still there, so these ticks really run, and neither the position nor the
    // distance may creep.
    b.drive(2.0f);
    EXPECT_EQ(b.vehicle.transform().position(), at);
    EXPECT_EQ(b.agent->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(b.agent->hasPath());
    EXPECT_FLOAT_EQ(b.agent->remainingDistance(), left);
    EXPECT_GT(left, 5.0f);

    // Clearing the flag is enough to go on: the kept path is used without a new setDestination.
    b.agent->isStopped = false;
    b.drive(20.0f);
    EXPECT_FALSE(b.agent->hasPath());
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), glm::vec3(5, 0, 5)), 1e-3f);
}

TEST(NavMeshAgentTest, StoppingDistanceAndBaseOffset) {
    Board b;
    b.agent->stoppingDistance = 2.0f;
    b.agent->baseOffset = 0.4f;
    ASSERT_TRUE(b.agent->setDestination({-5, 0, -5}));
    // A fixed five seconds. The agent has 10 - 2 = 8 m to go, which takes under two, so it has
    // long been at rest at the end.
    for (int i = 0; i < 60 * 5; ++i) {
        b.engine.tick(kFrame);
        ASSERT_FLOAT_EQ(b.vehicle.transform().position().y, 0.4f);
    }
    EXPECT_NEAR(b.agent->remainingDistance(), 2.0f, 0.01f);
    // nextPosition lies on the surface, without baseOffset. With the 0.4 included the distance
    // would be about 2.04 and miss the tolerance.
    EXPECT_NEAR(glm::distance(b.agent->nextPosition(), glm::vec3(-5, 0, -5)), 2.0f, 0.01f);
    EXPECT_EQ(b.agent->velocity(), glm::vec3(0.0f));
}

TEST(NavMeshAgentTest, UnreachableDestinationDrivesToTheNearestPoint) {
    Board b;
    // Inside the wall: the path ends at the wall's side, an agent radius off it.
    ASSERT_TRUE(b.agent->setDestination({-0.2f, 0, 5}));
    // setDestination still returns true for a partial path; the status is what tells that the goal
    // itself cannot be reached.
    EXPECT_EQ(b.agent->pathStatus(), NavMeshPathStatus::Partial);
    b.drive(10.0f);
    EXPECT_FALSE(b.agent->hasPath());
    glm::vec3 p = b.vehicle.transform().position();
    // The wall's side at x = -1 less the radius of 0.5.
    EXPECT_NEAR(p.x, -1.5f, 0.2f);
    EXPECT_NEAR(p.z, 5.0f, 0.2f);
}

TEST(NavMeshAgentTest, NoPathFromOffTheMeshOrWhenDisabled) {
    Board b;
    LogCapture log;
    b.vehicle.transform().setPosition({40, 0, 0});
    EXPECT_FALSE(b.agent->setDestination({5, 0, 5}));
    EXPECT_FALSE(b.agent->hasPath());
    EXPECT_FLOAT_EQ(b.agent->remainingDistance(), 0.0f);
    EXPECT_TRUE(b.agent->pathCorners().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    b.drive(1.0f);
    EXPECT_EQ(b.vehicle.transform().position(), glm::vec3(40, 0, 0));

    b.vehicle.transform().setPosition({-5, 0, 5});
    // The vehicle is back on the board, so it is the disabled state that refuses the destination.
    // The same capture goes on counting, hence two lines.
    b.agent->setEnabled(false);
    EXPECT_FALSE(b.agent->setDestination({5, 0, 5}));
    EXPECT_EQ(log.lines().size(), 2u);
    b.agent->setEnabled(true);
    EXPECT_TRUE(b.agent->setDestination({5, 0, 5}));
}

TEST(NavMeshAgentTest, WarpPutsTheAgentOnTheMeshAndDropsItsPath) {
    Board b;
    b.agent->baseOffset = 0.25f;
    ASSERT_TRUE(b.agent->setDestination({5, 0, 5}));
    b.drive(0.5f);
    ASSERT_TRUE(b.agent->warp({6, 3, -8}));  // above the board: put on its surface
    EXPECT_FALSE(b.agent->hasPath());
    // The height is the surface at 0 plus baseOffset; the 3 given to warp is not kept.
    EXPECT_EQ(b.vehicle.transform().position(), glm::vec3(6, 0.25f, -8));
    EXPECT_EQ(b.agent->velocity(), glm::vec3(0.0f));
    b.drive(1.0f);
    EXPECT_EQ(b.vehicle.transform().position(), glm::vec3(6, 0.25f, -8));

    {
        // Captured in a scope of its own, so the count belongs to the refused warp, which must
        // leave the vehicle where it was.
        LogCapture log;
        EXPECT_FALSE(b.agent->warp({60, 0, 0}));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(b.vehicle.transform().position(), glm::vec3(6, 0.25f, -8));

    // From where it was warped to, the next path starts there.
    ASSERT_TRUE(b.agent->setDestination({6, 0, -4}));
    // From z = -8 to z = -4 in a straight line.
    EXPECT_FLOAT_EQ(b.agent->remainingDistance(), 4.0f);
}

TEST(NavMeshAgentTest, CarriesOnFromWhereOthersPutIt) {
    Board b;
    ASSERT_TRUE(b.agent->setDestination({-5, 0, -5}));
    b.drive(0.5f);
    // A reset puts the vehicle back home while the agent still has its path.
    b.vehicle.transform().setPosition({-8, 0, 5});
    b.engine.tick(kFrame);
    // At 6 m/s one tick covers at most 0.1 m. A vehicle pulled back to its old path would be about
    // 3 m away.
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), glm::vec3(-8, 0, 5)), 0.2f);
    b.drive(10.0f);
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), glm::vec3(-5, 0, -5)), 1e-3f);

    // Without updatePosition the agent simulates its way but leaves the object where it is.
    b.agent->updatePosition = false;
    ASSERT_TRUE(b.agent->setDestination({-5, 0, 0}));
    b.drive(10.0f);
    EXPECT_LT(glm::distance(b.agent->nextPosition(), glm::vec3(-5, 0, 0)), 1e-3f);
    // The simulated position has gone 5 m to z = 0, while the transform still stands at the
    // previous goal.
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), glm::vec3(-5, 0, -5)), 1e-3f);
}
