#pragma once
// SurvivalScene: builds "Survival", the survival mode's scene: the play scene with one level, the run's
// current one (made by SurvivalLevels from the run's seed and difficulty), and over its play screen the
// run's level, best and lives, the run-over panel and a line on the result card. Far off the fog takes
// the horizon, and balloons rise when a level is won.

#include <vector>

#include "content/LevelSpec.h"

class SurvivalScene {
public:
    static constexpr const char* kName = "Survival";

    static void build();

    static constexpr float kCameraEaseMetres = 14.0f;
};
