#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/nav/NavTestScene.h"

using navtest::closestApproach;
using navtest::rect;

namespace {

// A 20 x 20 board with a wall from its far edge down to z = -6: going from the left half to the
// right half means going round the wall's end.
struct WallBoard {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    std::vector<glm::vec2> wall = rect({-1.0f, -6.0f}, {1.0f, 10.0f});
    WallBoard() {
        nav.agentRadius = 0.5f;
        nav.cellSize = 0.25f;
        nav.addWalkableRect({-10.0f, -10.0f}, {10.0f, 10.0f});
        nav.addObstaclePolygon(wall);
    }
};

glm::vec2 flat(const glm::vec3& p) {
    return {p.x, p.z};
}

}  // namespace

TEST(NavMeshTest, PathGoesRoundAnObstacleWithFewCorners) {
    WallBoard board;
    glm::vec3 from(-5, 0, 5), to(5, 0, 5);
    NavMeshPath path = NavMesh::calculatePath(from, to);
    ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    // Start, two corners round each rounded corner of the clearance at the wall's end, destination.
    EXPECT_LE(path.corners.size(), 6u);
    EXPECT_EQ(path.corners.front(), from);
    EXPECT_EQ(path.corners.back(), to);
    // Never through the wall, and kept about an agent radius away from it.
    EXPECT_GT(closestApproach(path.corners, board.wall), 0.3f);
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_LT(path.corners[i].z, -6.0f);
    // Down to the wall's end and back up: far longer than the straight line, not much longer than
    // the taut string round the end of the wall.
    float taut = 2.0f * glm::distance(glm::vec2(-5, 5), glm::vec2(-1.5f, -6.5f)) + 3.0f;
    EXPECT_GT(path.length(), glm::distance(from, to) + 10.0f);
    EXPECT_LT(path.length(), taut + 1.0f);
}

TEST(NavMeshTest, ClearanceKeepsAgentsOffEdgesAndObstaclesButNotOffSeams) {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    nav.agentRadius = 0.5f;
    // Two halves of one board meet at x = 0; an agent may stand on the seam.
    nav.addWalkableRect({-10.0f, -5.0f}, {0.0f, 5.0f});
    nav.addWalkableRect({0.0f, -5.0f}, {10.0f, 5.0f});
    nav.addObstacleBox({5.0f, 0.0f}, {1.0f, 1.0f}, 45.0f);  // a diamond reaching x = 5 ± 1.41
    struct Case {
        glm::vec3 p;
        bool walkable;
    };
    const Case cases[] = {
        {{0.0f, 0, 0}, true},                                 // the seam
        {{9.3f, 0, 0}, true},                                 // just inside the clearance from the far edge
        {{9.7f, 0, 0}, false},                                // too close to the edge
        {{-9.0f, 0, -4.7f}, false},                           // near the side edge
        {{5.0f, 0, 0}, false},                                // inside the obstacle
        {{3.3f, 0, 0}, false},                                // within a radius of the diamond's tip
        {{2.8f, 0, 0}, true},       {{6.2f, 0, 1.2f}, true},  // where the unturned square's corner would be
        {{20.0f, 0, 0}, false},                               // off the board
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.z);
        EXPECT_EQ(nav.isWalkable(c.p), c.walkable);
    }
    NavMeshPath straight = NavMesh::calculatePath({-8, 0, -3}, {8, 0, -3});
    ASSERT_EQ(straight.status, NavMeshPathStatus::Complete);
    EXPECT_EQ(straight.corners.size(), 2u);
    EXPECT_FLOAT_EQ(straight.length(), 16.0f);
}

TEST(NavMeshTest, UnreachableDestinationsLeadToTheNearestReachablePoint) {
    struct Case {
        const char* name;
        glm::vec3 to;
        glm::vec2 expectedEnd;
        float tolerance;
    };
    // The board also holds an island at x 14..18 that no path reaches, and a pen of four walls.
    const Case cases[] = {
        // The obstacle (x -7..-3, z -9..-6) leaves too narrow a gap to the edge: its top side is nearest.
        {"inside an obstacle", {-5, 0, -7}, {-5.0f, -5.5f}, 0.2f},
        {"on an island", {16, 0, 0}, {9.5f, 0.0f}, 0.2f},
        {"off the board", {40, 0, 3}, {9.5f, 3.0f}, 0.2f},
        {"inside a pen", {6, 0, -6}, {6.0f, -3.5f}, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        NavMesh& nav = NavMesh::current();
        nav.addWalkableRect({-10.0f, -10.0f}, {10.0f, 10.0f});
        nav.addWalkableRect({14.0f, -2.0f}, {18.0f, 2.0f});
        nav.addObstacle(Bounds::fromMinMax({-7, 0, -9}, {-3, 2, -6}));
        // The pen: walls round x 4..8, z -8..-4.
        nav.addObstaclePolygon(rect({3.8f, -4.2f}, {8.2f, -4.0f}));
        nav.addObstaclePolygon(rect({3.8f, -8.2f}, {8.2f, -8.0f}));
        nav.addObstaclePolygon(rect({3.8f, -8.2f}, {4.0f, -4.0f}));
        nav.addObstaclePolygon(rect({8.0f, -8.2f}, {8.2f, -4.0f}));

        NavMeshPath path = NavMesh::calculatePath({-5, 0, 5}, c.to);
        ASSERT_EQ(path.status, NavMeshPathStatus::Partial);
        ASSERT_GE(path.corners.size(), 2u);
        EXPECT_NEAR(path.corners.back().x, c.expectedEnd.x, c.tolerance);
        EXPECT_NEAR(path.corners.back().z, c.expectedEnd.y, c.tolerance);
        EXPECT_TRUE(nav.isWalkable(path.corners.back()));
    }
}

TEST(NavMeshTest, NoPathFromOffTheSurfaceOrFromABoxedInStart) {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::calculatePath({0, 0, 0}, {1, 0, 1}, path));  // nothing built
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);

    nav.addWalkableRect({-10.0f, -10.0f}, {10.0f, 10.0f});
    EXPECT_FALSE(NavMesh::calculatePath({30, 0, 0}, {1, 0, 1}, path));
    EXPECT_TRUE(path.corners.empty());
    // Just inside the edge's clearance: pulled onto the surface.
    ASSERT_TRUE(NavMesh::calculatePath({9.8f, 0, 0}, {0, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);

    // A pen just big enough for one agent: from inside it there is nowhere to go.
    nav.addObstaclePolygon(rect({-8.8f, -8.8f}, {-7.2f, -8.6f}));
    nav.addObstaclePolygon(rect({-8.8f, -7.4f}, {-7.2f, -7.2f}));
    nav.addObstaclePolygon(rect({-8.8f, -8.8f}, {-8.6f, -7.2f}));
    nav.addObstaclePolygon(rect({-7.4f, -8.8f}, {-7.2f, -7.2f}));
    EXPECT_FALSE(NavMesh::calculatePath({-8.0f, 0, -8.0f}, {5, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(NavMesh::calculatePath({-5, 0, 0}, {5, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
}

TEST(NavMeshTest, SamplePositionFindsTheNearestPointOnTheSurface) {
    WallBoard board;
    board.nav.height = 0.5f;
    board.nav.build();
    struct Case {
        const char* name;
        glm::vec3 p;
        float maxDistance;
        bool found;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"on the surface", {-5, 2, 5}, 2.0f, true, {-5, 0.5f, 5}},
        {"inside the wall", {-0.3f, 0.5f, 0}, 3.0f, true, {-1.5f, 0.5f, 0}},
        {"beyond the edge", {-12, 0.5f, 0}, 3.0f, true, {-9.5f, 0.5f, 0}},
        {"too far", {-12, 0.5f, 0}, 2.0f, false, {}},
        {"too high", {-5, 9, 5}, 2.0f, false, {}},
        {"absurdly far", {1e30f, 0, 0}, 5.0f, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = NavMesh::samplePosition(c.p, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.found);
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, c.expected.x, 0.26f);
        EXPECT_FLOAT_EQ(hit->position.y, c.expected.y);
        EXPECT_NEAR(hit->position.z, c.expected.z, 0.26f);
        EXPECT_NEAR(hit->distance, glm::distance(c.p, hit->position), 1e-4f);
        EXPECT_TRUE(board.nav.isWalkable(hit->position));
    }
}

TEST(NavMeshTest, ChangesAreBuiltOnTheNextQuery) {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    nav.addWalkableRect({0.0f, 0.0f}, {10.0f, 10.0f});
    EXPECT_EQ(NavMesh::calculatePath({2, 0, 5}, {8, 0, 5}).corners.size(), 2u);
    nav.addObstaclePolygon(rect({4.0f, 2.0f}, {6.0f, 8.0f}));
    NavMeshPath path = NavMesh::calculatePath({2, 0, 5}, {8, 0, 5});
    EXPECT_GT(path.corners.size(), 2u);
    EXPECT_GT(closestApproach(path.corners, rect({4.0f, 2.0f}, {6.0f, 8.0f})), 0.3f);
    EXPECT_EQ(flat(path.corners.back()), glm::vec2(8, 5));
}
