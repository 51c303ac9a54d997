// Navigation on a 40 x 60 board with a dozen obstacles: baking the grid, planning paths of several
// kinds, and a frame of eight agents driving.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

namespace {

void buildBoard(NavMesh& nav) {
    nav.clear();
    nav.cellSize = 0.25f;
    nav.agentRadius = 0.6f;
    nav.addWalkableRect({-20.0f, -30.0f}, {20.0f, 30.0f});
    // Rows of parked blocks, two long walls with a gap, and turned hurdles.
    for (int i = 0; i < 4; ++i) {
        float x = -15.0f + 10.0f * float(i);
        nav.addObstacle(Bounds::fromMinMax({x - 2.0f, 0.0f, 14.0f}, {x + 2.0f, 2.0f, 18.0f}));
    }
    nav.addObstacle(Bounds::fromMinMax({-20.0f, 0.0f, 4.0f}, {6.0f, 1.0f, 5.0f}));
    nav.addObstacle(Bounds::fromMinMax({-6.0f, 0.0f, -6.0f}, {20.0f, 1.0f, -5.0f}));
    const glm::vec2 hurdles[] = {{-12, -15}, {-4, -20}, {4, -14}, {12, -22}, {-10, 22}, {10, 24}};
    for (int i = 0; i < 6; ++i) nav.addObstacleBox(hurdles[i], {2.0f, 0.3f}, 30.0f * float(i));
    nav.build();
}

void BM_BuildBoard(benchmark::State& state) {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    for (auto _ : state) buildBoard(nav);
    state.counters["cells"] = double(nav.gridWidth() * nav.gridDepth());
    state.counters["walkable"] = double(nav.walkableCellCount());
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMillisecond);

void plan(benchmark::State& state, glm::vec3 from, glm::vec3 to) {
    Engine engine;
    NavMesh& nav = NavMesh::current();
    buildBoard(nav);
    NavMeshPath path;
    nav.findPath(from, to, path);  // warm the buffers
    for (auto _ : state) {
        nav.findPath(from, to, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = double(path.corners.size());
    state.counters["metres"] = double(path.length());
}

// From one corner to the other, through both walls' gaps and the rows of blocks.
void BM_PlanAcrossBoard(benchmark::State& state) {
    plan(state, {-18, 0, -28}, {18, 0, 28});
}
BENCHMARK(BM_PlanAcrossBoard)->Unit(benchmark::kMicrosecond);

// A typical route between two markers: a few metres round one hurdle.
void BM_PlanShortHop(benchmark::State& state) {
    plan(state, {-12, 0, -18}, {-12, 0, -12});
}
BENCHMARK(BM_PlanShortHop)->Unit(benchmark::kMicrosecond);

// The destination lies inside a block: the search ends at the nearest reachable point.
void BM_PlanIntoObstacle(benchmark::State& state) {
    plan(state, {-18, 0, -28}, {5, 0, 16});
}
BENCHMARK(BM_PlanIntoObstacle)->Unit(benchmark::kMicrosecond);

// One frame of eight agents driving between far points, re-planning whenever one arrives.
void BM_TickEightAgents(benchmark::State& state) {
    Engine engine;
    buildBoard(NavMesh::current());
    const glm::vec3 ends[2] = {{-18, 0, -28}, {18, 0, 28}};
    std::vector<NavMeshAgent*> agents;
    std::vector<int> heading;
    for (int i = 0; i < 8; ++i) {
        auto& o = GameObject::create("vehicle");
        o.transform().setPosition({-16.0f + 4.0f * float(i), 0.0f, -27.0f});
        auto& a = o.addComponent<NavMeshAgent>();
        a.speed = 8.0f;
        a.setDestination(ends[1]);
        agents.push_back(&a);
        heading.push_back(1);
    }
    int replans = 0;
    for (auto _ : state) {
        engine.tick(1.0f / 60.0f);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (agents[i]->hasPath()) continue;
            heading[i] = 1 - heading[i];
            agents[i]->setDestination(ends[heading[i]]);
            ++replans;
        }
    }
    state.counters["replans"] = double(replans);
}
BENCHMARK(BM_TickEightAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
