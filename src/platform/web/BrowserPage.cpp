#include "platform/web/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <atomic>
#include <utility>

#include "platform/storage/FileSystem.h"

namespace {

std::function<void()>& frameFunction() {
    static std::function<void()> frame;
    return frame;
}

std::function<std::string()>& dumpFunction() {
    static std::function<std::string()> dump;
    return dump;
}

// Set from any thread (the save writer reports its own writes); taken on the main thread.
std::atomic<bool> folderChanged{false};

void runFrame() {
    if (frameFunction()) frameFunction()();
}

}  // namespace

// What BrowserPage::offerDump() was given, made now, for the page as Module._waymark_dump() (read with
// UTF8ToString); empty before then. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* waymark_dump() {
    static std::string made;
    made = dumpFunction() ? dumpFunction()() : std::string();
    return made.c_str();
}

void BrowserPage::offerDump(std::function<std::string()> dump) {
    dumpFunction() = std::move(dump);
}

void BrowserPage::runFrames(std::function<void()> frame) {
    frameFunction() = std::move(frame);
    // 0 frames per second: the browser's animation frames; simulate_infinite_loop = 0 returns here.
    emscripten_set_main_loop(runFrame, 0, 0);
}

void BrowserPage::stopFrames() {
    emscripten_cancel_main_loop();
}

void BrowserPage::keepSaveFolder() {
    FileSystem::setChangeListener([] { folderChanged.store(true); });
}

void BrowserPage::flushChanges() {
    if (!folderChanged.exchange(false)) return;
    // The page's waymarkFlush() runs FS.syncfs, queueing a second write when one is under way.
    EM_ASM({
        if (Module.waymarkFlush) Module.waymarkFlush();
    });
}

double BrowserPage::nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

int BrowserPage::pageWidth() {
    return EM_ASM_INT(
        { return Math.round(Module.canvas.getBoundingClientRect().width) || window.innerWidth; });
}

int BrowserPage::pageHeight() {
    return EM_ASM_INT(
        { return Math.round(Module.canvas.getBoundingClientRect().height) || window.innerHeight; });
}

void BrowserPage::openLink(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

void BrowserPage::vibrate(int milliseconds) {
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
}

void BrowserConsoleLogSink::write(const LogLine& line) {
    const std::string text = TerminalLogSink::render(line.text, false);
    EM_ASM(
        {
            var text = UTF8ToString($1);
            if (Module.waymarkLog) Module.waymarkLog.push(text);
            if ($0 == 2)
                console.error(text);
            else if ($0 == 1)
                console.warn(text);
            else
                console.info(text);
        },
        int(line.level), text.c_str());
}

void BrowserPage::publish(long frames, double fps, double stepMs, double drawMs, bool scriptDone,
                          const std::string& scene) {
    // No commas in the script: the macro would take them for its own.
    EM_ASM(
        {
            var w = Module.waymark || (Module.waymark = {});
            w.frames = $0;
            w.fps = $1;
            w.stepMs = $2;
            w.drawMs = $3;
            w.scriptDone = $4 != 0;
            w.scene = UTF8ToString($5);
            if (w.firstFrameMs == undefined) w.firstFrameMs = performance.now();
        },
        double(frames), fps, stepMs, drawMs, scriptDone ? 1 : 0, scene.c_str());
}

std::string BrowserPage::rendererName() {
    // Asked of a canvas of its own, once: every WebGL context of the page has the same renderer, and the
    // game's canvas must not get its context before the window chooses its settings.
    char name[256] = "";
    EM_ASM(
        {
            if (typeof Module.waymarkRenderer != "string") {
                var gl = document.createElement("canvas").getContext("webgl2");
                var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
                Module.waymarkRenderer =
                    info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
                var lose = gl && gl.getExtension("WEBGL_lose_context");
                if (lose) lose.loseContext();
            }
            stringToUTF8(Module.waymarkRenderer, $0, $1);
        },
        name, int(sizeof name));
    return name;
}
