#pragma once
// KitFlow: what the kit's screens share: the effect of a button press, played only when the run has a
// sound controller, and leaving for a scene behind the screen fader, straight or through the loading
// screen (which is handed the scene in GameManager::NextSceneToLoad).

#include <string>

#include "state/GameEnums.h"

class KitFlow {
public:
    static void playEffect(SoundType effect);
    static void buttonPressed() { playEffect(SoundType::ButtonPressed); }
    // Cover over fadeSeconds, load, reveal over fadeSeconds, as one sequence on the fader.
    static void leaveTo(Scenes scene, bool throughLoadingScreen, float fadeSeconds);
    static void coverLoadReveal(const std::string& sceneName, float fadeSeconds);
};
