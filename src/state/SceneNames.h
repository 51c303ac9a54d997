#pragma once
// The scene name of each Scenes value: the kit's screens load their scenes by these names.

#include "state/GameEnums.h"

inline const char* sceneName(Scenes scene) {
    switch (scene) {
        case Scenes::SplashScreen:
            return "SplashScreen";
        case Scenes::LoadingScreen:
            return "LoadingScreen";
        case Scenes::MainMenu:
            return "MainMenu";
        case Scenes::LevelSelection:
            return "LevelSelection";
        case Scenes::PlayerSelection:
            return "PlayerSelection";
        case Scenes::GamePlay:
            return "GamePlay";
    }
    return "";
}
