#pragma once
// CameraFollow: eases its camera after a target at every physics step, kept at a fixed offset behind it;
// the camera's rotation is left alone.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CameraFollow : public Component {
public:
    Ref<GameObject> Target;         // no target: the camera stays where it is
    Ref<GameObject> DefaultTarget;  // kept for scene content; nothing reads it
    float SmoothDamp = 10.0f;       // share of the way covered per second
    glm::vec3 targetOffset{0.0f};   // the camera aims for Target's position minus this
    Transform* Self = nullptr;      // its own transform, taken before the first frame

    void start() override;
    void fixedUpdate() override;
};
