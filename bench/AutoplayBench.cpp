// All 30 levels played headless with their reference solutions, as `waymark --autoplay` plays them;
// reports how many times faster than real time the game runs on one core. Saves go to the writer
// thread as the program sends them, and every one has landed before the clock stops.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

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
            while (player.beforeFrame(GameApp::kFrameSeconds)) engine.tick(GameApp::kFrameSeconds);
            SaveLoadManager::FinishSaving();
            gameSeconds += engine.timeState().unscaledTime;
            for (auto& r : player.results()) won += r.won;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game_seconds"] = gameSeconds / double(state.iterations());
    state.counters["levels_won"] = double(won) / double(state.iterations());
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace
