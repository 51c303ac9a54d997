#include "content/GameScenes.h"

#include <memory>

#include "content/KitScenes.h"
#include "content/LaunchScenes.h"
#include "content/LevelBuilder.h"
#include "content/PlayScene.h"
#include "content/SurvivalLevels.h"
#include "content/SurvivalScene.h"
#include "content/art/GameSounds.h"
#include "content/art/GameSprites.h"
#include "kit/GDK_Settings.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/ScreenNotice.h"

void GameScenes::registerAll(SceneManager& scenes, std::vector<LevelSpec> levels) {
    // The game's art first: the scenes show its pictures and play its sounds by name.
    GameSprites::registerAll();
    GameSounds::registerAll();
    ScreenNotice::setBandSprite("pill");
    GDK_Settings::ApplyLinkHosts();
    scenes.addScene(LaunchScenes::kSplashName, LaunchScenes::buildSplash);
    // What the loading screen needs is the kit's settings asset: read while the splash shows.
    scenes.addScene(LaunchScenes::kLoadingName, LaunchScenes::buildLoading,
                    {1, [](int) { GDK_Settings::Instance(); }});
    // One copy of the levels, shared by every scene that builds from them. The play scene's level
    // templates are made as its load goes on, one a frame, once in the run, whichever scene asks first.
    auto specs = std::make_shared<const std::vector<LevelSpec>>(std::move(levels));
    auto templates = std::make_shared<std::vector<Template>>(specs->size());
    SceneManager::Preparation makeTemplates{static_cast<int>(specs->size()), [specs, templates](int i) {
                                                auto at = static_cast<std::size_t>(i);
                                                if ((*templates)[at].valid()) return;
                                                (*templates)[at] = LevelBuilder::makeTemplate(specs, at);
                                            }};
    SceneManager::Builder buildPlay = [templates] { PlayScene::build(*templates); };
    scenes.addScene(PlayScene::kName, buildPlay, makeTemplates);
    KitScenes::registerAll(scenes, specs, buildPlay, makeTemplates);
    // The survival mode falls back on the hand-made levels when its maker gives nothing.
    SurvivalLevels::setHandMade(*specs);
    scenes.addScene(SurvivalScene::kName, [] { SurvivalScene::build(); });
}
