// The navigation-agent follower: a vehicle carrying it takes its start position, and a route announced by
// its drawing is handed to the agent one point at a time, the next once the agent is within reach of the
// last. The game's drawing announces none, so in play only the first of these happens.

#include "gameplay/planeFollowPath.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/pathcreator.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An open 20 x 20 board, and a vehicle standing away from its start point.
struct Board {
    Engine engine;
    GameObject& home = GameObject::create("start point");
    GameObject& vehicle = GameObject::create("vehicle");
    pathcreator* drawing = nullptr;
    NavMeshAgent* agent = nullptr;
    planeFollowPath* follower = nullptr;

    Board() {
        NavMesh::current().addWalkableRect({-10.0f, -10.0f}, {10.0f, 10.0f});
        home.transform().setPosition({3, 0, -4});
        vehicle.transform().setPosition({-5, 0, 5});
        drawing = &vehicle.addComponent<pathcreator>();
        drawing->startPoint = home;
        agent = &vehicle.addComponent<NavMeshAgent>();
        agent->speed = 8.0f;
        agent->acceleration = 40.0f;
        agent->angularSpeed = 720.0f;
        follower = &vehicle.addComponent<planeFollowPath>();
    }
};

TEST(planeFollowPathTest, WithoutARouteTheVehicleOnlyTakesItsStartPosition) {
    Board b;
    for (int i = 0; i < 120; ++i) b.engine.tick(kFrame);
    EXPECT_EQ(b.vehicle.transform().position(), glm::vec3(3, 0, -4));
    EXPECT_TRUE(b.follower->pathPoints.empty());
    EXPECT_FALSE(b.follower->ShouldSetDestination());
    EXPECT_FALSE(b.agent->hasPath());
}

TEST(planeFollowPathTest, AnAnnouncedRouteIsGivenToTheAgentPointByPointInItsOrder) {
    Board b;
    b.engine.tick(kFrame);
    const std::vector<glm::vec3> route = {{3, 0, 2}, {-4, 0, 2}, {-4, 0, 8}};
    b.drawing->onNewPathCreated.invoke(route);
    ASSERT_EQ(b.follower->pathPoints.size(), route.size());

    std::vector<glm::vec3> given;
    for (int i = 0; i < 60 * 20 && (given.size() < route.size() || b.agent->hasPath()); ++i) {
        b.engine.tick(kFrame);
        if (b.agent->hasPath() && (given.empty() || given.back() != b.agent->destination())) {
            // A new point only once the last one is all but reached.
            if (!given.empty()) {
                EXPECT_LE(glm::distance(b.vehicle.transform().position(), given.back()), 0.6f);
            }
            given.push_back(b.agent->destination());
        }
    }
    EXPECT_EQ(given, route);
    EXPECT_TRUE(b.follower->pathPoints.empty());
    EXPECT_LT(glm::distance(b.vehicle.transform().position(), route.back()), 0.5f);
}

TEST(planeFollowPathTest, ANewRouteReplacesWhatIsLeftAndAGoneFollowerHearsNoMore) {
    Board b;
    b.engine.tick(kFrame);
    b.follower->SetPoints({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    b.drawing->onNewPathCreated.invoke({{-6, 0, -6}});
    ASSERT_EQ(b.follower->pathPoints.size(), 1u);
    EXPECT_EQ(b.follower->pathPoints.front(), glm::vec3(-6, 0, -6));

    destroy(*b.follower);
    b.engine.tick(kFrame);
    b.drawing->onNewPathCreated.invoke({{5, 0, 5}});  // nobody listens any more
    b.engine.tick(kFrame);
    EXPECT_FALSE(b.vehicle.getComponent<planeFollowPath>());
}

}  // namespace
