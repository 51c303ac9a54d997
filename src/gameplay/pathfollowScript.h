#pragma once
// pathfollowScript: drives the vehicle along its route markers at every physics step: glides a share of
// the remaining horizontal distance towards the current marker, turns smoothly towards it, and takes
// the next marker once within `nextNodeDiffr`. The vehicle keeps its height.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class pathfollowScript : public Component {
public:
    bool moving = false;
    std::vector<Ref<GameObject>> pointsToFollow2;
    int CurrentNode = 0;
    float Speed = 10.0f;
    float RotationSpeed = 40.0f;
    float nextNodeDiffr = 0.0f;

    void fixedUpdate() override;

    float CheckDistanceForNextNode() const;
    void CheckForNextNode();

    // Beyond this distance to the current marker the vehicle slows to a sixth.
    static constexpr float kSlowDownDistance = 17.0f;

private:
    float horizontalDistanceToCurrent() const;
    GameObject* currentMarker() const;
};
