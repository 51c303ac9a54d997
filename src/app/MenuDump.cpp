/*
 * Collects the shell's state into one JSON object: recent scenes from the engine, panels and
 * volume from the menu singleton, and the loading bar from whichever load screen is found. The
 * menu and the load screen are looked up separately, so either may be absent without affecting the
 * other's entries.
 */
#include "app/MenuDump.h"

#include "platform/core/Engine.h"
#include "shell/GDK_LoadScreen.h"
#include "shell/GDK_MainMenu.h"

JsonValue MenuDump::json(Engine& engine) {
    JsonValue j;
    JsonValue scenes = JsonValue::array();
    for (const std::string& name : engine.scenes().recentScenes()) scenes.push(name);
    j["scenesBuilt"] = std::move(scenes);
    JsonValue panels = JsonValue::array();
    GDK_MainMenu* menu = GDK_MainMenu::Instance();
    if (menu) {
        // Bottom to top, as they are drawn.
        for (const Ref<GameObject>* p : {&menu->MainMenuPanel, &menu->GamePlayPanel, &menu->SettingsScreen,
                                         &menu->carSelection, &menu->ErrorMessage, &menu->NoInternetMessage,
                                         &menu->RateusPanel, &menu->GDPRScreen, &menu->ExitScreen}) {
            if (*p && (*p)->activeInHierarchy()) panels.push((*p)->name);
        }
    }
    j["panels"] = std::move(panels);
    // Null means there is no slider to read, which keeps it apart from a volume of 0.
    j["volume"] = menu && menu->VolumeSlider ? JsonValue(menu->VolumeSlider->value()) : JsonValue();
    auto* loader = engine.findObjectOfType<GDK_LoadScreen>();
    j["loadingBar"] =
        loader && loader->LoadingBar ? JsonValue(loader->LoadingBar->fillAmount()) : JsonValue();
    return j;
}
