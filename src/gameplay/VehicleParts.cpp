#include "gameplay/VehicleParts.h"

#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"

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

void VehicleParts::goToStartPoint(bool withRotation) const {
    if (!creator || !creator->startPoint) return;
    Transform& home = creator->startPoint->transform();
    object.transform().setPosition(home.position());
    if (withRotation) object.transform().setRotation(home.rotation());
}
