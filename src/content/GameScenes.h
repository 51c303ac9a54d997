#pragma once
// GameScenes: the game's build list, in build-index order.

class SceneManager;

class GameScenes {
public:
    static void registerAll(SceneManager& scenes);
};
