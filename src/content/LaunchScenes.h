#pragma once
// LaunchScenes: the two scenes between the launch and the play scene, built in code: the splash screen
// (build position 0) and the loading screen (position 1), each a logo or title, a progress bar and its
// screen component.

class LaunchScenes {
public:
    static constexpr const char* kSplashName = "SplashScreen";
    static constexpr const char* kLoadingName = "LoadingScreen";

    static void buildSplash();
    static void buildLoading();

    static constexpr float kSplashDelaySeconds = 0.5f;
    static constexpr float kLoadingDelaySeconds = 0.3f;
};
