/*
 * Keeps the GameManager and the sound probe together in one record of the current run context, so
 * a new run starts with neither. The manager is built at the first Instance() call, while the
 * probe can be set or asked without it.
 */
#include "state/GameManager.h"

#include <memory>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// The run's one GameManager and its sound probe.
struct RunGameManager {
    std::unique_ptr<GameManager> instance;
    std::function<bool()> sfxProbe;
};

RunGameManager& run() {
    return RunContext::current().get<RunGameManager>();
}

std::function<bool()>& sfxProbe() {
    return run().sfxProbe;
}

}  // namespace

GameManager& GameManager::Instance() {
    auto& instance = run().instance;
    if (!instance) instance.reset(new GameManager());  // the constructor is ours alone
    return *instance;
}

void GameManager::InitializeGame() {
    if (GameInitialized) return;
    // The fresh record comes first because LoadGame reads the file's fields over it in place; a
    // field absent from the file keeps its default.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    GameInitialized = true;
}

void GameManager::InitializeGC() {}

void GameManager::ObjectiveComplete() {
    // The count stops at 0, so extra completions cannot make it negative.
    if (Objectives > 0) --Objectives;
}

void GameManager::GameLoose(int /*reasonIndex*/) {
    if (CurrentGameState == GameState::GameLoose) {
        Log::warning("Game loose is being called multiple times !");
        return;
    }
    CurrentGameState = GameState::GameLoose;
}

void GameManager::SwitchPlayer(int /*index*/, bool /*active*/) {}

void GameManager::PauseTimer() {
    CurrentGameState = GameState::GamePaused;
}

void GameManager::ResumeTimer() {
    CurrentGameState = GameState::GameResumed;
}

bool GameManager::IsSFXControllerAvailable() const {
    // The first call fetches the stored function and the second pair of brackets runs it; calling
    // an unset std::function would throw, so it is tested first.
    return sfxProbe() && sfxProbe()();
}

void GameManager::setSFXControllerProbe(std::function<bool()> probe) {
    sfxProbe() = std::move(probe);
}
