#pragma once
// RunInitializer: loads the run's progress when its scene is created, as the menu does in the full game.

#include "platform/core/Component.h"

class RunInitializer : public Component {
public:
    void awake() override;
};
