#pragma once
// LevelJump: a trigger volume that loads another scene when any body enters it.

#include <string>

#include "platform/core/Component.h"

class Collider;

class LevelJump : public Component {
public:
    std::string levelName;  // scene to load in place of the current one

    void onTriggerEnter(Collider& other) override;
};
