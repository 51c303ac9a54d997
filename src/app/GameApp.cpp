#include "app/GameApp.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/StateDump.h"
#include "app/WindowRunner.h"
#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// --level N: the run's progress is loaded now, and the play scene then builds level N.
void startAtLevel(int levelNumber) {
    GameManager::Instance().InitializeGame();
    SaveData::Instance->LevelUnlocked = levelNumber - 1;
    SaveLoadManager::SaveGame();
}

int runHeadless(Engine& engine, const AppOptions& options, const WindowRunner::BeforeFrame& beforeFrame) {
    double seconds = options.seconds.value_or(GameApp::kDefaultHeadlessSeconds);
    bool bounded = options.seconds.has_value() || !beforeFrame;
    long frames = std::lround(seconds / GameApp::kFrameSeconds);
    for (long i = 0; (!bounded || i < frames) && !Application::quitRequested(); ++i) {
        if (beforeFrame && !beforeFrame(GameApp::kFrameSeconds)) break;
        engine.tick(GameApp::kFrameSeconds);
    }
    return 0;
}

}  // namespace

int GameApp::run(const AppOptions& options) { return run(options, nullptr); }

int GameApp::run(const AppOptions& options, const WindowRunner::BeforeFrame& beforeFrame) {
    auto terminal = std::make_shared<TerminalLogSink>(isatty(STDERR_FILENO) != 0);
    Log::addSink(terminal);
    if (!options.dataDir.empty()) Application::setPersistentDataPath(options.dataDir);

    int status = 0;
    {
        Engine engine;
        GameScenes::registerAll(engine.scenes());
        if (options.level) startAtLevel(*options.level);
        engine.scenes().loadScene(0);
        engine.scenes().switchNow();

        std::optional<int> windowed;
        if (!options.headless) {
            windowed = WindowRunner::run(engine, options, beforeFrame);
            if (!windowed) std::fprintf(stderr, "waymark: no window can be opened here; running headless\n");
        }
        status = windowed ? *windowed : runHeadless(engine, options, beforeFrame);

        if (!options.dumpFile.empty() && !StateDump::write(engine, options.dumpFile) && status == 0) status = 1;
    }
    Log::removeSink(terminal);
    return status;
}
