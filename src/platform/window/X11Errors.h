#pragma once
// X11Errors: keeps the X display's errors from ending the game. By default Xlib prints an error and
// exits with status 1; a window destroyed from outside (a window manager, a tool) makes the next draw
// such an error, and a software renderer may crash drawing into it. Here the destroy, or an error
// about our own window, marks the window gone, so the frame loop stops drawing and ends normally; other
// errors are logged; a lost display connection ends the process at once with status 0, as a closed window
// would (progress on disk is always whole: every save is atomic).

struct SDL_Window;
union SDL_Event;

class X11Errors {
public:
    // Takes over the process's X error handlers for this window when it is an X11 one (nothing is
    // installed for any other kind). Safe to call again for a new window.
    static void watch(SDL_Window* window);
    // Reads the window system's own events that SDL passes on: a destroy of the watched window
    // marks it gone before anything is drawn into it again.
    static void noteEvent(const SDL_Event& event);
    // Waits for the display's answers to everything sent so far, so that errors still on their way
    // reach these handlers before SDL puts back the ones it found (call before closing video).
    static void settle();
    // Whether the window was destroyed, or an X error said that the watched window no longer exists.
    static bool windowLost();
};
