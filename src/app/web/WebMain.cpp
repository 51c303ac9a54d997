// waymark in a browser page. The page turns its address into flags (?level=N, ?script=URL fetched into
// a file, ?autoplay=A-B) and mounts the save folder from IndexedDB; the browser then calls one frame
// per display refresh. Flags that only make sense on a desktop or without a window are refused.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AutoPlayer.h"
#include "app/GameApp.h"
#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/device/LinkOpener.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/Application.h"
#include "platform/web/BrowserPage.h"
#include "platform/window/SdlWindow.h"
#include "state/SaveLoadManager.h"

namespace {

// Mounted from IndexedDB by the page before main runs.
constexpr const char* kSaveFolder = "/save";
// A stalled tab (hidden, a debugger) moves the game on by this much at most.
constexpr float kLongestFrameSeconds = 0.1f;
constexpr double kStatsWindowSeconds = 0.5;
// The browser waits for the display itself and tells us nothing of how long: what a first screen needs
// is made ahead in this much of each frame, before it is drawn (its clear covers what working ahead
// drew), until nothing is left.
constexpr auto kAheadEachFrame = std::chrono::milliseconds(2);

// The flags of a desktop or headless run; the page never passes them.
std::optional<std::string> refusedInBrowser(const AppOptions& o) {
    if (o.headless) return "--headless";
    if (o.seconds) return "--seconds";
    if (!o.dumpFile.empty()) return "--dump";
    if (!o.screenshotFile.empty()) return "--screenshot";
    if (o.checkLevels) return "--check-levels";
    if (o.hasWindowProbe) return "--has-window";
    if (!o.dataDir.empty()) return "--data-dir";
    if (!o.promoCaFile.empty()) return "--promo-ca";
    return std::nullopt;
}

// Everything the frames need lives here, on the heap: main's stack is gone once the browser drives.
struct WebGame {
    AppOptions options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    DrawList list;
    std::shared_ptr<ScriptPlayer> script;
    std::shared_ptr<AutoPlayer> autoplay;
    bool scripted = false;
    bool scriptDone = false;
    bool ahead = true;
    double lastSeconds = 0.0;
    long frames = 0;
    // The last half second, for the page.
    long windowFrames = 0;
    double windowSeconds = 0.0, windowStep = 0.0, windowDraw = 0.0;

    void frame();
    bool beforeFrame(float dt);
};

bool WebGame::beforeFrame(float dt) {
    if (script) return script->beforeFrame(dt);
    if (autoplay) return autoplay->beforeFrame(dt);
    return true;
}

void WebGame::frame() {
    if (ahead && frames > 0) ahead = renderer->workAhead(std::chrono::steady_clock::now() + kAheadEachFrame);
    const double start = BrowserPage::nowSeconds();
    const double since = frames == 0 ? GameApp::kFrameSeconds : start - lastSeconds;
    lastSeconds = start;
    // A script or autoplay goes by exact frames, as on the desktop; a player's game by the clock.
    const bool virtualClock = scripted && !scriptDone;
    float dt = virtualClock ? GameApp::kFrameSeconds : std::clamp(float(since), 0.0f, kLongestFrameSeconds);
    if (dt <= 0.0f) dt = GameApp::kFrameSeconds;
    // A recording's frames keep the lengths they were recorded with.
    if (virtualClock && script) dt = script->frameSeconds(dt);

    window->pollEvents(engine->system<InputSystem>());
    if (scripted && !scriptDone && !beforeFrame(dt)) {
        scriptDone = true;
        if (script && !script->error().empty()) {
            Log::error(options.scriptFile + ": " + script->error());
        } else if (autoplay) {
            Log::info(autoplay->allWon() ? "autoplay: every level won" : "autoplay: not every level won");
        }
    }
    const double stepStart = BrowserPage::nowSeconds();
    engine->tick(dt);
    const double drawStart = BrowserPage::nowSeconds();
    list.build(*engine);
    renderer->draw(list, window->drawableWidth(), window->drawableHeight(), window->viewport());
    window->swap();
    const double drawEnd = BrowserPage::nowSeconds();
    BrowserPage::flushChanges();

    ++frames;
    ++windowFrames;
    windowSeconds += since;
    windowStep += drawStart - stepStart;
    windowDraw += drawEnd - drawStart;
    if (windowSeconds >= kStatsWindowSeconds || frames == 1) {
        const double n = double(windowFrames);
        BrowserPage::publish(frames, windowSeconds > 0.0 ? n / windowSeconds : 0.0, windowStep / n * 1000.0,
                             windowDraw / n * 1000.0, scriptDone, engine->scenes().activeSceneName());
        windowFrames = 0;
        windowSeconds = windowStep = windowDraw = 0.0;
    }
    if (Application::quitRequested()) BrowserPage::stopFrames();
}

int startGame(WebGame& game) {
    GameApp::Inputs inputs;
    if (auto failed = GameApp::readInputs(game.options, inputs)) return *failed;
    game.options = inputs.options;
    const AppOptions& options = game.options;
    if (inputs.script) {
        game.script = std::make_shared<ScriptPlayer>(std::move(*inputs.script));
    } else if (options.autoplay) {
        game.autoplay = std::make_shared<AutoPlayer>(inputs.levels, options.autoplayFrom, options.autoplayTo);
    }
    game.scripted = game.script || game.autoplay;

    Log::addSink(std::make_shared<BrowserConsoleLogSink>());
    BrowserPage::keepSaveFolder();
    game.engine = std::make_unique<Engine>(Engine::Options{.dataDir = kSaveFolder});
    // An accepted outward link opens in a tab of its own; the game's page stays where it is.
    LinkOpener::setBackend([](std::string_view url) {
        const std::string link(url);
        Log::info("Opening " + link);
        BrowserPage::openLink(link);
        return true;
    });
    // A save is a write into the page's memory, flushed to IndexedDB after the frame: nothing to take
    // off the frame, and nothing left on a thread when the tab closes.
    SaveLoadManager::SaveInBackground(false);
    if (auto failed = GameApp::startScenes(*game.engine, options, std::move(inputs.levels))) return *failed;

    SdlWindow::Settings settings;
    settings.width = std::max(BrowserPage::pageWidth(), 1);
    settings.height = std::max(BrowserPage::pageHeight(), 1);
    game.window = SdlWindow::open(settings);
    if (!game.window) {
        std::fprintf(stderr, "waymark: this browser gives no WebGL 2 canvas\n");
        return 1;
    }
    game.renderer = GlRenderer::create(false);
    if (!game.renderer) {
        std::fprintf(stderr, "waymark: the canvas cannot be drawn in (%s)\n",
                     game.window->rendererName().c_str());
        return 1;
    }
    Log::info("window: " + game.window->rendererName());
    // The browser lets sound start only after the first touch or click; SDL resumes it then.
    if (auto device = SdlAudioBackend::create())
        game.engine->system<AudioSystem>().setBackend(std::move(device));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto* game = new WebGame();  // lives as long as the page
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = AppOptions::parse(args, game->options)) {
        std::fprintf(stderr, "waymark: %s\n", error->c_str());
        return 2;
    }
    if (auto refused = refusedInBrowser(game->options)) {
        std::fprintf(stderr, "waymark: %s has no meaning in a browser\n", refused->c_str());
        return 2;
    }
    if (int status = startGame(*game); status != 0) return status;
    BrowserPage::offerDump([game] { return StateDump::build(*game->engine); });
    BrowserPage::runFrames([game] { game->frame(); });
    return 0;
}
