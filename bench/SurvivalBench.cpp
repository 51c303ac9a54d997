// The survival mode's two costs between levels, with the level maker the program registers.
// - BM_SurvivalNextLevelMade: the next level of a run made, as on the frame after a win (the result
//   screen shows; the player has not pressed NEXT yet).
// - BM_SurvivalNextLevelLoad: NEXT: the survival scene built again on the level made already, and its
//   first frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "content/LevelCatalog.h"
#include "content/SurvivalLevels.h"
#include "content/SurvivalScene.h"
#include "platform/core/Engine.h"
#include "state/SurvivalRun.h"

namespace {

const std::vector<LevelSpec>& levels() {
    static const std::vector<LevelSpec> all = LevelCatalog::loadAll().levels;
    return all;
}

std::unique_ptr<Engine> survivalRun(const char* folder) {
    auto run = FreshRun::start({.dataDir = (std::filesystem::temp_directory_path() / folder).string()});
    SurvivalLevels::setMaker(GameApp::survivalLevelMaker());
    FreshRun::openGameScenes(*run, levels());
    SurvivalRun::current().begin(SurvivalRun::Kind::Endless);
    run->scenes().loadScene(SurvivalScene::kName);
    run->scenes().switchNow();
    run->tick(GameApp::kFrameSeconds);
    return run;
}

void BM_SurvivalNextLevelMade(benchmark::State& state) {
    auto run = survivalRun("waymark-bench-survival-made");
    const SurvivalRun& survival = SurvivalRun::current();
    std::uint64_t level = 1;
    for (auto _ : state) {
        SurvivalLevels::prepare(survival.levelSeed(static_cast<int>(level)),
                                1 + static_cast<int>(level % 10));
        ++level;
    }
}
BENCHMARK(BM_SurvivalNextLevelMade)->Unit(benchmark::kMicrosecond);

void BM_SurvivalNextLevelLoad(benchmark::State& state) {
    auto run = survivalRun("waymark-bench-survival-load");
    for (auto _ : state) {
        run->scenes().loadScene(SurvivalScene::kName);
        run->scenes().switchNow();
        run->tick(GameApp::kFrameSeconds);
    }
}
BENCHMARK(BM_SurvivalNextLevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
