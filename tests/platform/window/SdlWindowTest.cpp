#include "platform/window/SdlWindow.h"

#include <gtest/gtest.h>

// Both run without a display: the window's geometry is plain arithmetic.

struct LetterboxCase {
    const char* name;
    int width, height;
    Rect expected;
};

const LetterboxCase kLetterboxes[] = {
    {"portrait window of the game's shape", 540, 960, {0, 0, 540, 960}},
    {"high-DPI drawable of the same window", 1080, 1920, {0, 0, 1080, 1920}},
    {"too wide: bars left and right", 1000, 960, {230, 0, 540, 960}},
    {"too tall: bars above and below", 540, 1200, {0, 120, 540, 960}},
    {"landscape desktop", 1920, 1080, {656, 0, 608, 1080}},
    {"nothing to draw on", 0, 0, {0, 0, 0, 0}},
};

TEST(SdlWindowTest, TheGameKeepsItsPortraitShapeCentredInTheDrawable) {
    for (const LetterboxCase& c : kLetterboxes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SdlWindow::letterbox(c.width, c.height, SdlWindow::kPortraitAspect), c.expected);
    }
}

TEST(SdlWindowTest, WindowPointsBecomeGamePixelsFromTheBottomLeft) {
    const Rect full{0, 0, 540, 960};
    // Top-left of the window is the top of the game; y grows upwards in the game.
    EXPECT_EQ(SdlWindow::toGamePixel({0, 0}, {540, 960}, {540, 960}, full), glm::vec2(0, 960));
    EXPECT_EQ(SdlWindow::toGamePixel({100, 900}, {540, 960}, {540, 960}, full), glm::vec2(100, 60));
    // A high-DPI window has two drawable pixels per point.
    EXPECT_EQ(SdlWindow::toGamePixel({100, 900}, {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}),
              glm::vec2(200, 120));
    // Bars beside the game: the game's pixels start where the game does.
    const Rect boxed = SdlWindow::letterbox(1000, 960, SdlWindow::kPortraitAspect);
    EXPECT_EQ(SdlWindow::toGamePixel({230, 480}, {1000, 960}, {1000, 960}, boxed), glm::vec2(0, 480));
    EXPECT_EQ(SdlWindow::toGamePixel({100, 480}, {1000, 960}, {1000, 960}, boxed).x, -130.0f)
        << "a click on the bar lies outside the game, where nothing takes it";
}
