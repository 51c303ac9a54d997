/*
 * Describes the box unscaled, and checks a built shape against its current fields.
 */
#include "platform/physics/BoxCollider.h"

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    // A negative size counts as positive: -3 gives 1.5.
    s.halfExtents = glm::abs(size) * 0.5f;
    return s;
}

bool BoxCollider::shapeEquals(const Shape& other) const {
    return other.kind == Shape::Kind::Box && other.center == center &&
           other.halfExtents == glm::abs(size) * 0.5f && other.radius == 0.0f && !other.mesh;
}
