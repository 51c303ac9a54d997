#pragma once
// BoardCamera: frames the board of the level being played, once it is built: boards differ in size
// from level to level, and the whole board must show on the screen.

#include "platform/core/Component.h"

class BoardCamera : public Component {
public:
    // Above zero: the camera starts this far back along its view and eases onto the board (a
    // CameraFollow after a goal where the framed camera stands), as the survival mode opens each level.
    float easeInMetres = 0.0f;
    float easeSmoothDamp = 3.0f;

    void start() override;
};
