#pragma once
// TruckAddition: the truck's extra volume; it only reports placeable hurdles it touches.

#include "platform/core/Component.h"

class Collider;

class TruckAddition : public Component {
public:
    float forceAmount = 10.0f;
    void onTriggerEnter(Collider& other) override;
};
