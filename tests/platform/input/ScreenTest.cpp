/*
 * Checks the starting screen size and dpi of a new Engine, and that setSize with a zero width logs
 * one line and keeps the earlier size.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"

TEST(ScreenTest, HeadlessIsAPortraitPhoneAndBadSizesAreRefused) {
    Engine engine;
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_GT(Screen::dpi(), 0.0f);
    Screen::setSize(540, 960);
    // Captured after the valid resize, so the count belongs to the refused one.
    LogCapture log;
    Screen::setSize(0, 960);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
}
