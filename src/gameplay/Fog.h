#pragma once
// Fog: gives the scene its fog colour when the scene starts; whether fog is on and how thick it is are
// the scene's render settings.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Fog : public Component {
public:
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};  // RGBA, 0..1

    void start() override;
};
