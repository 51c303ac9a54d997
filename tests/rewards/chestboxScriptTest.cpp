// The key-chest screen's quitting routine: nothing in the game starts it; started, it hides the screen
// 2.0 s of game time later, and the screen's chests and board keep working until then.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "platform/core/Time.h"
#include "rewards/chestboxScript.h"

class chestboxScriptTest : public ResultFixture {
protected:
    // The play scene opened with three keys: the chest screen is up.
    chestboxScript& openChests() {
        startRun();
        SaveData::Instance->userKeys = 3;
        SaveLoadManager::SaveGame();
        openScene(levels(0));
        chestboxScript* chests = chestboxScript::Instance();
        EXPECT_NE(chests, nullptr);
        EXPECT_TRUE(chests && chests->gameObject().activeSelf());
        return *chests;
    }
};

TEST_F(chestboxScriptTest, QuittingHidesTheChestScreenTwoSecondsOfGameTimeAfterItStarts) {
    struct Case {
        const char* name;
        float timeScale;
        float gameSeconds;  // after the start
        bool shownAfter;
    };
    const Case cases[] = {
        {"just before", 1.0f, 1.95f, true},
        {"just after", 1.0f, 2.05f, false},
        {"game time at half speed: still up after two real seconds", 0.5f, 1.9f, true},
        {"game time at half speed: gone after four real seconds", 0.5f, 2.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chestboxScript& chests = openChests();
        Time::setTimeScale(c.timeScale);
        chests.startRoutine(chests.startquitingChestBox());
        seconds(c.gameSeconds / c.timeScale);
        EXPECT_EQ(chests.gameObject().activeSelf(), c.shownAfter);
        Time::setTimeScale(1.0f);
    }
}

TEST_F(chestboxScriptTest, NothingStartsTheQuittingRoutine) {
    chestboxScript& chests = openChests();
    for (int chest = 0; chest < 3; ++chest) pressButton("Chest" + std::to_string(chest));
    seconds(5.0f);
    EXPECT_TRUE(chests.gameObject().activeSelf()) << "the screen waits for the player's way out";
}
