#include "app/GameApp.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/AutoPlayer.h"
#include "app/InputScript.h"
#include "app/LevelCheck.h"
#include "app/ScreenOpener.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "app/WindowRunner.h"
#include "content/GameScenes.h"
#include "content/LevelCatalog.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Application.h"
#include "shell/GDK_Settings.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// --level N: the run's progress is loaded now, and the play scene then builds level N. Only the record
// in memory changes: the player's save keeps its own level until the game itself saves.
void startAtLevel(int levelNumber) {
    GameManager::Instance().InitializeGame();
    SaveData::Instance->LevelUnlocked = levelNumber - 1;
}

int runHeadless(Engine& engine, const AppOptions& options, const WindowRunner::BeforeFrame& beforeFrame) {
    // --seconds bounds the run exactly; otherwise a script or autoplay runs until it is done, and a
    // plain run lasts the default time.
    std::optional<double> seconds = options.seconds;
    if (!seconds && !beforeFrame) seconds = GameApp::kDefaultHeadlessSeconds;
    long frames = seconds ? std::lround(*seconds / GameApp::kFrameSeconds) : -1;
    for (long i = 0; (frames < 0 || i < frames) && !Application::quitRequested(); ++i) {
        bool more = beforeFrame ? beforeFrame(GameApp::kFrameSeconds) : true;
        engine.tick(GameApp::kFrameSeconds);  // the frame that takes the last events still runs
        if (!more && !options.seconds) break;
    }
    return 0;
}

}  // namespace

int GameApp::run(const AppOptions& options) {
    if (options.checkLevels) return LevelCheck::run();
    if (!options.scriptFile.empty() && options.autoplay) {
        std::fprintf(stderr, "waymark: --script and --autoplay cannot be used together\n");
        return 2;
    }
    // A broken level must not be played silently broken: the game does not start.
    LevelCatalog::Loaded catalog = LevelCatalog::loadAll();
    if (catalog.error) {
        std::fprintf(stderr, "waymark: %s\n", catalog.error->c_str());
        return 2;
    }
    if (!options.scriptFile.empty()) {
        auto script = InputScript::load(options.scriptFile);
        if (!script.ok()) {
            std::fprintf(stderr, "waymark: %s\n", script.error().c_str());
            return 2;
        }
        auto player = std::make_shared<ScriptPlayer>(script.script());
        int status = run(options, catalog.levels, [player](float dt) { return player->beforeFrame(dt); });
        if (!player->error().empty()) {
            std::fprintf(stderr, "waymark: %s: %s\n", options.scriptFile.c_str(), player->error().c_str());
            return 2;
        }
        return status;
    }
    if (options.autoplay) {
        auto player = std::make_shared<AutoPlayer>(catalog.levels, options.autoplayFrom, options.autoplayTo);
        int status = run(options, catalog.levels, [player](float dt) { return player->beforeFrame(dt); });
        if (status != 0) return status;
        return player->allWon() ? 0 : 1;
    }
    return run(options, catalog.levels, nullptr);
}

void GameApp::startScenes(Engine& engine, const AppOptions& options, std::vector<LevelSpec> levels) {
    AdSettings::current() = options.ads;
    GameScenes::registerAll(engine.scenes(), std::move(levels));
    if (options.level) {
        startAtLevel(*options.level);
    } else if (options.autoplay) {
        startAtLevel(options.autoplayFrom);
    }
    if (!options.promoCaFile.empty()) WebRequestSettings::current().caFile = options.promoCaFile;
    if (!options.promoUrl.empty()) GDK_Settings::SetFileURL(options.promoUrl);
    engine.scenes().loadScene(0);
    engine.scenes().switchNow();
    if (!options.openScreen.empty()) {
        GameObject::create("ScreenOpener").addComponent<ScreenOpener>().screen = options.openScreen;
    }
}

int GameApp::run(const AppOptions& options, std::vector<LevelSpec> levels,
                 const WindowRunner::BeforeFrame& beforeFrame) {
    auto terminal = std::make_shared<TerminalLogSink>(isatty(STDERR_FILENO) != 0);
    Log::addSink(terminal);
    int status = 0;
    {
        Engine engine({.dataDir = options.dataDir});
        // Saves asked for in a frame are written off it; every one has landed before the run ends.
        SaveLoadManager::SaveInBackground(true);
        startScenes(engine, options, std::move(levels));

        std::optional<int> windowed;
        if (!options.headless) {
            windowed = WindowRunner::run(engine, options, beforeFrame);
            if (!windowed) std::fprintf(stderr, "waymark: no window can be opened here; running headless\n");
        }
        status = windowed ? *windowed : runHeadless(engine, options, beforeFrame);
        SaveLoadManager::FinishSaving();

        if (!options.dumpFile.empty() && !StateDump::write(engine, options.dumpFile) && status == 0)
            status = 1;
        // The log said why; a run whose progress did not reach the disk must not look like a good one.
        if (status == 0 && SaveLoadManager::AnySaveFailed()) {
            std::fprintf(stderr, "waymark: progress of this run could not be saved (see above)\n");
            status = 1;
        }
    }
    Log::removeSink(terminal);
    return status;
}
