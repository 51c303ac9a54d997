#pragma once
// GameScenes: the game's build list, in build-index order.

#include <vector>

#include "content/LevelSpec.h"

class SceneManager;

class GameScenes {
public:
    static void registerAll(SceneManager& scenes, std::vector<LevelSpec> levels);
};
