// All 30 levels played headless with their reference solutions, as `waymark --autoplay` plays them;
// reports how many times faster than real time the game runs on one core. Saves go to the writer
// thread as the program sends them, and every one has landed before the clock stops.
// own_allocs_per_frame: the heap allocations of the frame's own thread in every frame after the first
// of each scene (the play scene's levels with their result, gift and ad screens, and whatever else the
// run opens), each counted frame ending in the scene it began in; allocating_frames: how many of
// those frames allocated at all. WAYMARK_ALLOC_TRACE=FILE writes where they came from (AllocationTrace).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "AllocationCount.h"
#include "AllocationTrace.h"
#include "app/AutoPlayer.h"
#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "content/LevelCatalog.h"
#include "platform/core/Engine.h"
#include "state/SaveLoadManager.h"

namespace {

void BM_AutoplayAllLevels(benchmark::State& state) {
    auto catalog = LevelCatalog::loadAll();
    if (catalog.error) {
        state.SkipWithError(catalog.error->c_str());
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "waymark-bench-autoplay";
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long long ownAllocations = 0, frames = 0, allocatingFrames = 0;
    int won = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            auto run = FreshRun::start({.dataDir = dir.string()});
            Engine& engine = *run;
            engine.setFramesDrawn(false);  // as in a headless run: nothing is drawn
            SaveLoadManager::SaveInBackground(true);
            FreshRun::openPlayScene(engine, catalog.levels);
            AutoPlayer player(catalog.levels, 1, LevelCatalog::kLevelCount, nullptr);
            int seenLoads = -1;  // the scene loads counted when the last frame began
            while (player.beforeFrame(GameApp::kFrameSeconds)) {
                const int loads = engine.scenes().loadCount();
                // The first frame of a scene starts what it starts (and the one that loads is a load).
                const bool counted = loads == seenLoads;
                seenLoads = loads;
                const long long before = AllocationCount::onThisThread();
                if (counted) AllocationTrace::open();
                engine.tick(GameApp::kFrameSeconds);
                const long long made = AllocationCount::onThisThread() - before;
                const bool stayed = engine.scenes().loadCount() == loads;
                if (counted) AllocationTrace::close(stayed);
                if (!counted || !stayed) continue;
                ++frames;
                ownAllocations += made;
                allocatingFrames += made > 0;
            }
            SaveLoadManager::FinishSaving();
            gameSeconds += engine.timeState().unscaledTime;
            for (auto& r : player.results()) won += r.won;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    AllocationTrace::write();
    state.counters["game_seconds"] = gameSeconds / double(state.iterations());
    state.counters["own_allocs_per_frame"] = frames ? double(ownAllocations) / double(frames) : 0.0;
    state.counters["allocating_frames"] = double(allocatingFrames) / double(state.iterations());
    state.counters["levels_won"] = double(won) / double(state.iterations());
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace
