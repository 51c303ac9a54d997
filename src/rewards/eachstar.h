#pragma once
// eachstar: a coin picture of the surprise box. It waits out of sight at the origin, image off, until
// the box opens and scater() puts it back where the scene placed it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class eachstar : public Component {
public:
    glm::vec3 oldtransform{0.0f};  // where the scene placed it (on a canvas: its anchored position)

    void start() override;
    void scater();
};
