#pragma once
// Test fixture for the kit's screens: the game's whole build list on one-car levels, a fresh save
// folder whose record is set before the run loads it, a scene opened by name as --scene opens it, and
// waits for the screen fader's scene changes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "gameplay/PlayFixture.h"
#include "kit/GDK_Settings.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenFader.h"

class KitFixture : public PlayFixture {
protected:
    static std::vector<LevelSpec> levels(std::size_t n = 30) {
        return std::vector<LevelSpec>(n, fixtures::oneCar());
    }

    // A new run whose save file holds what `saved` sets, then the scene `name` opened at once.
    void openKit(const std::string& name, const std::function<void(SaveData&)>& saved = {},
                 const std::function<void()>& beforeStart = {}) {
        startRun();
        if (saved) {
            saved(*SaveData::Instance);
            SaveLoadManager::SaveGame();
            SaveData::Instance = std::make_shared<SaveData>();
        }
        GameScenes::registerAll(engine_->scenes(), levels());
        if (beforeStart) beforeStart();
        engine_->scenes().loadScene(name);
        engine_->scenes().switchNow();
        frames(2);
    }

    std::string activeScene() const { return engine_->scenes().activeSceneName(); }
    int loads() const { return engine_->scenes().loadCount(); }

    // Runs frames until the fader has finished its sequence (a scene change and its reveal).
    void settle() {
        for (int f = 0; f < 600 && ScreenFader::instance().busy(); ++f) frames(1);
        frames(2);
    }
    void pressBack() {
        Input::simulateKeyDown(Key::Back);
        frames(1);
        Input::simulateKeyUp(Key::Back);
        frames(1);
    }
    static bool shown(const std::string& name) {
        GameObject* o = GameObject::find(name);
        return o && o->activeInHierarchy();
    }
};
