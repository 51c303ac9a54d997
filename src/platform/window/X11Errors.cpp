/*
 * Keeps the watched window, its display and a lost flag in process-wide atomics, since Xlib's
 * handlers are plain functions that receive no object of ours. watch() fills them in and installs
 * the handlers; after that onError and noteEvent each compare window ids and can raise the flag,
 * which windowLost() reads. The flag stays up until watch() runs again for an X11 window.
 */
#include "platform/window/X11Errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/log/Log.h"
#include "platform/storage/SaveWriter.h"

namespace {

std::atomic<unsigned long> watched{0};
std::atomic<Display*> watchedDisplay{nullptr};
std::atomic<bool> lost{false};
std::atomic<int> otherErrorsLogged{0};
constexpr int kMostOtherErrorsLogged = 5;

int onError(Display* display, XErrorEvent* error) {
    const bool aboutOurWindow = error->resourceid == watched.load();
    if (aboutOurWindow && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        lost.store(true);
        return 0;
    }
    // fetch_add returns the count before adding, so errors 0 to 4 are logged and the sixth, which
    // sees 5, is dropped.
    if (otherErrorsLogged.fetch_add(1) < kMostOtherErrorsLogged) {
        char text[256] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        Log::warning("window: X error " + std::string(text) + " (request " +
                     std::to_string(int(error->request_code)) + "." + std::to_string(int(error->minor_code)) +
                     ")");
    }
    return 0;
}

int onConnectionLost(Display*) {
    // Xlib gives no way back from here; saves on their way land first, the log and stdout are flushed,
    // and files are never half-written.
    SaveWriter::waitForAll();
    Log::info("window: the display connection is gone; the game ends");
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit runs no destructors or atexit handlers, which might use the dead display, and flushes
    // no stdio itself.
    _exit(0);
}

}  // namespace

void X11Errors::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched.store(static_cast<unsigned long>(info.info.x11.window));
    watchedDisplay.store(info.info.x11.display);
    lost.store(false);
    // SDL leaves these events off by default; without this noteEvent would receive none.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XSetErrorHandler(onError);
    XSetIOErrorHandler(onConnectionLost);
}

void X11Errors::noteEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched.load()) lost.store(true);
}

void X11Errors::settle() {
    // False keeps the queued events for later reading instead of discarding them.
    if (Display* display = watchedDisplay.load()) XSync(display, False);
}

bool X11Errors::windowLost() {
    return lost.load();
}
