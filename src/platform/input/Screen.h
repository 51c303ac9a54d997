#pragma once
// Screen: the size and density of the display the game draws on, one per run. Each run starts on a
// portrait phone screen; the window sets the real size when it opens and whenever it is resized.

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 440.0f;

    static int width();
    static int height();
    static float dpi();
    static void setSize(int widthPixels, int heightPixels);
    static void setDpi(float dotsPerInch);
};
