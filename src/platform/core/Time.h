#pragma once
// Time: the clock of the current engine. Game time is scaled by timeScale; inside fixedUpdate()
// deltaTime() is the fixed step and time() the fixed clock, as physics code expects.

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static double fixedTime();
    static int frameCount();
    static bool inFixedStep();
    // Frames per second asked for by the game; -1 means the platform's default.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // Longest game time one frame may advance; longer frames are cut.
    static float maximumDeltaTime();
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};
