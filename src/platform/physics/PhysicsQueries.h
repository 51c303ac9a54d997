#pragma once
// PhysicsQueries: ray casts and overlap tests against the Bullet world. Bullet finds the
// candidates; boxes and balls are then tested exactly here (and much faster than Bullet's general
// convex cast), hulls are left to Bullet. Layer masks are the caller's: the layer matrix plays no
// part. The caller brings the world up to date first. Internal: only platform/physics .cpp files
// include this header.

#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

class ActorRegistry;
class Collider;

class PhysicsQueries {
public:
    PhysicsQueries(const ActorRegistry& actors, btCollisionWorld& world) : actors_(actors), world_(world) {}

    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, int layerMask) const;
    // `out` is cleared first; nearest first, equal distances in creation order.
    void raycastAll(const Ray& ray, float maxDistance, int layerMask, std::vector<RaycastHit>& out) const;
    // In creation order, each collider once.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask) const;

private:
    // The part of the ray to cast, from its origin along the unit direction: the whole of
    // maxDistance, or to just past the world's bounds when that is nearer; 0 for nothing to cast.
    float rayLength(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;
    // The unit direction and the length to cast; false when there is nothing to cast.
    bool segment(const Ray& ray, float maxDistance, glm::vec3& direction, float& length) const;

    const ActorRegistry& actors_;
    btCollisionWorld& world_;
};
