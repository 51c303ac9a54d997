#pragma once
// KitPlayScene: builds the kit's play scene "GamePlay" for the level and player chosen on the kit's
// selection screens (GameManager::CurrentLevel, CurrentPlayer): the level's board as it stands before
// play, the kit play controller with its briefing (open as the scene starts), pause and settings
// screens, and retry, next and previous.

#include <string>
#include <vector>

#include "content/LevelSpec.h"

class KitPlayScene {
public:
    static constexpr const char* kName = "GamePlay";

    static void build(const std::vector<LevelSpec>& levels);
    // What the briefing says about a level.
    static std::string briefing(const LevelSpec& spec);
};
