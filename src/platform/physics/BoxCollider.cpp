#include "platform/physics/BoxCollider.h"

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.halfExtents = glm::abs(size) * 0.5f;
    return s;
}
