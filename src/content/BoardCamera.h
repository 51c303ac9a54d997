#pragma once
// BoardCamera: frames the board of the level being played, once it is built: boards differ in size
// from level to level, and the whole board must show on the screen.

#include "platform/core/Component.h"

class BoardCamera : public Component {
public:
    void start() override;
};
