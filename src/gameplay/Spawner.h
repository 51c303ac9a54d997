#pragma once
// Spawner: puts its object at a start point when the scene starts, and back there whenever it has fallen
// below a height, so a decoration that drops off the board comes back.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Spawner : public Component {
public:
    glm::vec3 startPosition{0.0f};  // world point
    float underY = 0.0f;            // world height below which the object is put back

    void start() override;
    void update() override;
};
