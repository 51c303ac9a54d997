// Frames of real levels, played headless through their whole reference solutions as `--autoplay`
// plays them: the routes drawn, every vehicle driving, pickups, arrivals and the win. After the first
// second of each level (its load and first frames) every frame is timed and its heap allocations
// counted; the figures are the median, the 99th percentile and the worst frame. allocs_per_frame counts
// the allocations of every thread while the frame runs (the save writer's too), own_allocs_per_frame
// only those of the frame's own thread. The frame that loads the next level after the win is a level
// load, not a frame of this one: it is reported apart (reload_us, the slowest), as BM_LevelReload times
// it. worst_cpu_us is the slowest frame in this thread's CPU time, which the waits of a machine busy
// with other work do not inflate. WAYMARK_ALLOC_TRACE=FILE writes where the counted allocations came
// from (AllocationTrace).

#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "AllocationCount.h"
#include "AllocationTrace.h"
#include "app/AutoPlayer.h"
#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "content/LevelCatalog.h"
#include "platform/core/Engine.h"
#include "state/SaveLoadManager.h"

namespace {

constexpr double kSettleSeconds = 1.0;

// This thread's own CPU time: what a frame costs without the waits of a machine busy with others.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_RealLevelFrames(benchmark::State& state) {
    const int level = int(state.range(0));
    auto catalog = LevelCatalog::loadAll();
    if (catalog.error) {
        state.SkipWithError(catalog.error->c_str());
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "waymark-bench-real-level";
    std::vector<double> micros, cpuMicros, reloads;
    long long allocations = 0, ownAllocations = 0;
    int won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = FreshRun::start({.dataDir = dir.string(), .savedLevel = level - 1});
        Engine& engine = *run;
        SaveLoadManager::SaveInBackground(true);  // as the program saves: off the frame
        FreshRun::openPlayScene(engine, catalog.levels);
        std::FILE* quiet = std::fopen("/dev/null", "w");
        AutoPlayer player(catalog.levels, level, level, quiet);
        state.ResumeTiming();
        double played = 0.0;
        while (player.beforeFrame(GameApp::kFrameSeconds)) {
            const int loads = engine.scenes().loadCount();
            const long long before = AllocationCount::now();
            const long long ownBefore = AllocationCount::onThisThread();
            const double cpuStart = threadCpuMicros();
            const bool traced = played + GameApp::kFrameSeconds > kSettleSeconds;
            if (traced) AllocationTrace::open();
            auto start = std::chrono::steady_clock::now();
            engine.tick(GameApp::kFrameSeconds);
            auto end = std::chrono::steady_clock::now();
            const double cpu = threadCpuMicros() - cpuStart;
            // Read before this loop's own lists grow: their allocations are not the frame's.
            const long long made = AllocationCount::now() - before;
            const long long madeHere = AllocationCount::onThisThread() - ownBefore;
            played += GameApp::kFrameSeconds;
            if (traced) AllocationTrace::close(engine.scenes().loadCount() == loads);
            if (played <= kSettleSeconds) continue;
            if (engine.scenes().loadCount() != loads) {
                // The win's last frame loads the next level: a level load, timed on its own.
                reloads.push_back(std::chrono::duration<double, std::micro>(end - start).count());
                continue;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            cpuMicros.push_back(cpu);
            allocations += made;
            ownAllocations += madeHere;
        }
        state.PauseTiming();
        SaveLoadManager::FinishSaving();
        for (auto& r : player.results()) won += r.won;
        run.reset();
        std::fclose(quiet);
        state.ResumeTiming();
    }
    AllocationTrace::write();
    std::sort(micros.begin(), micros.end());
    auto at = [&](double share) {
        return micros.empty()
                   ? 0.0
                   : micros[std::min(micros.size() - 1, std::size_t(share * double(micros.size())))];
    };
    state.counters["frames"] = double(micros.size()) / double(state.iterations());
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["worst_us"] = micros.empty() ? 0.0 : micros.back();
    state.counters["worst_cpu_us"] =
        cpuMicros.empty() ? 0.0 : *std::max_element(cpuMicros.begin(), cpuMicros.end());
    state.counters["allocs_per_frame"] = micros.empty() ? 0.0 : double(allocations) / double(micros.size());
    state.counters["own_allocs_per_frame"] =
        micros.empty() ? 0.0 : double(ownAllocations) / double(micros.size());
    state.counters["reload_us"] = reloads.empty() ? 0.0 : *std::max_element(reloads.begin(), reloads.end());
    state.counters["won"] = double(won) / double(state.iterations());
}
BENCHMARK(BM_RealLevelFrames)->Arg(22)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
