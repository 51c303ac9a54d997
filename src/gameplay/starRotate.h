#pragma once
// starRotate: keeps a star spinning: about its own y axis unless told to turn about z, x or both.

#include "platform/core/Component.h"

class starRotate : public Component {
public:
    static constexpr float kSpeedFactor = 3.5f;  // degrees per second per unit of speed

    float speed = 80.0f;  // 280 degrees a second
    bool zRotation = false;
    bool xRotation = false;

    void update() override;
};
