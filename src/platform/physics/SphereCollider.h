#pragma once
// SphereCollider: a ball contact volume. Under a non-uniform scale the largest axis sets the radius.

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    Shape shape() const override;
    bool shapeEquals(const Shape& other) const override;
    std::array<FieldRun, 2> shapeFields() const override {
        return {FieldRun{&center, sizeof center}, FieldRun{&radius, sizeof radius}};
    }
};
