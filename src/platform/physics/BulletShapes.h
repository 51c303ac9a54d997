#pragma once
// BulletShapes: Bullet shapes made from a collider's volume and its object's world scale, and the
// sizes those shapes get, for the exact box and ball tests that bypass Bullet. Internal: only
// platform/physics .cpp files include this header.

#include <algorithm>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace BulletShapes {

// Null when no shape can be made (a mesh collider without vertices, a volume of kind None).
std::unique_ptr<btCollisionShape> make(const Collider::Shape& shape, const glm::vec3& scale);

// Sizes stay above this, as a shape of no size confuses Bullet.
inline constexpr float kMinExtent = 1e-4f;

// A box's half extents and a ball's radius once scaled (inline: the exact tests ask at every step).
inline glm::vec3 boxHalfExtents(const Collider::Shape& shape, const glm::vec3& scale) {
    return glm::max(shape.halfExtents * glm::abs(scale), glm::vec3(kMinExtent));
}
inline float sphereRadius(const Collider::Shape& shape, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    return std::max(shape.radius * std::max({s.x, s.y, s.z}), kMinExtent);
}
// The probe ball of an overlap test.
inline float probeRadius(float radius) {
    return std::max(radius, kMinExtent);
}

}  // namespace BulletShapes
