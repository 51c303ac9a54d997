#pragma once
// LevelSelectionScene: builds the kit's "LevelSelection": a numbered button per level on a card, the
// highlight frame, the chosen level's information line, and Back and Next.

#include <vector>

#include "content/LevelSpec.h"

class LevelSelectionScene {
public:
    static constexpr const char* kName = "LevelSelection";
    static constexpr int kColumns = 5;

    static void build(const std::vector<LevelSpec>& levels);
};
