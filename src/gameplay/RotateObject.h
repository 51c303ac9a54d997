#pragma once
// RotateObject: spins a decoration about its own axes at a steady rate.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class RotateObject : public Component {
public:
    glm::vec3 axisSpeed{0.0f};  // degrees per second about its own x, y and z

    void update() override;
};
