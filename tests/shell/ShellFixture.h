#pragma once
// Test fixture: the game's build list (splash, loading, "Level1") on small levels, opened as the
// program's plain launch opens it: the shell shown (the title view waits for play, consent is asked).

#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "gameplay/PlayFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/ScreenFader.h"
#include "shell/GDK_MainMenu.h"

class ShellFixture : public PlayFixture {
protected:
    // A new run on the game's scenes, with the shell shown.
    void startShell(std::optional<int> savedLevel = std::nullopt,
                    std::vector<LevelSpec> levels = {fixtures::oneCar()}) {
        startRun(savedLevel);
        GDK_MainMenu::setShellShown(true);
        GameScenes::registerAll(engine_->scenes(), std::move(levels));
    }
    // Straight onto "Level1", as coming home from a level (ContinuesGame false) or going on (true).
    void openMenu(bool continues = false) {
        GameManager::Instance().ContinuesGame = continues;
        engine_->scenes().loadScene("Level1");
        engine_->scenes().switchNow();
        frames(2);
    }
    // The plain launch: build position 0.
    void openLaunch() {
        engine_->scenes().loadScene(0);
        engine_->scenes().switchNow();
    }

    GDK_MainMenu& menu() { return *GDK_MainMenu::Instance(); }
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    static bool shown(const std::string& name) {
        GameObject* o = GameObject::find(name);
        return o && o->activeInHierarchy();
    }
    void back() {
        Input::simulateKeyDown(Key::Back);
        Input::simulateKeyUp(Key::Back);
        frames(1);
    }
    // Until the fader has nothing left to do (a scene change through it is over).
    void untilFaderIdle() {
        for (int f = 0; f < 600 && ScreenFader::instance().busy(); ++f) frames(1);
        frames(1);
    }
};
