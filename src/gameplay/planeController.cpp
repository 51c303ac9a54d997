#include "gameplay/planeController.h"

#include <algorithm>

#include "gameplay/VehicleParts.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

namespace {
void vibrateIfAllowed() {
    if (SaveData::Instance->vibration) Device::vibrate();
}
}  // namespace

void planeController::start() {
    for (GameObject* o : GameObject::findObjectsWithTag("coins")) coins.push_back(o);
    for (GameObject* o : GameObject::findObjectsWithTag("goldkey")) coins.push_back(o);
    for (GameObject* o : GameObject::findObjectsWithTag("Editablehurdle")) EditableHurdles.push_back(o);
    getPosAndRot();
}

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
        if (auto* body = h->getComponent<Rigidbody>()) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
    }
}

void planeController::showPickups() {
    for (auto& c : coins) {
        if (c) c->setActive(true);
    }
}

void planeController::resetCoins() {
    showPickups();
    if (gameHander* flow = gameHander::Instance()) flow->TotalcoinsCollected = 0;
    resetHurdles();
}

void planeController::onTriggerEnter(Collider& otherVolume) {
    GameObject& other = otherVolume.gameObject();
    gameHander* flow = gameHander::Instance();
    // A vehicle with two volumes meets a pickup twice in one step; the first meeting hides it.
    if (other.compareTag("coins") && other.activeInHierarchy()) {
        other.setActive(false);
        if (flow) flow->UpdateCoins();
    }
    if (other.compareTag("goldkey") && other.activeInHierarchy()) {
        other.setActive(false);
        if (flow) flow->UpdateKeys();
    }
    if (other.compareTag("Player")) crashInto(other);
    if ((other.compareTag("hurdle") || other.compareTag("Editablehurdle")) &&
        gameObject().compareTag("Player")) {
        hitHurdle(other);
    }
    if (other.compareTag("endpoints")) arriveAt(other);
}

void planeController::crashInto(GameObject& other) {
    vibrateIfAllowed();
    gameHander* flow = gameHander::Instance();
    if (flow) {
        instantiateForSeconds(flow->PlaneCrashWithPlane, 2.0f);
        Collider* volume = other.getComponent<MeshCollider>();
        glm::vec3 at = volume ? volume->closestPointOnBounds(other.transform().position())
                              : other.transform().position();
        instantiateForSeconds(flow->PlaneHitParticle, 4.0f, at);
    }
    VehicleParts me(gameObject());
    VehicleParts them(other);
    if (them.follower) them.follower->moving = false;
    if (me.follower) me.follower->moving = false;
    me.setKinematic(false);
    them.setKinematic(false);
    if (me.box) me.box->isTrigger = false;
    if (me.mesh) me.mesh->isTrigger = false;
    if (them.mesh) them.mesh->isTrigger = false;
    if (them.box) them.box->isTrigger = false;
    if (me.body) me.body->addForce(MathUtil::kForward * PowerForce2, ForceMode::Impulse);
    if (them.body) them.body->addRelativeForce(-MathUtil::kForward * PowerForce2, ForceMode::Impulse);
    GameManager::Instance().ResultPending = true;
    startRoutine(resetPlanes(Ref<GameObject>(&other)));
}

void planeController::hitHurdle(GameObject& hurdle) {
    vibrateIfAllowed();
    Log::info("stop!");
    VehicleParts me(gameObject());
    if (me.follower) me.follower->moving = false;
    me.setVolumesTrigger(false);
    me.setKinematic(false);
    if (auto* volume = hurdle.getComponent<MeshCollider>()) volume->isTrigger = false;
    if (me.body) me.body->addForce(MathUtil::kForward * (0.5f * PowerForce), ForceMode::Impulse);
    startRoutine(AfterHurdle());
    if (gameHander* flow = gameHander::Instance()) instantiateForSeconds(flow->HurdleHitSound, 1.0f);
}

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
    if (Arrived) return;
    levelManagers* manager = levelManagers::Instance();
    // A helping vehicle on a spot of its colour must not stand in for a counted one.
    if (manager && isCounted()) {
        ++manager->planesArrived;
        manager->startCompletionCheck();
    }
    Arrived = true;
    if (gameHander* flow = gameHander::Instance()) instantiateForSeconds(flow->PlaneReachDestination, 2.0f);
}

void planeController::onTriggerExit(Collider& otherVolume) {
    GameObject& spot = otherVolume.gameObject();
    auto* holder = spot.getComponent<endPointHolder>();
    if (!holder || holder->endpointcolor != planecolor) return;
    // Only a vehicle that was counted is uncounted, whichever of the spot's and the vehicle's exit
    // handlers runs first (the spot's restores its "endpoints" tag).
    if (!Arrived) return;
    pathCreator = nullptr;
    Arrived = false;
    if (levelManagers* manager = levelManagers::Instance(); manager && isCounted()) {
        --manager->planesArrived;
        manager->startCompletionCheck();
        if (manager->plansArrived) manager->plansArrived->text = std::to_string(manager->planesArrived);
    }
}

Routine planeController::resetPlanes(Ref<GameObject> Opponent) {
    if (gameHander* flow = gameHander::Instance()) flow->callbackkeys();
    co_await seconds(2.0f);
    if (auto* mine = getComponent<pathcreator>()) mine->ResetMeNew();
    if (Opponent) {
        if (auto* theirs = Opponent->getComponent<pathcreator>()) theirs->ResetMeNew();
    }
    VehicleParts(gameObject()).setVolumesTrigger(true);
    GameManager::Instance().ResultPending = false;
    resetCoins();
    resetHurdles();
}

Routine planeController::AfterHurdle() {
    co_await seconds(1.3f);
    VehicleParts me(gameObject());
    me.setKinematic(true);
    me.setVolumesTrigger(true);
    if (me.creator) me.creator->ResetMeNew();
    showPickups();
    if (gameHander* flow = gameHander::Instance()) flow->TotalcoinsCollected = 0;
    resetHurdles();
}
