#pragma once
// GDK_LoadingScreen: the scene after the splash, and the one the kit's screens open on their way to a
// scene: it always loads the play scene "Level1", with the kit's fade duration and the menu music.

#include "shell/GDK_LoadScreen.h"

class GDK_LoadingScreen : public GDK_LoadScreen {
public:
    static constexpr const char* kTargetScene = "Level1";

protected:
    void setUp() override;
    std::shared_ptr<AsyncOperation> beginLoad() override;
};
