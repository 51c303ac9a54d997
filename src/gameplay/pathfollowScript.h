#pragma once
// pathfollowScript: drives the vehicle along its route markers at every physics step: glides a share of
// the remaining horizontal distance towards the current marker, turns smoothly towards it, and takes
// the next marker once within `nextNodeDiffr`. The vehicle keeps its height.
// The driving state is this component's own: others read it through the views below and change it
// through the operations, so "stopped", "erased" and "set off" mean the same everywhere.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class pathfollowScript : public Component {
public:
    // Read-only views of the driving state.
    const bool& moving = moving_;
    const std::vector<Ref<GameObject>>& pointsToFollow2 = pointsToFollow2_;
    const int& CurrentNode = CurrentNode_;

    float Speed = 10.0f;
    float RotationSpeed = 40.0f;
    float nextNodeDiffr = 0.0f;

    void fixedUpdate() override;

    float CheckDistanceForNextNode() const;
    void CheckForNextNode();

    // Appends a marker the drawing has placed.
    void addMarker(GameObject& marker);
    // Room for a route of `markers` markers, made ahead of the drawing.
    void reserve(std::size_t markers) { pointsToFollow2_.reserve(markers); }
    // Forgets the route, stops and aims at kNodeAfterReset. The markers' objects are the drawing's to
    // destroy (pathcreator::deleteAll) before this.
    void eraseRoute();
    void stop();
    // Drives the route from marker `node`.
    void startFrom(int node);
    // Drives on from the current marker.
    void drive();

    // A run drives the route from its first marker; resets leave the follower aiming at the second.
    static constexpr int kFirstNode = 0;
    static constexpr int kNodeAfterReset = 1;
    // Beyond this distance (metres) to the current marker, when it is not the last, the vehicle slows
    // to a kFarSpeedDivisor-th of its approach rate.
    static constexpr float kSlowDownDistance = 17.0f;
    static constexpr float kFarSpeedDivisor = 6.0f;
    // The turn per second is at most RotationSpeed times this, in degrees.
    static constexpr float kTurnRateFactor = 1.4f;

private:
    float horizontalDistanceToCurrent() const;
    GameObject* currentMarker() const;

    bool moving_ = false;
    std::vector<Ref<GameObject>> pointsToFollow2_;
    int CurrentNode_ = 0;
};
