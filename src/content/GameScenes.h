#pragma once
// GameScenes: the game's build list, in build-index order: the splash screen, the loading screen, the
// play scene "Level1". Also gives the link opener the settings' allowed hosts.

#include <vector>

#include "content/LevelSpec.h"

class SceneManager;

class GameScenes {
public:
    static void registerAll(SceneManager& scenes, std::vector<LevelSpec> levels);
};
