#include "platform/physics/SphereCollider.h"

#include <cmath>

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = std::abs(radius);
    return s;
}
