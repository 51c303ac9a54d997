#include "content/GameScenes.h"

#include <memory>

#include "content/LaunchScenes.h"
#include "content/LevelBuilder.h"
#include "content/PlayScene.h"
#include "platform/core/SceneManager.h"
#include "shell/GDK_Settings.h"

void GameScenes::registerAll(SceneManager& scenes, std::vector<LevelSpec> levels) {
    GDK_Settings::ApplyLinkHosts();
    scenes.addScene(LaunchScenes::kSplashName, LaunchScenes::buildSplash);
    // What the loading screen needs is the kit's settings asset: read while the splash shows.
    scenes.addScene(LaunchScenes::kLoadingName, LaunchScenes::buildLoading,
                    {1, [](int) { GDK_Settings::Instance(); }});
    // The play scene's level templates are made as its load goes on, one a frame, once in the run.
    auto specs = std::make_shared<std::vector<LevelSpec>>(std::move(levels));
    auto templates = std::make_shared<std::vector<Template>>(specs->size());
    scenes.addScene(PlayScene::kName, [templates] { PlayScene::build(*templates); },
                    {static_cast<int>(specs->size()), [specs, templates](int i) {
                         (*templates)[static_cast<std::size_t>(i)] =
                             LevelBuilder::makeTemplate((*specs)[static_cast<std::size_t>(i)]);
                     }});
}
