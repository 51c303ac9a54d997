#include "content/KitScenes.h"

#include "content/KitPlayScene.h"
#include "content/LevelSelectionScene.h"
#include "content/PlayScene.h"
#include "content/PlayerSelectionScene.h"
#include "platform/core/SceneManager.h"
#include "state/GameEnums.h"
#include "state/GameManager.h"
#include "state/SceneNames.h"

void KitScenes::registerAll(SceneManager& scenes,
                            const std::shared_ptr<const std::vector<LevelSpec>>& levels) {
    // Coming back to the menu from the kit's screens: the play scene on its title view, not in play.
    scenes.addScene(sceneName(Scenes::MainMenu), [levels] {
        GameManager::Instance().ContinuesGame = false;
        PlayScene::build(*levels);
    });
    scenes.addScene(LevelSelectionScene::kName, [levels] { LevelSelectionScene::build(*levels); });
    scenes.addScene(PlayerSelectionScene::kName, [] { PlayerSelectionScene::build(); });
    scenes.addScene(KitPlayScene::kName, [levels] { KitPlayScene::build(*levels); });
}
