/*
 * Follows one vehicle through the trigger callbacks, using the object's tag as the spot's state.
 * Entering or staying can take the spot out of use once the vehicle has arrived, and leaving puts
 * it back. ownVehicle() filters all three, so a vehicle of another colour changes neither light
 * nor tag.
 */
#include "gameplay/endPointHolder.h"

#include "gameplay/Tags.h"
#include "gameplay/planeController.h"
#include "platform/physics/Collider.h"

void endPointHolder::start() {
    OffMyParticle();
}

planeController* endPointHolder::ownVehicle(Collider& other) const {
    GameObject& o = other.gameObject();
    if (!o.compareTag(Tags::Player)) return nullptr;
    auto* vehicle = o.getComponent<planeController>();
    return vehicle && vehicle->planecolor == endpointcolor ? vehicle : nullptr;
}

void endPointHolder::onTriggerEnter(Collider& other) {
    auto* vehicle = ownVehicle(other);
    if (vehicle && vehicle->Arrived) gameObject().tag = Tags::Untagged;
}

void endPointHolder::onTriggerStay(Collider& other) {
    auto* vehicle = ownVehicle(other);
    if (!vehicle) return;
    ONMyParticle();
    // Tested again on each stay, because the vehicle may be marked as arrived only after it has
    // entered.
    if (vehicle->Arrived) gameObject().tag = Tags::Untagged;
}

void endPointHolder::onTriggerExit(Collider& other) {
    if (!ownVehicle(other)) return;
    OffMyParticle();
    // pathcreator ends a drawn route on this tag, so the spot can take a route again from here on.
    gameObject().tag = Tags::endpoints;
}

void endPointHolder::OffMyParticle() {
    if (MyParticle) MyParticle->setActive(false);
}

void endPointHolder::ONMyParticle() {
    if (MyParticle) MyParticle->setActive(true);
}
