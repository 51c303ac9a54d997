#pragma once
// CameraDepth: asks the renderer for a depth texture of its object's camera, for effects that read depth.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Camera;

class CameraDepth : public Component {
public:
    Ref<Camera> myCam;  // its own camera, found before the first frame

    void start() override;
};
