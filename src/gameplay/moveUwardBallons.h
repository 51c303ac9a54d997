#pragma once
// moveUwardBallons: lets a balloon rise straight up at a steady speed.

#include "platform/core/Component.h"

class moveUwardBallons : public Component {
public:
    bool Upward = false;  // off: the balloon stays put
    float Speed = 15.0f;  // metres per second, along the world's up

    void update() override;
};
