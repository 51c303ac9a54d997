#pragma once
// BulletShapes: Bullet shapes made from a collider's volume and its object's world scale, and the
// sizes those shapes get, for the exact box and ball tests that bypass Bullet. Internal: only
// platform/physics .cpp files include this header.

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace BulletShapes {

// Null when no shape can be made (a mesh collider without vertices, a volume of kind None).
std::unique_ptr<btCollisionShape> make(const Collider::Shape& shape, const glm::vec3& scale);

// A box's half extents and a ball's radius once scaled; both stay above a tiny minimum, as a
// shape of no size confuses Bullet.
glm::vec3 boxHalfExtents(const Collider::Shape& shape, const glm::vec3& scale);
float sphereRadius(const Collider::Shape& shape, const glm::vec3& scale);
// The probe ball of an overlap test.
float probeRadius(float radius);

}  // namespace BulletShapes
