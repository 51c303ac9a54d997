#include "content/GameScenes.h"

#include "content/PlayScene.h"
#include "platform/core/SceneManager.h"

void GameScenes::registerAll(SceneManager& scenes, std::vector<LevelSpec> levels) {
    // The splash and loading screens come first once they exist; until then the run opens on the play scene.
    scenes.addScene(PlayScene::kName, [levels = std::make_shared<const std::vector<LevelSpec>>(
                                           std::move(levels))] { PlayScene::build(levels); });
}
