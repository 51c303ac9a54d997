#pragma once
// GDK_SplashScreen: the first scene of the build. Sets the clock to normal speed and loads the scene at
// build position 1 (the loading screen) behind its bar. Splash() is the kit's second road on: a sound,
// then the load with nothing held back; nothing in this game starts it.

#include "shell/GDK_LoadScreen.h"

class GDK_SplashScreen : public GDK_LoadScreen {
public:
    static constexpr int kNextBuildIndex = 1;

    Routine Splash();

protected:
    void setUp() override;
    std::shared_ptr<AsyncOperation> beginLoad() override;
};
