/*
 * Turns a vehicle's trigger contacts into pickups, crashes and arrivals. onTriggerEnter sorts each
 * contact by the other object's tag; a crash or a hurdle leaves the vehicle to physics and starts
 * a routine that waits, resets the route and puts the pickups and hurdles back. Those resets rely
 * on the lists that start() fills, so it must run first. Arrivals change the shared
 * levelManagers::planesArrived, and Arrived_ keeps each enter and exit pair to one step up and one
 * step down.
 */
#include "gameplay/planeController.h"

#include <algorithm>

#include "gameplay/BoardHint.h"
#include "gameplay/Tags.h"
#include "gameplay/VehicleParts.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/physics/Collider.h"
#include "rewards/SurvivalRunScreen.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

namespace {
// Reads the player's setting at each contact, so a change applies at once; SaveData::Instance must
// be set before the first crash.
void vibrateIfAllowed() {
    if (SaveData::Instance->vibration) Device::vibrate();
}
}  // namespace

// Coins and golden keys share one list, so resetCoins() brings both back. The lists are taken
// once: a pickup added to the board later would not be restored.
void planeController::start() {
    for (GameObject* o : GameObject::findObjectsWithTag(Tags::coins)) coins.push_back(o);
    for (GameObject* o : GameObject::findObjectsWithTag(Tags::goldkey)) coins.push_back(o);
    for (GameObject* o : GameObject::findObjectsWithTag(Tags::Editablehurdle)) EditableHurdles.push_back(o);
    getPosAndRot();
}

// Appends to both pose lists without clearing them, and resetHurdles() matches them to the hurdles
// by index. It therefore belongs in start(), before anything has moved a hurdle.
void planeController::getPosAndRot() {
    for (auto& h : EditableHurdles) {
        if (!h) continue;
        EditableHurdlesPos.push_back(h->transform().position());
        EditableHurdlesRot.push_back(h->transform().eulerAngles());
    }
}

void planeController::resetHurdles() {
    for (std::size_t i = 0; i < EditableHurdles.size() && i < EditableHurdlesPos.size(); ++i) {
        GameObject* h = EditableHurdles[i].get();
        if (!h) continue;
        h->transform().setPosition(EditableHurdlesPos[i]);
        h->transform().setEulerAngles(EditableHurdlesRot[i]);
        // A hurdle that was knocked still carries its speed and spin; without zeroing both it
        // would drift away from the restored pose.
        if (auto* body = h->getComponent<Rigidbody>()) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
    }
}

void planeController::resetCoins() {
    for (auto& c : coins) {
        if (!c) continue;
        // Picked up in this attempt: back on the board.
        if (!c->activeSelf() && c->compareTag(Tags::coins))
            Trace::event("coin.takenBack", {{"vehicle", gameObject().name}, {"coin", c->name}});
        c->setActive(true);
    }
    // With the coins back on the board, the total must start again from zero or the same coins
    // would count twice.
    if (gameHander* flow = gameHander::Instance()) flow->TotalcoinsCollected = 0;
    resetHurdles();
}

// The tag tests are separate, not a chain of else branches. Pickups are hidden even when there is
// no gameHander; only the counting is skipped then.
void planeController::onTriggerEnter(Collider& otherVolume) {
    GameObject& other = otherVolume.gameObject();
    gameHander* flow = gameHander::Instance();
    // A vehicle with two volumes meets a pickup twice in one step; the first meeting hides it.
    if (other.compareTag(Tags::coins) && other.activeInHierarchy()) {
        other.setActive(false);
        Trace::event("coin.picked", {{"vehicle", gameObject().name}, {"coin", other.name}});
        if (flow) flow->UpdateCoins();
    }
    if (other.compareTag(Tags::goldkey) && other.activeInHierarchy()) {
        other.setActive(false);
        Trace::event("key.picked", {{"vehicle", gameObject().name}, {"key", other.name}});
        if (flow) flow->UpdateKeys();
    }
    if (other.compareTag(Tags::Player)) crashInto(other);
    // Both sides are checked: only a vehicle tagged Player is thrown, so the same component on an
    // object with another tag passes through hurdles without effect.
    if ((other.compareTag(Tags::hurdle) || other.compareTag(Tags::Editablehurdle)) &&
        gameObject().compareTag(Tags::Player)) {
        hitHurdle(other);
    }
    if (other.compareTag(Tags::endpoints)) arriveAt(other);
}

void planeController::crashInto(GameObject& other) {
    Trace::event(
        "vehicle.crashed",
        {{"vehicle", gameObject().name}, {"other", other.name}, {"position", transform().position()}});
    vibrateIfAllowed();
    // The effects appear at the point of the other vehicle's mesh bounds closest to its own
    // position, or at that position when it has no mesh volume.
    Collider* volume = other.getComponent<MeshCollider>();
    const glm::vec3 at =
        volume ? volume->closestPointOnBounds(other.transform().position()) : other.transform().position();
    if (gameHander* flow = gameHander::Instance()) {
        flow->crashSounds.showForSeconds(kCrashSoundSeconds);
        flow->crashSparks.showForSeconds(kCrashSparksSeconds, at);
    }
    if (BoardHint* hint = BoardHint::Instance()) hint->crashed(at);
    if (SurvivalRunScreen* run = SurvivalRunScreen::Instance()) run->vehicleMishap();
    VehicleParts me(gameObject());
    VehicleParts them(other);
    // Nothing reads these switches before the next physics step, so one vehicle after the other is
    // the same as step by step for both.
    me.handToPhysics();
    them.handToPhysics();
    // The two pushes use different frames: this vehicle goes along the world's forward axis, the
    // other backwards along its own. Each is a single impulse of PowerForce2, 2 by default.
    if (me.body) me.body->addForce(MathUtil::kForward * PowerForce2, ForceMode::Impulse);
    if (them.body) them.body->addRelativeForce(-MathUtil::kForward * PowerForce2, ForceMode::Impulse);
    // Stays set for the whole wait; resetPlanes() clears it after kCrashResetSeconds.
    GameManager::Instance().ResultPending = true;
    startRoutine(resetPlanes(Ref<GameObject>(&other)));
}

void planeController::hitHurdle(GameObject& hurdle) {
    Trace::event("vehicle.thrown", {{"vehicle", gameObject().name}, {"hurdle", hurdle.name}});
    vibrateIfAllowed();
    Log::info("stop!");
    VehicleParts me(gameObject());
    me.handToPhysics();
    // No longer a trigger, the hurdle's volume is solid to physics instead of only reporting
    // overlaps.
    if (auto* volume = hurdle.getComponent<MeshCollider>()) volume->isTrigger = false;
    // With the defaults this is 0.5 * 35 = 17.5, along the world's forward axis whatever way the
    // vehicle faces.
    if (me.body) me.body->addForce(MathUtil::kForward * (kHurdleForceShare * PowerForce), ForceMode::Impulse);
    startRoutine(AfterHurdle());
    if (gameHander* flow = gameHander::Instance()) {
        flow->hurdleSounds.showForSeconds(kHurdleSoundSeconds);
    }
    if (BoardHint* hint = BoardHint::Instance()) hint->hitHurdle(gameObject());
    if (SurvivalRunScreen* run = SurvivalRunScreen::Instance()) run->vehicleMishap();
}

// Compares object addresses, so two vehicles with the same name stay distinct. Without a level
// manager no vehicle is counted.
bool planeController::isCounted() const {
    levelManagers* manager = levelManagers::Instance();
    if (!manager) return false;
    return std::any_of(manager->Planes.begin(), manager->Planes.end(),
                       [this](const Ref<GameObject>& v) { return v.get() == &gameObject(); });
}

void planeController::arriveAt(GameObject& spot) {
    auto* holder = spot.getComponent<endPointHolder>();
    if (!holder || holder->endpointcolor != planecolor) return;
    // Counted once: a second volume of the same vehicle entering the same spot adds nothing.
    if (Arrived_) return;
    levelManagers* manager = levelManagers::Instance();
    // A helping vehicle on a spot of its colour must not stand in for a counted one.
    if (manager && isCounted()) {
        // The count goes up before the check starts, so the check can see this arrival. An
        // uncounted vehicle skips this step but is still marked as arrived and gets the sound.
        ++manager->planesArrived;
        manager->startCompletionCheck();
    }
    Arrived_ = true;
    Trace::event("vehicle.arrived",
                 {{"vehicle", gameObject().name}, {"spot", spot.name}, {"counted", isCounted()}});
    if (gameHander* flow = gameHander::Instance()) {
        flow->arrivalSounds.showForSeconds(kArrivalSoundSeconds);
    }
}

// Mirrors arriveAt() with the same colour test, so crossing another colour's spot changes nothing.
// With two vehicles counted, one leaving takes planesArrived from 2 to 1, and the completion check
// is started again for the new count.
void planeController::onTriggerExit(Collider& otherVolume) {
    GameObject& spot = otherVolume.gameObject();
    auto* holder = spot.getComponent<endPointHolder>();
    if (!holder || holder->endpointcolor != planecolor) return;
    // Only a vehicle that was counted is uncounted, whichever of the spot's and the vehicle's exit
    // handlers runs first (the spot's restores its "endpoints" tag).
    if (!Arrived_) return;
    pathCreator = nullptr;
    Arrived_ = false;
    Trace::event("vehicle.departed", {{"vehicle", gameObject().name}, {"spot", spot.name}});
    if (levelManagers* manager = levelManagers::Instance(); manager && isCounted()) {
        --manager->planesArrived;
        manager->startCompletionCheck();
        if (manager->plansArrived) manager->plansArrived->text = std::to_string(manager->planesArrived);
    }
}

// The opponent is held through a Ref because it may be gone after the wait; this vehicle is then
// reset alone.
Routine planeController::resetPlanes(Ref<GameObject> Opponent) {
    if (gameHander* flow = gameHander::Instance()) flow->callbackkeys();
    co_await seconds(kCrashResetSeconds);
    if (auto* mine = getComponent<pathcreator>()) mine->ResetMeNew();
    if (Opponent) {
        if (auto* theirs = Opponent->getComponent<pathcreator>()) theirs->ResetMeNew();
    }
    // Contacts are reported through triggers, so the volumes must be triggers again before the
    // next attempt.
    VehicleParts(gameObject()).setVolumesTrigger(true);
    GameManager::Instance().ResultPending = false;
    resetCoins();
    resetHurdles();
}

// The parts are looked up after the wait, not kept across it. The vehicle is taken back from
// physics before its route is reset, so the order of these two calls matters.
Routine planeController::AfterHurdle() {
    co_await seconds(kHurdleResetSeconds);
    VehicleParts me(gameObject());
    me.takeBackFromPhysics();
    if (me.creator) me.creator->ResetMeNew();
    resetCoins();
}

// Leaves planesArrived alone. An exit that comes after this finds Arrived_ false and subtracts
// nothing, so whoever starts the run must set the count itself.
void planeController::resetArrival() {
    Arrived_ = false;
}
