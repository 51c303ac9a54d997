#pragma once
// Test fixture for the screens after a win: the play scene on 30 one-car levels (each with a chosen
// number of coins on the car's road), a win played as a finger would, and the save file as a reader
// that opens it after the game was killed would see it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/PlayFixture.h"
#include "platform/ads/AdTestCard.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/ui/ScreenFader.h"

class ResultFixture : public PlayFixture {
protected:
    // One blue car driving from z = -10 to its spot at z = 10, with `coins` on the way.
    static LevelSpec carWithCoins(int coins) {
        LevelSpec s = fixtures::oneCar();
        for (int i = 0; i < coins; ++i) s.coins.push_back({0, 0, -6.0f + 2.0f * i});
        return s;
    }
    static std::vector<LevelSpec> levels(int coins) {
        return std::vector<LevelSpec>(30, carWithCoins(coins));
    }

    // A run whose save holds these, on the play scene.
    void openAt(int levelIndex, int coins, int userCoins = 0, float percentage = 0.0f) {
        startRun();
        SaveData::Instance->LevelUnlocked = levelIndex;
        SaveData::Instance->UserCoins = userCoins;
        SaveData::Instance->userCarPercentage = percentage;
        SaveLoadManager::SaveGame();
        openScene(levels(coins));
    }

    // Drives the car home and waits for the result screen; false if it never opens.
    bool win() {
        drawRoute(fixtures::line({0, 0, -10}, {0, 0, 10}));
        for (int f = 0; f < 60 * 10; ++f) {
            if (flow().completedCount() > 0) return true;
            frames(1);
        }
        return false;
    }
    // Presses a button and waits until the play scene is built again.
    void pressAndReload(const std::string& button) {
        int loads = engine_->scenes().loadCount();
        // An interstitial after the win lies over everything until it is closed.
        if (AdTestCard* card = AdTestCard::showing()) card->close();
        frames(1);
        pressButton(button);
        for (int f = 0; f < 120 && engine_->scenes().loadCount() == loads; ++f) frames(1);
        ASSERT_EQ(engine_->scenes().loadCount(), loads + 1) << button;
        // The fader's curtain takes presses until the new level is uncovered.
        for (int f = 0; f < 60 && ScreenFader::instance().busy(); ++f) frames(1);
        frames(1);
    }

    static JsonValue saveOnDisk() {
        return JsonDocument::parse(FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("")).value();
    }
    static bool shown(const std::string& name) {
        GameObject* o = GameObject::find(name);
        return o && o->activeInHierarchy();
    }
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};
