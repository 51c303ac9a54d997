/*
 * Moves the vehicle along a list of route markers, one step per fixedUpdate(). The drawing appends
 * markers through addMarker(), and startFrom() or drive() then sets moving_, without which a step
 * does nothing. A step measures the distance to the current marker, moves and turns towards it,
 * then lets CheckForNextNode() advance CurrentNode_ or stop at the last marker.
 */
#include "gameplay/pathfollowScript.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/log/Log.h"
#include "rewards/gameHander.h"

GameObject* pathfollowScript::currentMarker() const {
    // The index may lie outside the list, as after eraseRoute(), which leaves 1 with no markers;
    // callers then get null.
    if (CurrentNode_ < 0 || CurrentNode_ >= static_cast<int>(pointsToFollow2_.size())) return nullptr;
    return pointsToFollow2_[CurrentNode_].get();
}

float pathfollowScript::horizontalDistanceToCurrent() const {
    GameObject* marker = currentMarker();
    if (!marker) return 0.0f;
    glm::vec3 me = transform().position();
    glm::vec3 m = marker->transform().position();
    return glm::distance(glm::vec3(m.x, me.y, m.z), me);
}

float pathfollowScript::CheckDistanceForNextNode() const {
    // The last marker reports 0, so fixedUpdate() does not slow down for it, however far off it
    // is.
    if (CurrentNode_ == static_cast<int>(pointsToFollow2_.size()) - 1) return 0.0f;
    return horizontalDistanceToCurrent();
}

void pathfollowScript::CheckForNextNode() {
    if (!currentMarker()) return;
    // fixedUpdate() calls this after the move, so the distance is taken from the new position and
    // at most one marker is passed per step.
    if (horizontalDistanceToCurrent() > nextNodeDiffr) return;
    if (CurrentNode_ == static_cast<int>(pointsToFollow2_.size()) - 1) {
        moving_ = false;
    } else {
        ++CurrentNode_;
    }
}

void pathfollowScript::addMarker(GameObject& marker) {
    pointsToFollow2_.push_back(&marker);
}

void pathfollowScript::eraseRoute() {
    pointsToFollow2_.clear();
    moving_ = false;
    CurrentNode_ = kNodeAfterReset;
}

void pathfollowScript::stop() {
    moving_ = false;
}

void pathfollowScript::startFrom(int node) {
    CurrentNode_ = node;
    moving_ = true;
}

void pathfollowScript::drive() {
    moving_ = true;
}

void pathfollowScript::fixedUpdate() {
    if (!moving_ || pointsToFollow2_.empty()) return;
    gameHander* flow = gameHander::Instance();
    if (flow && flow->gameComplete) return;
    GameObject* marker = currentMarker();
    if (!marker) {
        // The route was cut under the vehicle (its markers erased or the node past the end): it stops
        // rather than chase a marker that is not there.
        moving_ = false;
        return;
    }

    float dt = Time::deltaTime();
    float d = CheckDistanceForNextNode();
    float t;
    if (d > kSlowDownDistance) {
        Log::info("Down speed");
        t = Speed / kFarSpeedDivisor * dt;
    } else {
        t = Speed * dt;
    }
    // This is a share of the remaining way, not a length: with Speed 10 and a 0.02 s step it is
    // 0.2, or about 0.033 beyond 17 metres. Capping it at 1 keeps a long step from overshooting
    // the marker.
    t = std::clamp(t, 0.0f, 1.0f);

    Transform& me = transform();
    glm::vec3 pos = me.position();
    glm::vec3 markerPos = marker->transform().position();
    glm::vec3 target{markerPos.x, pos.y, markerPos.z};
    glm::vec3 next = glm::mix(pos, target, t);
    me.setPosition(next);

    glm::vec3 direction = markerPos - next;
    direction.y = 0.0f;
    // Standing right above the marker there is no direction to face: keep the heading.
    if (glm::length(direction) > 1e-5f) {
        glm::quat wanted = MathUtil::lookRotation(direction, MathUtil::kUp);
        me.setRotation(MathUtil::rotateTowards(me.rotation(), wanted, dt * RotationSpeed * kTurnRateFactor));
    }
    CheckForNextNode();
}
