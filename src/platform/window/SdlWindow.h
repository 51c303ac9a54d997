#pragma once
// SdlWindow: the game's window and its graphics context, over SDL2. It opens portrait (540 x 960 by
// default), resizable and high-DPI aware, with an OpenGL ES 3.0 context (a desktop OpenGL 3.3 core
// context only when ES cannot be had). Each frame it turns the window's events into input events:
// the left mouse button and the first finger are pointer 0, in game pixels from the bottom-left; the
// right and middle buttons, and further fingers, are the next pointers; Escape (and a phone's back
// key) is Key::Back; closing the window asks the application to quit, and a window destroyed from
// outside reads as lost() (see X11Errors).
// The game keeps its portrait shape: it is drawn in the largest 1080 x 1920-shaped part of the
// drawable, centred, with bars beside or above it, and Screen is kept at that part's size in pixels.

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/input/Rect.h"

class InputSystem;

class SdlWindow {
public:
    struct Settings {
        int width = 540;  // window size in screen points
        int height = 960;
        std::string title = "Waymark";
        int multisamples = 4;  // 0 for none; none is tried when the display refuses
        // Software renderers get no multisampling unless asked (pictures, where speed does not matter).
        bool multisampleInSoftware = false;
        bool vsync = true;
    };

    // Whether a window could be opened here (the video system starts).
    static bool canOpen();
    // Null, with the reason logged, when no window or no suitable context can be had.
    static std::unique_ptr<SdlWindow> open(const Settings& settings);
    // Why the last open() gave no window ("no display here", "no OpenGL ES 3.0 or OpenGL 3.3 context:
    // ..."); empty after one that opened.
    static const std::string& lastOpenFault();
    // A message box with an OK button, shown on the desktop with no window of the game's, returning once
    // the player closes it; false, with the reason logged, where none can be shown (no display).
    static bool showMessage(const std::string& title, const std::string& text);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Queues the window's events since the last call on `input`; size changes update Screen.
    void pollEvents(InputSystem& input);
    void swap();
    // True once the window was destroyed from outside: nothing may be drawn into it any more.
    bool lost() const;

    int drawableWidth() const;
    int drawableHeight() const;
    // The game's part of the drawable, in drawable pixels from the bottom-left.
    Rect viewport() const;
    // Whether swap() waits for the display; when false the caller paces the frames.
    bool vsync() const;
    // True when the context is desktop OpenGL 3.3 core rather than OpenGL ES 3.0.
    bool desktopGl() const;
    std::string rendererName() const;

    // The largest rectangle of the given width-to-height aspect that fits a w x h drawable, centred.
    static Rect letterbox(int drawableWidth, int drawableHeight, float aspect);
    // A point in window points (origin top-left, y down) to game pixels (origin bottom-left, y up).
    static glm::vec2 toGamePixel(glm::vec2 windowPoint, glm::vec2 windowSize, glm::vec2 drawableSize,
                                 const Rect& viewport);

    static constexpr float kPortraitAspect = 1080.0f / 1920.0f;

private:
    SdlWindow();
    void updateSize();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
