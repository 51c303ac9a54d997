/*
 * Registers four scenes with the scene manager, each with a builder to be run later. As the
 * builders outlive this call, they hold their own copy of buildPlay and share ownership of the
 * level list. Only the menu scene is given playPreparation.
 */
#include "content/KitScenes.h"

#include "content/KitPlayScene.h"
#include "content/LevelSelectionScene.h"
#include "content/PlayerSelectionScene.h"
#include "platform/core/SceneManager.h"
#include "state/GameEnums.h"
#include "state/GameManager.h"
#include "state/SceneNames.h"

void KitScenes::registerAll(SceneManager& scenes, const std::shared_ptr<const std::vector<LevelSpec>>& levels,
                            const SceneManager::Builder& buildPlay,
                            const SceneManager::Preparation& playPreparation) {
    // Coming back to the menu from the kit's screens: the play scene on its title view, not in play.
    scenes.addScene(
        sceneName(Scenes::MainMenu),
        [buildPlay] {
            // Cleared before buildPlay runs, so that the play scene is already built with the flag
            // off.
            GameManager::Instance().ContinuesGame = false;
            buildPlay();
        },
        playPreparation);
    scenes.addScene(LevelSelectionScene::kName, [levels] { LevelSelectionScene::build(*levels); });
    scenes.addScene(PlayerSelectionScene::kName, [] { PlayerSelectionScene::build(); });
    scenes.addScene(KitPlayScene::kName, [levels] { KitPlayScene::build(*levels); });
}
