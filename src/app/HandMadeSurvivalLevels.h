#pragma once
// HandMadeSurvivalLevels: the survival mode's stand-in level maker: a copy of one of the hand-made levels
// of about the asked difficulty, chosen by the seed. It serves until levels are made on the device, and
// then as the fallback when the maker gives nothing within its time.

#include <vector>

#include "content/LevelSpec.h"
#include "content/SurvivalLevels.h"

class HandMadeSurvivalLevels {
public:
    static SurvivalLevelMaker maker(std::vector<LevelSpec> levels);
};
