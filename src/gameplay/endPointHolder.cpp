#include "gameplay/endPointHolder.h"

#include "gameplay/planeController.h"
#include "platform/physics/Collider.h"

void endPointHolder::start() {
    OffMyParticle();
}

planeController* endPointHolder::ownVehicle(Collider& other) const {
    GameObject& o = other.gameObject();
    if (!o.compareTag("Player")) return nullptr;
    auto* vehicle = o.getComponent<planeController>();
    return vehicle && vehicle->planecolor == endpointcolor ? vehicle : nullptr;
}

void endPointHolder::onTriggerEnter(Collider& other) {
    auto* vehicle = ownVehicle(other);
    if (vehicle && vehicle->Arrived) gameObject().tag = "Untagged";
}

void endPointHolder::onTriggerStay(Collider& other) {
    auto* vehicle = ownVehicle(other);
    if (!vehicle) return;
    ONMyParticle();
    if (vehicle->Arrived) gameObject().tag = "Untagged";
}

void endPointHolder::onTriggerExit(Collider& other) {
    if (!ownVehicle(other)) return;
    OffMyParticle();
    gameObject().tag = "endpoints";
}

void endPointHolder::OffMyParticle() {
    if (MyParticle) MyParticle->setActive(false);
}

void endPointHolder::ONMyParticle() {
    if (MyParticle) MyParticle->setActive(true);
}
