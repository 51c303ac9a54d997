#pragma once
// GlRenderer: draws a DrawList with OpenGL ES 3.0 into the current context: for each camera the sky,
// the meshes lit by one sun and hemisphere light with the shadows it casts on the floors, fog, the route
// ribbons and the particles; then the UI and, last, an optional overlay line (the --stats figures).
// The window's drawable may be wider or taller than the game: the game is drawn in the viewport
// given, and the bars around it are cleared dark.
// Needs: a current GL context from the window; create() and every call on the thread that owns it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Rect.h"

class DrawList;

class GlRenderer {
public:
    // Null, with a logged reason, when the shaders or the font cannot be made. `desktopGl`: the context
    // is desktop OpenGL 3.3 core rather than OpenGL ES 3.0.
    static std::unique_ptr<GlRenderer> create(bool desktopGl);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // `viewport`: where the game goes in the drawable, in pixels from the bottom-left; the list's
    // screen pixels map onto it one to one.
    void draw(const DrawList& list, int drawableWidth, int drawableHeight, const Rect& viewport);
    // One line drawn small at the foot of the screen over everything; empty shows nothing.
    void setOverlayText(std::string_view text);

    // Work made ahead of need in the time a frame leaves, so that a screen shown for the first time does
    // not make in its first frame what it draws: the programs for each kind of thing drawn, the pictures
    // of every registered sprite and the letters of printable ASCII. The atlases still place each sprite
    // and letter when it is first drawn, as before, so the frames are the same pixel for pixel.
    // Works one piece at a time until `until`; false once nothing is left.
    bool workAhead(std::chrono::steady_clock::time_point until);

    // The drawable's pixels as RGB, the top row first (for screenshots); read after draw(), before the swap.
    std::vector<std::uint8_t> readPixels(int width, int height) const;

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
