/*
 * Sets up a game in a fixed order. FreshRun::start empties the save folder, builds the engine on
 * it, resets the progress record and, if asked, saves a level to begin from. One of the two open
 * methods then takes that engine, marks the game as continuing and switches to the play scene
 * before returning.
 */
#include "app/FreshRun.h"

#include <filesystem>
#include <utility>

#include "content/GameScenes.h"
#include "content/PlayScene.h"
#include "kit/GDK_Settings.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

std::unique_ptr<Engine> FreshRun::start(const Options& options) {
    if (!options.dataDir.empty()) {
        std::error_code ignored;  // a folder that is not there is as empty as it gets
        std::filesystem::remove_all(options.dataDir, ignored);
    }
    auto engine = std::make_unique<Engine>(Engine::Options{options.dataDir, options.dataRoot, options.seed});
    Progress::replaceWithDefaults();
    GDK_Settings::ApplyLinkHosts();
    if (options.savedLevel) {
        Progress::setLevel(*options.savedLevel);
        // What the run starts from is the file; the menu loads it when the play scene wakes.
        Progress::replaceWithDefaults();
    }
    return engine;
}

void FreshRun::openPlayScene(Engine& engine, std::vector<LevelSpec> levels,
                             std::function<void()> afterBuild) {
    GameManager::Instance().ContinuesGame = true;
    // The builder may run again on a later load, so it keeps the levels behind a shared pointer
    // instead of handing them over once.
    engine.scenes().addScene(PlayScene::kName,
                             [levels = std::make_shared<const std::vector<LevelSpec>>(std::move(levels)),
                              afterBuild = std::move(afterBuild)] {
                                 PlayScene::build(levels);
                                 if (afterBuild) afterBuild();
                             });
    engine.scenes().loadScene(PlayScene::kName);
    engine.scenes().switchNow();
}

void FreshRun::openGameScenes(Engine& engine, std::vector<LevelSpec> levels) {
    GameScenes::registerAll(engine.scenes(), std::move(levels));
    // Set before switchNow, which builds the play scene.
    GameManager::Instance().ContinuesGame = true;
    engine.scenes().loadScene(PlayScene::kName);
    engine.scenes().switchNow();
}
