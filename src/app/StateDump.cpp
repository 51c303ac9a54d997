/*
 * Gathers the state of a run into one JSON object and writes it to a file as indented text with a
 * closing newline. build() fills the object section by section: the helpers in the unnamed
 * namespace read the game's singletons and the engine, and the other dump classes supply sections
 * of their own. Where an object of the scene may be absent, a helper writes false, 0, an empty
 * string or an empty value instead, so its keys stay the same from scene to scene. write() runs
 * build() to the end before the file system is given the text.
 */
#include "app/StateDump.h"

#include "app/KitDump.h"
#include "app/MenuDump.h"
#include "app/RewardsDump.h"
#include "app/VisibleDump.h"

#include "content/LevelBuilder.h"
#include "content/SurvivalLevels.h"
#include "gameplay/BoardHint.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "kit/AccessPrefs.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestCard.h"
#include "platform/ads/StandInAdmob.h"
#include "platform/ads/StandInNimbo.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/JsonValue.h"
#include "platform/ui/UiScale.h"
#include "rewards/SurvivalRunScreen.h"
#include "rewards/gameHander.h"
#include "services/AdCallbackRelay.h"
#include "services/RewardDispatch.h"
#include "services/admanager.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SurvivalRun.h"

namespace {
JsonValue gameManagerJson() {
    const GameManager& g = GameManager::Instance();
    JsonValue j;
    j["GameInitialized"] = g.GameInitialized;
    j["FirstLaunch"] = g.FirstLaunch;
    j["CurrentLevel"] = g.CurrentLevel;
    j["CurrentPlayer"] = g.CurrentPlayer;
    j["Objectives"] = g.Objectives;
    // The enums here go out as their integer values, so reordering the members of one changes what
    // a reader of the dump sees.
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
JsonValue vec3(const glm::vec3& v) {
    return JsonValue::array({v.x, v.y, v.z});
}

// Each component is looked up by itself, and a missing one costs only its own fields: without a
// planeController the colour is empty and arrived is false, while the path fields are still
// filled. The caller sets counted, true for the manager's Planes and false for its HelpingCars.
JsonValue vehicleJson(GameObject& v, bool counted) {
    JsonValue j;
    j["name"] = v.name;
    auto* controller = v.getComponent<planeController>();
    auto* follower = v.getComponent<pathfollowScript>();
    auto* creator = v.getComponent<pathcreator>();
    j["colour"] = controller ? LevelBuilder::nameOf(controller->planecolor) : "";
    j["counted"] = counted;
    j["position"] = vec3(v.transform().position());
    j["heading"] = v.transform().eulerAngles().y;
    j["moving"] = follower && follower->moving;
    // This counts every entry of the list, while markerPositions below skips the null ones. Five
    // entries of which two are null give 5 here and three positions there.
    j["markers"] = follower ? follower->pointsToFollow2.size() : 0;
    j["currentNode"] = follower ? follower->CurrentNode : 0;
    j["drawing"] = creator && creator->canDraw;
    j["arrived"] = controller && controller->Arrived;
    // Kinematic while the game moves it; "physics" while thrown by a crash or a hurdle.
    auto* body = v.getComponent<Rigidbody>();
    j["physics"] = !body ? "none" : body->isKinematic() ? "kinematic" : "physics";
    JsonValue markers = JsonValue::array();
    if (follower) {
        for (const auto& m : follower->pointsToFollow2) {
            if (m) markers.push(vec3(m->transform().position()));
        }
    }
    j["markerPositions"] = std::move(markers);
    return j;
}

// Vehicles come out with the Planes first and the HelpingCars after them. Null slots are skipped,
// so a vehicle's place in the array need not be its index in the manager's list.
JsonValue playJson() {
    JsonValue j;
    gameHander* flow = gameHander::Instance();
    levelManagers* manager = levelManagers::Instance();
    j["GameStart"] = flow && flow->GameStart;
    j["gameComplete"] = flow && flow->gameComplete;
    // Taken from the save, whereas level below is the name of the object the manager holds. A 0
    // can also mean that there is no SaveData object.
    j["levelIndex"] = SaveData::Instance ? SaveData::Instance->LevelUnlocked : 0;
    j["level"] = manager && manager->Currentlevel ? manager->Currentlevel->name : "";
    j["planesArrived"] = manager ? manager->planesArrived : 0;
    j["TotalcoinsCollected"] = flow ? flow->TotalcoinsCollected : 0;
    j["totalkeyscollected"] = flow ? flow->totalkeyscollected : 0;
    JsonValue vehicles = JsonValue::array();
    if (manager) {
        for (auto& v : manager->Planes) {
            if (v) vehicles.push(vehicleJson(*v, true));
        }
        for (auto& v : manager->HelpingCars) {
            if (v) vehicles.push(vehicleJson(*v, false));
        }
    }
    j["vehicles"] = std::move(vehicles);
    // The board's marks showing, as the player reads them.
    JsonValue marks = JsonValue::array();
    if (BoardHint* hint = BoardHint::Instance()) {
        for (auto& mark : hint->marks) {
            // A hidden mark is left out, not flagged, so the length of the array is the number of
            // marks on show.
            if (!mark || !mark->showing()) continue;
            marks.push(JsonValue::object({{"kind", std::string(nameOf(mark->kind()))},
                                          {"headline", mark->headline ? mark->headline->text : ""},
                                          {"advice", mark->advice ? mark->advice->text : ""},
                                          {"position", vec3(mark->where())}}));
        }
    }
    j["marks"] = std::move(marks);
    return j;
}

JsonValue adsJson(Engine& engine) {
    JsonValue j;
    JsonValue paid = JsonValue::array();
    // The place in the array is the reward's index, from 0 to kCount - 1; readers depend on that
    // order.
    for (int i = 0; i < RewardDispatch::kCount; ++i) paid.push(RewardDispatch::paidCount(i));
    j["rewardsPaid"] = std::move(paid);
    auto* facade = admanager::instance();
    // With nothing pending, or no admanager, the value is left empty, so it cannot be mistaken for
    // a pending reward of 0.
    j["pendingReward"] =
        facade && facade->pendingReward() ? JsonValue(*facade->pendingReward()) : JsonValue();
    j["adShowing"] = AdTestCard::showing() != nullptr;
    auto* networks = engine.findSystem<AdNetworks>();
    j["admobBannersShowing"] = networks ? networks->admobStandIn().bannersShowing() : 0;
    j["nimboBannerShowing"] = networks && networks->nimboStandIn().bannerShowing();
    j["callbacksFired"] = networks ? networks->callbacksFired() : 0;
    // These two counts are static in the relay, so they are reported even when the engine has no
    // AdNetworks system, unlike callbacksFired above.
    j["callbacksDelivered"] = AdCallbackRelay::counts().delivered;
    j["callbacksDropped"] = AdCallbackRelay::counts().dropped;
    return j;
}

// The survival run, as its screen shows it, and what the preferences keep of the mode.
JsonValue survivalJson() {
    // The run's figures are written whether or not a run is being played, so they have to be read
    // together with the playing flag.
    const SurvivalRun& run = SurvivalRun::current();
    JsonValue j;
    j["playing"] = SurvivalRun::playing();
    j["kind"] = run.daily() ? "daily" : "endless";
    j["lives"] = run.lives();
    j["levelsWon"] = run.levelsWon();
    j["difficulty"] = run.difficulty();
    SurvivalRunScreen* screen = SurvivalRunScreen::Instance();
    // Asks about the level after the one on screen: with runLevel 4 it looks up the seed of level
    // 5. A daily run gives false, as does a scene without the survival screen.
    j["nextPrepared"] =
        screen && !run.daily() && SurvivalLevels::prepared(run.levelSeed(screen->runLevel + 1));
    j["runOver"] = screen && screen->RunOverPanel && screen->RunOverPanel->activeInHierarchy();
    j["bestRun"] = SurvivalRun::bestRun();
    j["date"] = SurvivalRun::today();
    j["dailyWonToday"] = SurvivalRun::dailyWonToday();
    return j;
}

}  // namespace

// VisibleDump searches Engine::current(), not the engine passed in here, so the two must be the
// same for the snapshot to describe a single game.
std::string StateDump::build(Engine& engine) {
    JsonValue j;
    j["frame"] = engine.timeState().frameCount;
    j["gameSeconds"] = engine.timeState().time;
    j["scene"] = JsonValue::object(
        {{"name", engine.scenes().activeSceneName()}, {"index", engine.scenes().activeSceneIndex()}});
    // As the save file writes it, so floats show their shortest form.
    j["saveData"] = SaveData::Instance ? JsonRecord::toJson(*SaveData::Instance) : JsonValue();
    j["gameManager"] = gameManagerJson();
    j["play"] = playJson();
    // The log is copied before the sections below are built, so a line logged while building those
    // does not appear in this dump.
    JsonValue log = JsonValue::array();
    for (auto& line : Log::recent())
        log.push(JsonValue::object({{"level", Log::levelName(line.level)}, {"text", line.text}}));
    j["log"] = std::move(log);
    j["ads"] = adsJson(engine);
    j["rewards"] = RewardsDump::json();
    j["kit"] = KitDump::json(engine);
    j["menu"] = MenuDump::json(engine);
    j["visible"] = VisibleDump::json();
    j["layout"] = VisibleDump::layout();
    // The two switches as the run shows them (stored, or given for this run on the command line).
    j["access"] = JsonValue::object({{"largeText", AccessPrefs::largeText()},
                                     {"reducedMotion", AccessPrefs::reducedMotion()},
                                     {"textScale", JsonValue::shortestFloat(UiScale::text())}});
    j["survival"] = survivalJson();
    return j.pretty() + "\n";
}

// The text is an argument of the write, so it is complete before the file is touched. The error is
// logged afterwards, and so is not part of the dump that failed.
bool StateDump::write(Engine& engine, const std::string& path) {
    if (!FileSystem::writeAtomic(path, build(engine))) {
        Log::error("--dump: cannot write " + path);
        return false;
    }
    return true;
}
