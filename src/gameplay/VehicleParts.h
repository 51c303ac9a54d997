#pragma once
// VehicleParts: the components one vehicle carries, looked up together for the steps that change
// several of them at once (send home, set off, crash, reset). Each sequence is one operation here, so
// the order of its steps (body mode, then move, then flags, as each one needs) lives in one place.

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

    // Whether a move home also gives the vehicle its start point's rotation.
    enum class Heading { Keep, StartPoint };
    // Which contact volumes a retry puts back into trigger mode.
    enum class RetryVolumes { Keep, Mesh };

    void setKinematic(bool kinematic) const;
    // Trigger mode while driving; solid so that physics can throw the vehicle.
    void setVolumesTrigger(bool trigger) const;
    void goToStartPoint(Heading heading) const;

    // Back under the game's control after a throw: kinematic, volumes in trigger mode.
    void takeBackFromPhysics() const;
    // Stops driving and hands the vehicle to physics to be thrown: dynamic, volumes solid.
    void handToPhysics() const;
    // A new route is begun: stops and stands on its start point, keeping its route.
    void sendHome() const;
    // The retry: erases the route, stands on the start point, stops, kinematic, line hidden.
    void eraseRouteAndSendHome(RetryVolumes volumes) const;
    // A run begins: from its start point (heading kept) along its route from the first marker, and
    // standing on no spot.
    void setOff() const;
};
