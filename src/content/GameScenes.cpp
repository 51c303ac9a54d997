#include "content/GameScenes.h"

#include <memory>

#include "content/KitScenes.h"
#include "content/PlayScene.h"
#include "platform/core/SceneManager.h"

void GameScenes::registerAll(SceneManager& scenes, std::vector<LevelSpec> levels) {
    // The splash and loading screens come first once they exist; until then the run opens on the play scene.
    // One copy of the levels, shared by every scene that builds from them.
    auto shared = std::make_shared<const std::vector<LevelSpec>>(std::move(levels));
    scenes.addScene(PlayScene::kName, [shared] { PlayScene::build(*shared); });
    KitScenes::registerAll(scenes, shared);
}
