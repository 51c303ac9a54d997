// One frame of play (fixed steps, input, drawing checks, driving, contacts) with four vehicles driving
// their routes, and the heap allocations such a frame makes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"

#include "AllocationCount.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Four cars in four lanes, spots out of their way so the level never ends while they drive.
LevelSpec fourLanes() {
    LevelSpec s;
    s.name = "FourLanes";
    const planecolors colours[] = {planecolors::blue, planecolors::green, planecolors::yellow,
                                   planecolors::red};
    for (int i = 0; i < 4; ++i) {
        VehicleSpec v;
        v.name = std::string("Car") + std::to_string(i);
        v.colour = colours[i];
        v.start = {-7.5f + 5.0f * i, 0, -11};
        v.nextNodeDiffr = 1.0f;
        s.vehicles.push_back(v);
        s.spots.push_back({colours[i], {-9.0f + 6.0f * i, 0, 14}, 0});
    }
    s.coins = {{-7.5f, 0, 0}, {2.5f, 0, 4}};
    return s;
}

struct PlayRig {
    std::unique_ptr<Engine> run = FreshRun::start(
        {.dataDir = (std::filesystem::temp_directory_path() / "waymark-bench-play").string()});
    Engine& engine = *run;
    PlayRig() {
        FreshRun::openPlayScene(engine, {fourLanes()});
        tick(2);
        for (int i = 0; i < 4; ++i) drawLane(-7.5f + 5.0f * i);
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
    glm::vec2 pixel(glm::vec3 p) { return glm::vec2(Camera::main()->worldToScreenPoint(p)); }
    void drawLane(float x) {
        Input::simulatePointerDown(pixel({x, LevelBuilder::kPadHeight, -11}));
        tick(1);
        for (float z = -10; z <= 10; z += 1.0f) {
            Input::simulatePointerMove(pixel({x, 0, z}));
            tick(1);
        }
        Input::simulatePointerUp(pixel({x, 0, 10}));
        tick(1);
    }
    // Sends everyone home with their routes and off again, as a finished drawing does.
    void restart() {
        auto* manager = levelManagers::Instance();
        manager->Planes.front()->getComponent<pathcreator>()->startAllPlanesToogather();
    }
    bool anyMoving() {
        for (auto& v : levelManagers::Instance()->Planes) {
            if (v->getComponent<pathfollowScript>()->moving) return true;
        }
        return false;
    }
};

void BM_FrameFourVehiclesDriving(benchmark::State& state) {
    PlayRig rig;
    rig.restart();
    rig.tick(3);
    long frames = 0;
    long allocated = 0;
    for (auto _ : state) {
        if (!rig.anyMoving()) {
            state.PauseTiming();
            rig.restart();
            rig.tick(3);  // past the start of the run, whose moves home are not the steady state
            state.ResumeTiming();
        }
        long long before = AllocationCount::now();
        rig.engine.tick(kFrame);
        allocated += AllocationCount::now() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocated) / double(frames) : 0.0;
}
BENCHMARK(BM_FrameFourVehiclesDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
