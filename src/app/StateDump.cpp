#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

namespace {
using Json = nlohmann::ordered_json;

Json gameManagerJson() {
    const GameManager& g = GameManager::Instance();
    Json j;
    j["GameInitialized"] = g.GameInitialized;
    j["FirstLaunch"] = g.FirstLaunch;
    j["CurrentLevel"] = g.CurrentLevel;
    j["CurrentPlayer"] = g.CurrentPlayer;
    j["Objectives"] = g.Objectives;
    j["NextSceneToLoad"] = static_cast<int>(g.NextSceneToLoad);
    j["CurrentGameState"] = static_cast<int>(g.CurrentGameState);
    j["Mute"] = g.Mute;
    j["ContinuesGame"] = g.ContinuesGame;
    j["ResultPending"] = g.ResultPending;
    j["ShowIngameAd"] = g.ShowIngameAd;
    j["SelectedCar"] = g.SelectedCar;
    j["SessionStartScene"] = static_cast<int>(g.SessionStartScene);
    j["CurrentGameMode"] = static_cast<int>(g.CurrentGameMode);
    j["IsSFXControllerAvailable"] = g.IsSFXControllerAvailable();
    return j;
}
}  // namespace

std::string StateDump::build(Engine& engine) {
    Json j;
    j["frame"] = engine.timeState().frameCount;
    j["gameSeconds"] = engine.timeState().time;
    j["scene"] = {{"name", engine.scenes().activeSceneName()}, {"index", engine.scenes().activeSceneIndex()}};
    if (SaveData::Instance) {
        j["saveData"] = Json::parse(JsonRecord::write(*SaveData::Instance));
    } else {
        j["saveData"] = nullptr;
    }
    j["gameManager"] = gameManagerJson();
    Json log = Json::array();
    for (auto& line : Log::recent()) log.push_back({{"level", Log::levelName(line.level)}, {"text", line.text}});
    j["log"] = std::move(log);
    return j.dump(2) + "\n";
}

bool StateDump::write(Engine& engine, const std::string& path) {
    if (!FileSystem::writeAtomic(path, build(engine))) {
        Log::error("--dump: cannot write " + path);
        return false;
    }
    return true;
}
