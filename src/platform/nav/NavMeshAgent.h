#pragma once
// NavMeshAgent: moves its object over the NavMesh to a destination, along the planned corners,
// with speed, acceleration and turning limits, on the game clock in update().
// Planning is done at once in setDestination(), so pathPending() is always false.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // metres per second at most
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second², for speeding up and braking
    // Halts this far short of the end of the path.
    float stoppingDistance = 0.0f;
    // Brakes in time to stop at the end of the path rather than at full speed.
    bool autoBraking = true;
    // Brakes to a halt on the path and stays there while true; the path is kept.
    bool isStopped = false;
    // False: the agent simulates its position (nextPosition()) but leaves the transform alone.
    bool updatePosition = true;
    bool updateRotation = true;
    // Height of the object's pivot above the surface.
    float baseOffset = 0.0f;

    void awake() override;
    void onEnable() override;
    void update() override;

    // Plans from where the agent stands. An unreachable point gives a path to the nearest point that
    // can be reached; false (and no path) when there is nowhere to go.
    bool setDestination(const glm::vec3& target);
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const { return hasPath_ ? path_.status : NavMeshPathStatus::Invalid; }
    // Along the remaining corners; 0 without a path.
    float remainingDistance() const;
    glm::vec3 velocity() const { return velocity_; }
    // The point last given to setDestination().
    glm::vec3 destination() const { return destination_; }
    // The planned corners, from where planning started; empty without a path.
    const std::vector<glm::vec3>& pathCorners() const { return path_.corners; }
    // The corner being driven to.
    glm::vec3 steeringTarget() const;
    // Where the agent stands on the surface.
    glm::vec3 nextPosition() const { return position_; }
    bool isOnNavMesh() const;
    void resetPath();
    // Puts the agent on the surface point nearest p seen from above, without a path; false when
    // none is within the mesh's startSnapDistance.
    bool warp(const glm::vec3& p);

private:
    void adoptTransformPosition();
    void writeTransform();
    NavMesh& mesh() const;

    NavMeshPath path_;
    std::size_t nextCorner_ = 0;
    bool hasPath_ = false;
    glm::vec3 position_{0.0f};
    glm::vec3 written_{0.0f};  // last position put on the transform, to notice moves by others
    bool positionKnown_ = false;
    glm::vec3 velocity_{0.0f};
    float currentSpeed_ = 0.0f;
    glm::vec3 destination_{0.0f};
    mutable NavMesh* mesh_ = nullptr;  // engine systems live until the engine ends
};
