#pragma once
// KitScenes: the kit's scenes in the build list, under the names the kit's screens load them by:
// "MainMenu" (the game's menu is the menu layer of the play scene: it opens "Level1" on its title view),
// "LevelSelection", "PlayerSelection" and the kit's play scene "GamePlay".

#include <memory>
#include <vector>

#include "content/LevelSpec.h"
#include "platform/core/SceneManager.h"

class KitScenes {
public:
    // buildPlay and playPreparation make the play scene, as "Level1" is made.
    static void registerAll(SceneManager& scenes, const std::shared_ptr<const std::vector<LevelSpec>>& levels,
                            const SceneManager::Builder& buildPlay,
                            const SceneManager::Preparation& playPreparation);
};
