/*
 * Describes the ball as a Shape and compares a given Shape with the collider's current fields,
 * taking the radius without its sign.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = std::abs(radius);
    return s;
}

bool SphereCollider::shapeEquals(const Shape& other) const {
    return other.kind == Shape::Kind::Sphere && other.center == center &&
           other.halfExtents == glm::vec3(0.0f) && other.radius == std::abs(radius) && !other.mesh;
}
