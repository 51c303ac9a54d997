/*
 * Moves a position of its own, position_, corner by corner along a path planned by NavMesh, and
 * copies it to the transform when updatePosition is on. written_ holds the transform position last
 * read or set here; a difference from it means other code moved the object, and the agent then
 * continues from the new spot. setDestination() fills path_, update() advances nextCorner_ along
 * it, and resetPath() drops it at the last corner.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace {
glm::vec3 horizontal(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

NavMesh& NavMeshAgent::mesh() const {
    if (!mesh_) mesh_ = &NavMesh::current();
    return *mesh_;
}

void NavMeshAgent::awake() {
    adoptTransformPosition();
}

void NavMeshAgent::onEnable() {
    adoptTransformPosition();
}

void NavMeshAgent::adoptTransformPosition() {
    // position_ stays at mesh height, without baseOffset, while written_ keeps the transform's
    // full position for later comparison.
    glm::vec3 p = transform().position();
    position_ = {p.x, mesh().height, p.z};
    written_ = p;
    positionKnown_ = true;
}

void NavMeshAgent::writeTransform() {
    if (!updatePosition) return;
    glm::vec3 p = position_ + glm::vec3(0.0f, baseOffset, 0.0f);
    transform().setPosition(p);
    written_ = p;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!isActiveAndEnabled()) {
        Log::error("NavMeshAgent.setDestination on " + name() +
                   ": the agent is disabled or inactive; enable it first");
        return false;
    }
    // A move made since the last update has to be picked up first, or the path would start at the
    // old spot.
    if (updatePosition) {
        glm::vec3 p = transform().position();
        if (glm::distance(p, written_) > 1e-5f) adoptTransformPosition();
    }
    destination_ = target;
    // path_ itself is the output, so a failed plan leaves nothing of an earlier path to return to
    // and the state is reset.
    if (!mesh().findPath(position_, target, path_)) {
        if (!isOnNavMesh()) {
            Log::error("NavMeshAgent.setDestination on " + name() +
                       ": the agent is not on the navigation mesh; warp() it onto the mesh first");
        }
        resetPath();
        return false;
    }
    hasPath_ = true;
    // Corner 0 is the start of the path, so the first one to walk to is corner 1.
    nextCorner_ = 1;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || nextCorner_ >= path_.corners.size()) return 0.0f;
    // Standing at (0, 0) with corners (3, 0) and (3, 4) still ahead gives 3 + 4 = 7; heights do
    // not count.
    float total = glm::length(horizontal(path_.corners[nextCorner_] - position_));
    for (std::size_t i = nextCorner_ + 1; i < path_.corners.size(); ++i) {
        total += glm::length(horizontal(path_.corners[i] - path_.corners[i - 1]));
    }
    return total;
}

glm::vec3 NavMeshAgent::steeringTarget() const {
    if (!hasPath_ || nextCorner_ >= path_.corners.size()) return position_;
    return path_.corners[nextCorner_];
}

bool NavMeshAgent::isOnNavMesh() const {
    return mesh().findNearest(position_, mesh().startSnapDistance).has_value();
}

void NavMeshAgent::resetPath() {
    path_.corners.clear();
    path_.status = NavMeshPathStatus::Invalid;
    hasPath_ = false;
    nextCorner_ = 0;
}

bool NavMeshAgent::warp(const glm::vec3& p) {
    // Only the board position counts: an object in the air is put down on the surface below it.
    auto hit = mesh().findNearest({p.x, mesh().height, p.z}, mesh().startSnapDistance);
    if (!hit) {
        Log::warning("NavMeshAgent.warp on " + name() + ": no point of the navigation mesh near the target");
        return false;
    }
    resetPath();
    position_ = hit->position;
    positionKnown_ = true;
    currentSpeed_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
    if (updatePosition) {
        writeTransform();
    } else {
        // Taking the transform as it stands keeps a later switch to updatePosition from reading an
        // old difference as a move and undoing the warp.
        written_ = transform().position();
    }
    return true;
}

void NavMeshAgent::update() {
    const float dt = Time::deltaTime();
    // Someone else moved the object (a reset to its start, say): carry on from there.
    if (updatePosition && glm::distance(transform().position(), written_) > 1e-5f) adoptTransformPosition();

    if (!hasPath_) {
        currentSpeed_ = 0.0f;
        velocity_ = glm::vec3(0.0f);
        return;
    }
    // The steps below need dt above 0: they divide by it, and an infinite accel times 0 would be
    // NaN.
    if (dt <= 0.0f) return;

    const float remaining = remainingDistance();
    // No acceleration given: speed changes at once.
    const float accel = acceleration > 0.0f ? acceleration : std::numeric_limits<float>::infinity();
    float limit = isStopped ? 0.0f : std::max(speed, 0.0f);
    if (autoBraking && !isStopped) {
        // The highest speed that can still brake to 0 within `left` is sqrt(2 * accel * left): at
        // 8 m/s², 1 m allows 4 m/s and 0.25 m allows 2 m/s. With infinite accel the root is
        // infinite and `speed` alone limits; testing left > 0 also avoids infinity * 0.
        float left = remaining - stoppingDistance;
        limit = std::min(limit, left > 0.0f ? std::sqrt(2.0f * accel * left) : 0.0f);
    }
    if (currentSpeed_ < limit) {
        currentSpeed_ = std::min(limit, currentSpeed_ + accel * dt);
    } else {
        // Braking at `acceleration`; auto-braking's curve already asks for no more than that.
        currentSpeed_ = autoBraking && !isStopped ? limit : std::max(limit, currentSpeed_ - accel * dt);
    }

    // Walk along the corners; never past the end or past the stopping distance.
    float travel = currentSpeed_ * dt;
    // With 1.2 left and a stopping distance of 1, a step of 0.35 is cut to 0.2.
    if (stoppingDistance > 0.0f) travel = std::min(travel, std::max(0.0f, remaining - stoppingDistance));
    glm::vec3 direction(0.0f);
    glm::vec3 before = position_;
    // One step can pass several corners: with travel 1 and the next corner 0.4 away, the agent
    // reaches it and spends the other 0.6 on the following leg.
    while (nextCorner_ < path_.corners.size()) {
        glm::vec3 target = path_.corners[nextCorner_];
        target.y = position_.y;
        glm::vec3 leg = target - position_;
        float len = glm::length(leg);
        // A leg of almost no length has no usable direction, so the previous leg's is kept and
        // nothing is divided by zero.
        if (len > 1e-6f) direction = leg / len;
        if (len > travel) {
            position_ += direction * travel;
            break;
        }
        position_ = target;  // corners at no distance are passed even when standing still
        travel -= len;
        ++nextCorner_;
    }
    velocity_ = dt > 0.0f ? (position_ - before) / dt : glm::vec3(0.0f);

    const bool arrived = nextCorner_ >= path_.corners.size();
    // The small tolerance lets rounding leave the agent a hair outside the stopping distance. A
    // halt there keeps the path, so hasPath() stays true; passing the last corner clears it.
    const bool halted = stoppingDistance > 0.0f && remainingDistance() <= stoppingDistance + 1e-4f;
    if (arrived || halted) {
        currentSpeed_ = 0.0f;
        if (arrived) resetPath();
    }

    // direction is set even when travel is 0, so an agent stopped on its path still turns towards
    // the next corner.
    if (updateRotation && glm::length(direction) > 0.0f) {
        glm::quat want = MathUtil::lookRotation(direction);
        transform().setRotation(MathUtil::rotateTowards(transform().rotation(), want, angularSpeed * dt));
    }
    writeTransform();
}
