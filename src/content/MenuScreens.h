#pragma once
// MenuScreens: the main menu's part of the play scene: the title view and the in-play view, the volume
// slider and reset in the settings panel, and the menu's panels (vehicles, messages, rate us, consent,
// exit), each button bound to its GDK_MainMenu operation. The back key closes the screen on top as its
// close or no-thanks button would; where nothing is open it opens the exit panel, built last so that it
// lies over everything else.

#include <glm/glm.hpp>

#include "shell/GDK_MainMenu.h"

class GameObject;

class MenuScreens {
public:
    // Below the settings and the result screen.
    static void buildTitleAndPlayPanels(GameObject& canvas, GDK_MainMenu& menu);
    // On the settings panel's card.
    static void buildVolumeAndReset(GameObject& card, GDK_MainMenu& menu);
    // The language switch: a button that names the language in itself and moves to the next one.
    static void buildLanguageSwitch(GameObject& card, float y);
    // Above every other screen of the play scene.
    static void buildMenuPanels(GameObject& canvas, GDK_MainMenu& menu);
    // The back key over the whole play scene, once every screen of it is built.
    static void wireBackKey(GameObject& canvas, GDK_MainMenu& menu);

    // Calls an operation of the scene's menu, as a button bound in the scene would.
    template <class Op>
    static auto menuCall(Op op) {
        return [op] {
            if (auto* m = GDK_MainMenu::Instance()) (m->*op)();
        };
    }

    // The publisher's links, in the settings' allowed hosts.
    static constexpr const char* kGameStoreURL =
        "https://play.google.com/store/apps/details?id=io.waymark.game";
    static constexpr const char* kMoreGamesURL = "https://play.google.com/store/apps/dev?id=waymark";
};
