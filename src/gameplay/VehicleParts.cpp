/*
 * Gathers a vehicle's components and runs the multi-step changes on them. The small steps (body
 * mode, volume mode, move to the start point) are combined into the larger sequences, which differ
 * in order and in what they leave alone. A component the vehicle lacks is null and its step is
 * skipped, so the same calls serve counted and helping vehicles.
 */
#include "gameplay/VehicleParts.h"

#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "platform/log/Trace.h"

// The pointers are looked up once, here, so build a new VehicleParts for each use rather than
// keeping one while components may change.
VehicleParts::VehicleParts(GameObject& vehicle)
    : object(vehicle),
      creator(vehicle.getComponent<pathcreator>()),
      follower(vehicle.getComponent<pathfollowScript>()),
      controller(vehicle.getComponent<planeController>()),
      body(vehicle.getComponent<Rigidbody>()),
      mesh(vehicle.getComponent<MeshCollider>()),
      box(vehicle.getComponent<BoxCollider>()),
      line(vehicle.getComponentInChildren<LineRenderer>(true)) {}

void VehicleParts::setKinematic(bool kinematic) const {
    if (body) body->setIsKinematic(kinematic);
}

void VehicleParts::setVolumesTrigger(bool trigger) const {
    if (box) box->isTrigger = trigger;
    if (mesh) mesh->isTrigger = trigger;
}

void VehicleParts::goToStartPoint(Heading heading) const {
    // Without a start point the vehicle stays where it is, while the calling sequence still does
    // its other steps.
    if (!creator || !creator->startPoint) return;
    Transform& home = creator->startPoint->transform();
    object.transform().setPosition(home.position());
    if (heading == Heading::StartPoint) object.transform().setRotation(home.rotation());
}

void VehicleParts::takeBackFromPhysics() const {
    setKinematic(true);
    setVolumesTrigger(true);
}

void VehicleParts::handToPhysics() const {
    // Driving stops before the body turns dynamic, so that route and physics do not both move the
    // vehicle.
    if (follower) follower->stop();
    setKinematic(false);
    setVolumesTrigger(false);
}

// The volumes keep their mode here, unlike in takeBackFromPhysics().
void VehicleParts::sendHome() const {
    setKinematic(true);
    if (follower) follower->stop();
    goToStartPoint(Heading::StartPoint);
}

void VehicleParts::eraseRouteAndSendHome(RetryVolumes volumes) const {
    // Unlike the other sends, the retry moves the vehicle before its body turns kinematic.
    if (creator) creator->eraseRoute();
    goToStartPoint(Heading::StartPoint);
    setKinematic(true);
    // Only the mesh volume is changed; a box volume keeps its mode in either case.
    if (volumes == RetryVolumes::Mesh && mesh) mesh->isTrigger = true;
    if (line) line->setEnabled(false);
}

void VehicleParts::setOff() const {
    goToStartPoint(Heading::Keep);
    if (follower) follower->startFrom(pathfollowScript::kFirstNode);
    // A vehicle with no route gets the same steps but no event.
    if (follower && !follower->pointsToFollow2.empty())
        Trace::event("vehicle.started",
                     {{"vehicle", object.name}, {"markers", std::int64_t(follower->pointsToFollow2.size())}});
    setKinematic(true);
    // pathcreator sets the count of arrived vehicles to 0 before this call, so the vehicle's own
    // arrival state must be cleared to match.
    if (controller) controller->resetArrival();
}
