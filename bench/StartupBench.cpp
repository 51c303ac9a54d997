// Start-up and level loads as a player meets them.
// - BM_ProcessStartToFirstFrame: the waymark program started as a new process, headless (and in a
//   window when there is a display), running one frame and exiting: the wall time of the whole process
//   and its peak resident memory.
// - BM_FirstLevelLoad / BM_LevelReload: the play scene built with level 1, and the same scene loaded
//   again (a retry after a win, the next level), in a running engine.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "content/LevelCatalog.h"
#include "content/PlayScene.h"
#include "platform/core/Engine.h"

extern char** environ;

namespace {

// The waymark program beside this benchmark: build/<type>/waymark.
std::string programPath() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "waymark").string();
}

void startProcess(benchmark::State& state, bool windowed) {
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: the windowed start-up needs one (xvfb-run -a)");
        return;
    }
    const std::string program = programPath();
    const auto dir = std::filesystem::temp_directory_path() / "waymark-bench-startup";
    std::filesystem::remove_all(dir);
    std::vector<std::string> args = {program, "--data-dir", dir.string(), "--seconds", "0.0167"};
    if (!windowed) args.push_back("--headless");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    long maxRssKib = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not exit with status 0");
            return;
        }
        maxRssKib = std::max(maxRssKib, usage.ru_maxrss);
    }
    state.counters["rss_mib"] = double(maxRssKib) / 1024.0;
}

void BM_ProcessStartToFirstFrameHeadless(benchmark::State& state) {
    startProcess(state, false);
}
BENCHMARK(BM_ProcessStartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessStartToFirstFrameWindowed(benchmark::State& state) {
    startProcess(state, true);
}
BENCHMARK(BM_ProcessStartToFirstFrameWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<LevelSpec>& levels() {
    static const std::vector<LevelSpec> all = LevelCatalog::loadAll().levels;
    return all;
}

void BM_FirstLevelLoad(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "waymark-bench-level-load";
    for (auto _ : state) {
        state.PauseTiming();
        auto run = FreshRun::start({.dataDir = dir.string()});
        state.ResumeTiming();
        FreshRun::openPlayScene(*run, levels());
        run->tick(GameApp::kFrameSeconds);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLevelLoad)->Unit(benchmark::kMillisecond);

void BM_LevelReload(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "waymark-bench-level-reload";
    auto run = FreshRun::start({.dataDir = dir.string()});
    FreshRun::openPlayScene(*run, levels());
    run->tick(GameApp::kFrameSeconds);
    for (auto _ : state) {
        run->scenes().loadScene(PlayScene::kName);
        run->scenes().switchNow();
        run->tick(GameApp::kFrameSeconds);
    }
}
BENCHMARK(BM_LevelReload)->Unit(benchmark::kMillisecond);

}  // namespace
