/*
 * Reads and changes a screen record held by the current run's context, so the getters report what
 * the last accepted setter call of the same run stored.
 */
#include "platform/input/Screen.h"

#include <string>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"

namespace {

// Each run starts on the headless phone screen.
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
};

ScreenState& state() {
    return RunContext::current().get<ScreenState>();
}

}  // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
float Screen::dpi() {
    return state().dpi;
}

// Takes both sides or neither: setSize(0, 1920) logs an error and leaves the old width and height
// in place.
void Screen::setSize(int widthPixels, int heightPixels) {
    ScreenState& s = state();
    if (widthPixels <= 0 || heightPixels <= 0) {
        Log::error("Screen::setSize(" + std::to_string(widthPixels) + ", " + std::to_string(heightPixels) +
                   "): both sides must be at least one pixel; the size stays " + std::to_string(s.width) +
                   " x " + std::to_string(s.height));
        return;
    }
    s.width = widthPixels;
    s.height = heightPixels;
}

// Zero, negative and not-a-number densities fail the comparison and are dropped without a message.
void Screen::setDpi(float dotsPerInch) {
    if (dotsPerInch > 0.0f) state().dpi = dotsPerInch;
}
