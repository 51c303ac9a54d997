#include "app/GameApp.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/StateDump.h"
#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"

int GameApp::run(const AppOptions& options) {
    auto terminal = std::make_shared<TerminalLogSink>(isatty(STDERR_FILENO) != 0);
    Log::addSink(terminal);
    if (!options.dataDir.empty()) Application::setPersistentDataPath(options.dataDir);

    int status = 0;
    {
        Engine engine;
        GameScenes::registerAll(engine.scenes());
        engine.scenes().loadScene(0);
        engine.scenes().switchNow();

        double seconds = options.seconds.value_or(kDefaultHeadlessSeconds);
        long frames = std::lround(seconds / kFrameSeconds);
        for (long i = 0; i < frames && !Application::quitRequested(); ++i) engine.tick(kFrameSeconds);

        if (!options.dumpFile.empty() && !StateDump::write(engine, options.dumpFile)) status = 1;
    }
    Log::removeSink(terminal);
    return status;
}
