#include "platform/input/Screen.h"

#include <string>

#include "platform/log/Log.h"

namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
float screenDpi = Screen::kDefaultDpi;
}  // namespace

int Screen::width() {
    return screenWidth;
}
int Screen::height() {
    return screenHeight;
}
float Screen::dpi() {
    return screenDpi;
}

void Screen::setSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        Log::error("Screen::setSize(" + std::to_string(widthPixels) + ", " + std::to_string(heightPixels) +
                   "): both sides must be at least one pixel; the size stays " + std::to_string(screenWidth) +
                   " x " + std::to_string(screenHeight));
        return;
    }
    screenWidth = widthPixels;
    screenHeight = heightPixels;
}

void Screen::setDpi(float dotsPerInch) {
    if (dotsPerInch > 0.0f) screenDpi = dotsPerInch;
}

void Screen::reset() {
    screenWidth = kDefaultWidth;
    screenHeight = kDefaultHeight;
    screenDpi = kDefaultDpi;
}
