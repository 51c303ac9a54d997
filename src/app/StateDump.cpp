#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include "content/LevelBuilder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
#include "rewards/gameHander.h"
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
Json vec3(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json vehicleJson(GameObject& v, bool counted) {
    Json j;
    j["name"] = v.name;
    auto* controller = v.getComponent<planeController>();
    auto* follower = v.getComponent<pathfollowScript>();
    auto* creator = v.getComponent<pathcreator>();
    j["colour"] = controller ? LevelBuilder::nameOf(controller->planecolor) : "";
    j["counted"] = counted;
    j["position"] = vec3(v.transform().position());
    j["heading"] = v.transform().eulerAngles().y;
    j["moving"] = follower && follower->moving;
    j["markers"] = follower ? follower->pointsToFollow2.size() : 0;
    j["currentNode"] = follower ? follower->CurrentNode : 0;
    j["drawing"] = creator && creator->canDraw;
    j["arrived"] = controller && controller->Arrived;
    return j;
}

Json playJson() {
    Json j;
    gameHander* flow = gameHander::Instance();
    levelManagers* manager = levelManagers::Instance();
    j["GameStart"] = flow && flow->GameStart;
    j["gameComplete"] = flow && flow->gameComplete;
    j["levelIndex"] = SaveData::Instance ? SaveData::Instance->LevelUnlocked : 0;
    j["level"] = manager && manager->Currentlevel ? manager->Currentlevel->name : "";
    j["planesArrived"] = manager ? manager->planesArrived : 0;
    j["TotalcoinsCollected"] = flow ? flow->TotalcoinsCollected : 0;
    j["totalkeyscollected"] = flow ? flow->totalkeyscollected : 0;
    Json vehicles = Json::array();
    if (manager) {
        for (auto& v : manager->Planes) {
            if (v) vehicles.push_back(vehicleJson(*v, true));
        }
        for (auto& v : manager->HelpingCars) {
            if (v) vehicles.push_back(vehicleJson(*v, false));
        }
    }
    j["vehicles"] = std::move(vehicles);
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
    j["play"] = playJson();
    Json log = Json::array();
    for (auto& line : Log::recent())
        log.push_back({{"level", Log::levelName(line.level)}, {"text", line.text}});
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
