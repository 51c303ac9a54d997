// Saving and loading the progress file, as the game does after a won level and at the start of a run.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// A data folder of its own for one benchmark, removed afterwards.
class BenchFolder {
public:
    BenchFolder() : dir_(FileSystem::createTempDirectory("waymark-bench").value_or("")) {
        Application::setPersistentDataPath(dir_);
    }
    ~BenchFolder() {
        Application::setPersistentDataPath("");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};

void installProgress() {
    SaveData::Instance = std::make_shared<SaveData>(
        1234, 17, std::vector<bool>{true, true, false, true, false, false, false, false, false}, 3, 2, 0.44f,
        true, false);
}

void BM_SaveGame(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    installProgress();
    for (auto _ : state) SaveLoadManager::SaveGame();
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_LoadGame(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    installProgress();
    SaveLoadManager::SaveGame();
    for (auto _ : state) {
        SaveData::Instance = std::make_shared<SaveData>();
        SaveLoadManager::LoadGame();
    }
    if (SaveData::Instance->UserCoins != 1234) state.SkipWithError("the saved file did not load back");
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace
