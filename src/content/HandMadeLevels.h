#pragma once
// HandMadeLevels: the levels written in code, each with its reference solution.

#include <vector>

#include "content/LevelSpec.h"

class HandMadeLevels {
public:
    // First steps: one car, a straight road, two coins.
    static LevelSpec firstDrive();
    // Two cars whose roads cross, a hurdle in the middle, a golden key and sand to avoid.
    static LevelSpec crossing();
    // Three counted vehicles (one a truck), a helping car in the way, an editable hurdle, keys.
    static LevelSpec crowdedYard();
    static std::vector<LevelSpec> all();
};
