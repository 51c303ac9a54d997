#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <thread>

#include "app/InputRecorder.h"
#include "app/ScreenStats.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/LinkOpener.h"
#include "platform/image/PngWriter.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/Application.h"
#include "platform/window/SdlWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// A stall (a dragged window, a breakpoint) moves the game on by this much at most.
constexpr float kLongestFrameSeconds = 0.1f;
constexpr double kStatsWindowSeconds = 0.5;
constexpr double kWarmUpSeconds = 1.0;
// What screens need is made ahead in what a paced frame leaves, ending this long before the next frame
// is due (one piece of the work may run a little over); with the display's own pacing, which leaves no
// telling how long the frame has, a fixed share.
constexpr auto kAheadMargin = std::chrono::milliseconds(3);
constexpr auto kAheadUnpaced = std::chrono::milliseconds(2);

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Frame timings: the game step (tick) and the draw (list, GL calls, swap) apart, the frame as a whole,
// over the last half second for the overlay and over the whole run for the summary at exit.
class FrameStats {
public:
    void add(double stepSeconds, double drawSeconds, double frameSeconds) {
        window_.add(stepSeconds, drawSeconds, frameSeconds);
        // The first second makes shaders, atlases and buffers: it is not what a player sees after.
        (warmUp_.elapsed < kWarmUpSeconds ? warmUp_ : run_).add(stepSeconds, drawSeconds, frameSeconds);
        if (window_.elapsed >= kStatsWindowSeconds) {
            std::snprintf(text_, sizeof text_, "%.0f fps   step %.2f ms   draw %.2f ms", window_.fps(),
                          window_.meanMs(window_.step), window_.meanMs(window_.draw));
            window_ = {};
        }
    }
    const char* text() const { return text_; }
    void printSummary() const {
        const Totals& run_ = this->run_.frames > 0 ? this->run_ : warmUp_;
        if (run_.frames == 0) return;
        double busy = (run_.step + run_.draw) / double(run_.frames);
        std::printf(
            "waymark: %ld frames%s at %.1f fps; game step %.2f ms, draw %.2f ms a frame (%.0f fps "
            "without pacing); slowest frame %.1f ms\n",
            run_.frames, &run_ == &warmUp_ ? "" : " after the first second", run_.fps(),
            run_.meanMs(run_.step), run_.meanMs(run_.draw), busy > 0.0 ? 1.0 / busy : 0.0,
            run_.slowest * 1000.0);
        std::fflush(stdout);
    }

private:
    struct Totals {
        long frames = 0;
        double step = 0.0, draw = 0.0, elapsed = 0.0, slowest = 0.0;
        void add(double s, double d, double f) {
            ++frames;
            step += s;
            draw += d;
            elapsed += f;
            slowest = std::max(slowest, f);
        }
        double fps() const { return elapsed > 0.0 ? double(frames) / elapsed : 0.0; }
        double meanMs(double total) const { return frames > 0 ? total / double(frames) * 1000.0 : 0.0; }
    };
    Totals window_, warmUp_, run_;
    char text_[96] = "";
};

// Restores the silent backend when the window goes, so no voice outlives the device.
struct AudioHookup {
    Engine& engine;
    bool installed = false;
    ~AudioHookup() {
        if (installed) engine.system<AudioSystem>().setBackend(nullptr);
    }
};

// A game started from the desktop's menu has no terminal that a player reads: where its window cannot
// open it says so in a message box (where SDL can show one) as well as in the log, and ends, as a
// headless run would only look like nothing happened.
int tellTheDesktop(const std::string& why) {
    std::fprintf(stderr, "waymark: no window can be opened here (%s)\n", why.c_str());
    SdlWindow::showMessage(
        "Waymark", "Waymark cannot open its window here (" + why +
                       ").\n\nIt needs a display and an OpenGL ES 3.0 or OpenGL 3.3 driver: on Debian, "
                       "the packages libgl1, libegl-mesa0 and libgl1-mesa-dri.");
    return 1;
}

}  // namespace

bool WindowRunner::canOpen() {
    return SdlWindow::canOpen();
}

std::optional<int> WindowRunner::run(Engine& engine, const AppOptions& options,
                                     const BeforeFrame& beforeFrame, InputRecorder* recorder) {
    const bool picture = !options.screenshotFile.empty();
    SdlWindow::Settings settings;
    settings.multisampleInSoftware = picture;
    auto window = SdlWindow::open(settings);
    if (!window) {
        if (picture) {
            std::fprintf(stderr,
                         "waymark: --screenshot needs a window and none can be opened here "
                         "(without a display, run it under xvfb-run -a)\n");
            return 1;
        }
        if (options.desktop) return tellTheDesktop(SdlWindow::lastOpenFault());
        return std::nullopt;
    }
    auto renderer = GlRenderer::create(window->desktopGl());
    if (!renderer) {
        std::fprintf(stderr, "waymark: the window opened but cannot be drawn in (%s)\n",
                     window->rendererName().c_str());
        if (picture) return 1;
        if (options.desktop) {
            const std::string why = "the driver " + window->rendererName() + " cannot draw the game";
            window.reset();
            return tellTheDesktop(why);
        }
        return std::nullopt;
    }
    Log::info("window: " + window->rendererName());
    // A player at a desktop: accepted links go to the desktop's browser (headless runs only log them).
    LinkOpener::setBackend(LinkOpener::desktopOpener());

    // Pictures are taken in silence; a played game gets the device when there is one.
    AudioHookup audio{engine};
    if (!picture) {
        if (auto device = SdlAudioBackend::create()) {
            engine.system<AudioSystem>().setBackend(std::move(device));
            audio.installed = true;
        }
    }

    InputSystem& input = engine.system<InputSystem>();
    DrawList list;
    FrameStats stats;
    ScreenStats screens;
    auto printStats = [&stats, &screens] {
        stats.printSummary();
        for (const std::string& line : screens.summary()) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    bool pace = !window->vsync() && !picture;
    int quickFrames = 0;
    int frames = 0;
    double gameSeconds = 0.0;
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;
    // A picture's frames make everything as they first draw it, so a picture does not depend on how
    // much a frame left for working ahead.
    bool ahead = !picture;

    while (!Application::quitRequested()) {
        const Clock::time_point frameStart = Clock::now();
        const double sinceLastFrame = secondsBetween(last, frameStart);
        // Pictures, scripts and autoplay advance by exact frames (the virtual clock), so the same flags
        // give the same picture and the same play however slowly the frames come; a player's game
        // follows the wall clock.
        const bool virtualClock = picture || beforeFrame;
        float dt =
            virtualClock ? kFrameSeconds : std::clamp(float(sinceLastFrame), 0.0f, kLongestFrameSeconds);
        if (dt <= 0.0f) dt = kFrameSeconds;
        last = frameStart;

        const std::size_t queuedBefore = input.pending().size();
        window->pollEvents(input);
        if (window->lost()) {
            Log::info("window: closed from outside; the game ends");
            break;
        }
        if (Application::quitRequested()) break;
        const bool more = beforeFrame ? beforeFrame(dt) : true;
        if (recorder) {
            std::span<const InputEvent> events(input.pending());
            recorder->frame(engine.timeState().frameCount, dt,
                            events.subspan(std::min(queuedBefore, events.size())),
                            {Screen::width(), Screen::height()});
        }
        const Clock::time_point stepStart = Clock::now();
        engine.tick(dt);
        const Clock::time_point drawStart = Clock::now();
        list.build(engine);
        if (options.stats) renderer->setOverlayText(stats.text());
        renderer->draw(list, window->drawableWidth(), window->drawableHeight(), window->viewport());
        ++frames;
        gameSeconds += dt;

        // The frame that takes a script's last events still runs, as headless.
        bool ending = (!more && !options.seconds) ||
                      (options.seconds && gameSeconds >= *options.seconds - 1e-9) ||
                      Application::quitRequested() || (picture && frames >= options.frames);
        if (picture && ending) {
            const int w = window->drawableWidth(), h = window->drawableHeight();
            auto pixels = renderer->readPixels(w, h);
            bool written = PngWriter::write(options.screenshotFile, w, h, 3, pixels);
            if (options.stats) printStats();
            return written ? 0 : 1;
        }
        if (window->lost()) break;
        window->swap();
        const Clock::time_point drawEnd = Clock::now();
        // Frames are counted start to start, pacing included; the first has no start before it.
        stats.add(secondsBetween(stepStart, drawStart), secondsBetween(drawStart, drawEnd),
                  frames == 1 ? secondsBetween(frameStart, drawEnd) : sinceLastFrame);
        // The frame's own work, from its start to the picture handed over, on the screen it showed.
        if (options.stats) screens.add(ScreenStats::screenOnTop(engine), secondsBetween(frameStart, drawEnd));
        if (ending) break;

        const int target = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        if (!pace && !picture) {
            // A display that says it waits for the screen but does not: pace the frames ourselves.
            quickFrames = frames > 1 && sinceLastFrame < 0.8 / target ? quickFrames + 1 : 0;
            pace = quickFrames > 10;
            deadline = drawEnd;
        }
        if (pace) {
            deadline += period;
            const Clock::time_point now = Clock::now();
            if (deadline < now - period) deadline = now;  // fell behind: start counting afresh
            if (ahead) ahead = renderer->workAhead(deadline - kAheadMargin);
            std::this_thread::sleep_until(deadline);
        } else if (ahead) {
            ahead = renderer->workAhead(Clock::now() + kAheadUnpaced);
        }
    }
    if (options.stats) printStats();
    return 0;
}
