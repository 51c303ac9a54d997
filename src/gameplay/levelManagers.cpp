/*
 * Runs a level from its creation to its win. On awake it instantiates one template and copies that
 * level's vehicle lists, which the win check and both resets then work on. Arrivals and departures
 * change planesArrived and start a delayed check; once the count equals the number of counted
 * vehicles, a chain of routines waits and passes the level to gameHander. pathcreator shares the
 * count and zeroes it when a run begins.
 */
#include "gameplay/levelManagers.h"

#include "gameplay/LevelManageeach.h"
#include "gameplay/VehicleParts.h"
#include "kit/GDK_SoundController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"

levelManagers* levelManagers::Instance() {
    return sceneInstance<levelManagers>(true);
}

Ref<levelManagers>& levelManagers::instance() {
    return sceneInstanceRef<levelManagers>();
}

void levelManagers::awake() {
    Playlevel();
}

void levelManagers::fixedUpdate() {
    Time::setTargetFrameRate(kTargetFrameRate);
}

void levelManagers::Playlevel() {
    int index;
    if (debugLevel) {
        index = levelnum;
    } else {
        // Past the last level (all won) the last one is played again; saved with the next save.
        if (Progress::record().LevelUnlocked >= kLevelCount) Progress::playLevelUnsaved(kLevelCount - 1);
        index = Progress::record().LevelUnlocked;
    }
    if (index < 0 || index >= static_cast<int>(Levels.size())) {
        // A bad index (a negative one in an edited record, or too few templates) must not end the game.
        Log::error("Playlevel(): no level template at index " + std::to_string(index) + " (the scene has " +
                   std::to_string(Levels.size()) + ")");
        if (Levels.empty()) return;
        // Clamped to the nearest end: with 10 templates, index -1 plays template 0 and index 12
        // plays template 9.
        index = index < 0 ? 0 : static_cast<int>(Levels.size()) - 1;
    }
    GameObject& level = instantiate(Levels[index], glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Currentlevel = &level;
    auto* each = level.getComponentInChildren<LevelManageeach>(true);
    if (!each) {
        Log::error("Playlevel(): the level template '" + Levels[index].name() + "' has no LevelManageeach");
        return;
    }
    Planes = each->Planes;
    totalStars = static_cast<int>(each->Stars.size());
    LevelTutorial = each->Tutorial;
    HelpingCars = each->HelpingCars;
}

void levelManagers::PlaneArrivedIncrease() {
    ++planesArrived;
    startCompletionCheck();
}

void levelManagers::PlaneArrivedecrease() {
    --planesArrived;
    startCompletionCheck();
}

// Checks are not cancelled or merged: each reads the count as it stands when its own wait ends. A
// vehicle that arrives at 0.0 s and leaves at 0.1 s is already off the count when the first check
// looks at 0.2 s.
void levelManagers::startCompletionCheck() {
    startRoutine(callForCheckLevelComplete());
}

Routine levelManagers::callForCheckLevelComplete() {
    co_await seconds(kSettleSeconds);
    checkLevelComplete();
}

void levelManagers::checkLevelComplete() {
    // Only Planes are counted; helping vehicles have no say in the win.
    if (planesArrived != static_cast<int>(Planes.size())) return;
    gameHander* flow = gameHander::Instance();
    // Runs for each check that finds the level whole; the flag below guards just the trace and the
    // hand-over.
    if (flow) flow->win();
    // Two last arrivals within 0.2 s both find the level whole; the hand-over starts once.
    if (completionStarted_) return;
    completionStarted_ = true;
    Trace::event("level.won", {{"level", Currentlevel ? std::string_view(Currentlevel->name) : ""},
                               {"vehicles", std::int64_t(planesArrived)}});
    startRoutine(gamecarsStartTo());
}

Routine levelManagers::gamecarsStartTo() {
    co_await seconds(kHandOverSeconds);
    startRoutine(gameCompleteCall());
}

Routine levelManagers::gameCompleteCall() {
    co_await seconds(0.0f);  // resumes in a later frame
    gameHander* flow = gameHander::Instance();
    if (!flow) co_return;
    // The result screen fires its confetti by the counted vehicles; the surprise box shows the level's own.
    Ref<GameObject> confetti;
    if (Currentlevel) {
        if (auto* each = Currentlevel->getComponentInChildren<LevelManageeach>(true))
            confetti = each->particle;
    }
    // The result gets its vehicle count and confetti before GameCompleted() is called; confetti
    // stays empty when the level or its LevelManageeach is absent.
    flow->result.setLevel(static_cast<int>(Planes.size()), confetti);
    flow->GameCompleted();
}

// The full retry: routes are erased too. planesArrived is left alone here, since the next run
// zeroes it as it sets off.
void levelManagers::ResetAllPlanes() {
    if (gameHander* flow = gameHander::Instance()) flow->callbackkeys();
    ++GameManager::Instance().ShowIngameAd;
    ButtonPressed();
    // A helping car's volumes keep their mode.
    for (auto& v : Planes) {
        if (v) VehicleParts(*v).eraseRouteAndSendHome(VehicleParts::RetryVolumes::Mesh);
    }
    for (auto& v : HelpingCars) {
        if (v) VehicleParts(*v).eraseRouteAndSendHome(VehicleParts::RetryVolumes::Keep);
    }
}

// Routes survive this one: pathcreator calls it as a new route begins and then erases just its
// own, so the other vehicles can drive theirs again.
void levelManagers::ResetAllPlanesPositions() {
    if (gameHander* flow = gameHander::Instance()) flow->callbackkeys();
    for (auto& v : Planes) {
        if (v) VehicleParts(*v).sendHome();
    }
    for (auto& v : HelpingCars) {
        if (v) VehicleParts(*v).sendHome();
    }
}

void levelManagers::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}
