#pragma once
// VehicleParts: the components one vehicle carries, looked up together for the steps that change
// several of them at once (send home, crash, reset).

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

class pathcreator;
class pathfollowScript;
class planeController;

struct VehicleParts {
    explicit VehicleParts(GameObject& vehicle);

    GameObject& object;
    pathcreator* creator = nullptr;
    pathfollowScript* follower = nullptr;
    planeController* controller = nullptr;
    Rigidbody* body = nullptr;
    MeshCollider* mesh = nullptr;  // the mesh contact volume every vehicle has
    BoxCollider* box = nullptr;    // the box contact volume some vehicles have
    LineRenderer* line = nullptr;  // the route line

    void setKinematic(bool kinematic) const;
    // Trigger mode while driving; solid so that physics can throw the vehicle.
    void setVolumesTrigger(bool trigger) const;
    void goToStartPoint(bool withRotation) const;
};
