// Saving and loading the progress file, as the game does after a won level and at the start of a run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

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

// A file padded with unknown keys, as an editor or a hostile hand could make it: the load must stay about
// linear in the file (100,000 keys once took 27 s). Within the limits (900 keys) it loads; past them (the
// entry limit, then the size limit) it is refused, kept aside and replaced, so each round writes it anew.
void BM_LoadGameWithUnknownKeys(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    installProgress();
    SaveLoadManager::SaveGame();
    std::string text = FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("{}");
    std::string padding;
    for (int64_t i = 0; i < state.range(0); ++i) padding += "\"unknown" + std::to_string(i) + "\": 0, ";
    text.insert(1, padding);
    for (auto _ : state) {
        state.PauseTiming();
        FileSystem::writeAtomic(SaveLoadManager::GetFilePath(), text);
        SaveData::Instance = std::make_shared<SaveData>();
        state.ResumeTiming();
        SaveLoadManager::LoadGame();
    }
}
BENCHMARK(BM_LoadGameWithUnknownKeys)->Arg(900)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
