#pragma once
// BoxCollider: a box contact volume, centred on `center` in the object's own space.

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    Shape shape() const override;
    bool shapeEquals(const Shape& other) const override;
    std::array<FieldRun, 2> shapeFields() const override {
        return {FieldRun{&center, sizeof center}, FieldRun{&size, sizeof size}};
    }
};
