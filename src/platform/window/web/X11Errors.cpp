// X11Errors in a browser: there is no X display, so nothing is watched and the canvas is never lost.

#include "platform/window/X11Errors.h"

void X11Errors::watch(SDL_Window* /*window*/) {}
void X11Errors::noteEvent(const SDL_Event& /*event*/) {}
void X11Errors::settle() {}
bool X11Errors::windowLost() {
    return false;
}
