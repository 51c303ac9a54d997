// The ways a vehicle is sent home: what each leaves of its route, its driving, its body and volumes,
// its line and its heading. Each starts from the worst case: parked on its spot, then thrown.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "gameplay/PlayFixture.h"
#include "gameplay/VehicleParts.h"
#include "platform/core/MathUtil.h"

using fixtures::car;
using fixtures::line;

namespace {
// Two trucks (a mesh and a box volume each): the blue one counted, the green one helping, each a short
// drive from its spot. The red car stays home, so the level is never won.
LevelSpec parkingTrucks() {
    LevelSpec s;
    s.name = "ParkingTrucks";
    for (auto [name, colour, x, helper] : {std::tuple{"BlueTruck", planecolors::blue, -6.0f, false},
                                           std::tuple{"GreenTruck", planecolors::green, 6.0f, true}}) {
        VehicleSpec v = car(name, colour, {x, 0, -4}, 30);
        v.truck = v.boxVolume = true;
        (helper ? s.helpers : s.vehicles).push_back(v);
        s.spots.push_back({colour, {x, 0, 4}, 0});
    }
    s.vehicles.push_back(car("RedCar", planecolors::red, {0, 0, -10}));
    s.spots.push_back({planecolors::red, {0, 0, 10}, 0});
    return s;
}

pathcreator& blueCreator() {
    return *GameObject::find("BlueTruck")->getComponent<pathcreator>();
}

constexpr int kNodeKept = -1;

struct SendCase {
    const char* name;
    std::function<void()> send;
    const char* vehicle = "BlueTruck";
    bool routeKept = false;
    bool moving = false;
    int node = pathfollowScript::kNodeAfterReset;
    bool meshTrigger = false, boxTrigger = false;
    bool lineShown = false;
    bool startRotation = true;  // turned to the start point's rotation, else its heading is kept
};

const SendCase kSends[] = {
    {.name = "a route is begun",
     .send = [] { levelManagers::Instance()->ResetAllPlanesPositions(); },
     .routeKept = true,
     .node = kNodeKept,
     .lineShown = true},
    {.name = "retry, counted vehicle",
     .send = [] { levelManagers::Instance()->ResetAllPlanes(); },
     .meshTrigger = true},
    {.name = "retry, helping vehicle",
     .send = [] { levelManagers::Instance()->ResetAllPlanes(); },
     .vehicle = "GreenTruck"},
    {.name = "crash or hurdle reset",
     .send = [] { blueCreator().ResetMeNew(); },
     .meshTrigger = true,
     .boxTrigger = true},
    {.name = "a run begins",
     .send = [] { blueCreator().startAllPlanesToogather(); },
     .routeKept = true,
     .moving = true,
     .node = pathfollowScript::kFirstNode,
     .lineShown = true,
     .startRotation = false},
};
}  // namespace

class VehiclePartsTest : public PlayFixture {};

TEST_F(VehiclePartsTest, EachWayHomeLeavesTheVehicleAsItsCallerNeeds) {
    for (const auto& c : kSends) {
        SCOPED_TRACE(c.name);
        open({parkingTrucks()});
        // One stroke each; the second press sends the blue truck home and both then drive off.
        drawRoute(line({-6, 0, -4}, {-6, 0, 4}));
        drawRoute(line({6, 0, -4}, {6, 0, 4}));
        for (int i = 0; i < 180 && !(controllerOf("BlueTruck").Arrived && controllerOf("GreenTruck").Arrived);
             ++i) {
            frames(1);
        }
        ASSERT_TRUE(controllerOf(c.vehicle).Arrived);
        ASSERT_EQ(manager().planesArrived, 1);
        VehicleParts parts(vehicle(c.vehicle));
        parts.handToPhysics();
        std::size_t markers = parts.follower->pointsToFollow2.size();
        int node = parts.follower->CurrentNode;
        glm::quat heading = vehicle(c.vehicle).transform().rotation();
        glm::quat home = parts.creator->startPoint->transform().rotation();
        ASSERT_GT(MathUtil::angle(heading, home), 5.0f) << "the drive turned it away from its start heading";

        c.send();

        EXPECT_LT(horizontal(vehicle(c.vehicle).transform().position(), startOf(c.vehicle)), 1e-3f);
        EXPECT_LT(
            MathUtil::angle(vehicle(c.vehicle).transform().rotation(), c.startRotation ? home : heading),
            0.01f);
        EXPECT_TRUE(parts.body->isKinematic());
        EXPECT_EQ(parts.follower->pointsToFollow2.size(), c.routeKept ? markers : 0u);
        EXPECT_EQ(parts.creator->pointsOnLine.size(), c.routeKept ? markers : 0u);
        EXPECT_EQ(parts.follower->moving, c.moving);
        EXPECT_EQ(parts.follower->CurrentNode, c.node == kNodeKept ? node : c.node);
        EXPECT_EQ(parts.mesh->isTrigger, c.meshTrigger);
        EXPECT_EQ(parts.box->isTrigger, c.boxTrigger);
        EXPECT_EQ(parts.line->enabled(), c.lineShown);
        EXPECT_FALSE(parts.creator->canDraw);
        // Off its spot, it no longer counts by the next physics step, whoever sent it.
        frames(2);
        EXPECT_FALSE(controllerOf(c.vehicle).Arrived);
        EXPECT_EQ(manager().planesArrived, 0);
    }
}
