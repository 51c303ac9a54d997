// The kit's player selection: the unlock list grown to the players and saved, availability by coins,
// by level and without locking, purchases by coins (enough, too few, twice) on disk at once, the step
// buttons, the attribute bars, and Play handing the player on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/PlayerSelectionScene.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Text.h"
#include "shell/GDK_PlayerSelection.h"
#include "shell/KitFixture.h"
#include "state/Progress.h"

using ::testing::ElementsAreArray;

// Each openSelection call starts a new run with its own record, so a loop can open the screen once
// per case without coins or unlocks from the case before.
class PlayerSelectionTest : public KitFixture {
protected:
    // The lock setting goes in through openKit's last hook, after the record is saved and before
    // the scene is loaded, so the screen already finds it when it starts.
    void openSelection(const std::function<void(SaveData&)>& saved, bool lock = true) {
        openKit("PlayerSelection", saved, [lock] { GDK_Settings::Instance().enablePlayerLocking = lock; });
    }
    // Looked up on each call because opening the scene again makes a new component. The scene must
    // be open, as the result is dereferenced unchecked.
    GDK_PlayerSelection& selection() { return *findObjectOfType<GDK_PlayerSelection>(); }
    // Steps forward only, so callers ask for players in rising order. The index must be 0 to 8:
    // currentPlayer stops at 8 and a higher index would loop forever.
    void showPlayer(int index) {
        while (selection().currentPlayer < index) pressButton("NextPlayer");
    }
    // Reads the file and not SaveData::Instance, so a change that reached memory alone is caught.
    // A missing file gives empty text, which does not parse, so a save must exist.
    static JsonValue saveOnDisk() {
        return JsonDocument::parse(FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("")).value();
    }
    static std::vector<bool> unlockedOnDisk() {
        std::vector<bool> out;
        JsonValue save = saveOnDisk();
        for (std::size_t i = 0; i < save["isPlayerUnlocked"].size(); ++i)
            out.push_back(save["isPlayerUnlocked"][i].boolValue());
        return out;
    }
};

// Four saved entries with nine players get five locked ones appended, while twelve stay twelve:
// the list grows but is never cut.
TEST_F(PlayerSelectionTest, TheUnlockListGetsAnEntryPerPlayerAndIsSavedAtOnce) {
    const std::vector<bool> nine = {true, false, false, false, false, false, false, false, false};
    struct Case {
        const char* name;
        std::vector<bool> saved, expected;
    };
    const Case cases[] = {
        {"empty: the first player only", {}, nine},
        {"shorter: locked entries added, the old kept",
         {true, true, false, true},
         {true, true, false, true, false, false, false, false, false}},
        {"as long: unchanged",
         {true, false, true, false, false, false, false, false, true},
         {true, false, true, false, false, false, false, false, true}},
        {"longer: unchanged", std::vector<bool>(12, true), std::vector<bool>(12, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSelection([&](SaveData& s) { s.isPlayerUnlocked = c.saved; });
        EXPECT_THAT(SaveData::Instance->isPlayerUnlocked, ElementsAreArray(c.expected));
        EXPECT_THAT(unlockedOnDisk(), ElementsAreArray(c.expected));
        // The count stays 9 even with twelve saved entries, so it does not follow the list's
        // length.
        EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 9);
    }
}

// The price itself is the limit: 150 coins buy Red Comet and leave 0, 149 buy nothing and stay
// 149.
TEST_F(PlayerSelectionTest, APlayerSoldForCoinsIsBoughtWithEnoughAndNotWithTooFewEitherWayOnDisk) {
    struct Case {
        const char* name;
        int player, coins;
        bool bought;
        int coinsAfter;
        const char* notice;  // what the player is told
    };
    // Red Comet costs 150, Yellow Cab 300.
    const Case cases[] = {
        {"exactly the price", 1, 150, true, 0, "BOUGHT Red Comet FOR 150 COINS"},
        {"one coin short", 1, 149, false, 149, "NOT ENOUGH COINS: Red Comet COSTS 150 COINS"},
        {"more than enough", 3, 1000, true, 700, "BOUGHT Yellow Cab FOR 300 COINS"},
        {"none", 3, 0, false, 0, "NOT ENOUGH COINS: Yellow Cab COSTS 300 COINS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSelection([&](SaveData& s) { s.UserCoins = c.coins; });
        showPlayer(c.player);
        EXPECT_TRUE(shown("PurchaseButton"));
        EXPECT_TRUE(shown("PlayerInfo"));
        EXPECT_FALSE(selection().SelectionUI.PlayLevel->isInteractable());
        pressButton("PurchaseButton");
        // Fatal if missing, since the next line dereferences the notice.
        ASSERT_TRUE(ScreenNotice::find());
        EXPECT_EQ(ScreenNotice::find()->line(), c.notice);
        EXPECT_EQ(SaveData::Instance->UserCoins, c.coinsAfter);
        EXPECT_EQ(saveOnDisk()["UserCoins"].intValue(), c.coinsAfter) << "saved at once, bought or not";
        EXPECT_EQ(unlockedOnDisk()[c.player], c.bought);
        EXPECT_EQ(selection().SelectionUI.CoinsAmount->text, std::to_string(c.coinsAfter));
        EXPECT_EQ(selection().IsPlayerUnlocked(), c.bought);
        EXPECT_EQ(selection().SelectionUI.PlayLevel->isInteractable(), c.bought);
        // A refused player keeps its button, so the purchase can be tried again.
        EXPECT_EQ(shown("PurchaseButton"), !c.bought);
        // Bought once is paid once.
        selection().PurchasePlayer();
        // The row with 700 coins left is the telling one: they would cover another 300, so only
        // the unlocked state stops a second charge.
        EXPECT_EQ(saveOnDisk()["UserCoins"].intValue(), c.coinsAfter);
    }
}

// The rows sit on both sides of each limit: 2 and 3 for one player, 24 and 25 for the other.
TEST_F(PlayerSelectionTest, APlayerOpenedByLevelsIsAvailableFromItsLevelOnAndNeverSold) {
    struct Case {
        int player, levelUnlocked;
        bool available;
    };
    // Green Gecko opens at 3 won levels, Black Panther at 25; Blue Dart is always there.
    const Case cases[] = {{2, 2, false},  {2, 3, true},  {2, 29, true},
                          {8, 24, false}, {8, 25, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + " at " + std::to_string(c.levelUnlocked));
        openSelection([&](SaveData& s) {
            s.LevelUnlocked = c.levelUnlocked;
            // Coins are plentiful so that an unchanged 5000 after PurchasePlayer shows a refusal
            // to sell, not an empty purse.
            s.UserCoins = 5000;
        });
        showPlayer(c.player);
        EXPECT_EQ(selection().IsPlayerUnlocked(), c.available);
        EXPECT_EQ(selection().SelectionUI.PlayLevel->isInteractable(), c.available);
        EXPECT_FALSE(shown("PurchaseButton")) << "a player opened by levels is not for sale";
        EXPECT_EQ(shown("PlayerInfo"), !c.available);
        if (!c.available) {
            EXPECT_EQ(selection().SelectionUI.PlayerInfoText->text, selection().Players[c.player].PlayerInfo);
        }
        // Called directly because the button that would lead here is hidden.
        selection().PurchasePlayer();
        EXPECT_EQ(saveOnDisk()["UserCoins"].intValue(), 5000);
    }
}

// The record keeps its defaults, where only the first player is unlocked, so the other eight are
// playable through the setting alone.
TEST_F(PlayerSelectionTest, WithoutLockingEveryPlayerCanBePlayed) {
    openSelection({}, false);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        showPlayer(i);
        EXPECT_TRUE(selection().SelectionUI.PlayLevel->isInteractable());
        EXPECT_FALSE(shown("PurchaseButton"));
        EXPECT_FALSE(shown("PlayerInfo"));
    }
}

TEST_F(PlayerSelectionTest, StepsShowOnePlayerAtATimeWithItsBarsAndStopAtTheEnds) {
    openSelection({});
    GDK_PlayerSelection& s = selection();
    EXPECT_FALSE(s.SelectionUI.PreviousPlayer->isInteractable());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        showPlayer(i);
        EXPECT_EQ(s.SelectionUI.PlayerName->text, PlayerSelectionScene::players()[i].name);
        // All nine objects are checked at each step, so a player left visible is caught as well as
        // one that fails to appear.
        for (int p = 0; p < 9; ++p) EXPECT_EQ(s.Players[p].PlayerObject->activeSelf(), p == i) << p;
        for (int a = 0; a < 3; ++a) {
            // Attributes are percentages and the bars take fractions: 80 fills a bar to 0.8.
            EXPECT_FLOAT_EQ(s.SelectionUI.AtrributeFillBars[a]->fillAmount(),
                            PlayerSelectionScene::players()[i].attributes[a] / 100.0f);
        }
        EXPECT_EQ(s.SelectionUI.PreviousPlayer->isInteractable(), i > 0);
        EXPECT_EQ(s.SelectionUI.NextPlayer->isInteractable(), i < 8);
    }
    // The button cannot be pressed at the last player, so the step is called directly to reach the
    // method's own limit.
    s.SelectNext();
    EXPECT_EQ(s.currentPlayer, 8) << "no step past the last";
}

// The component is built by hand because the mismatch needs players with one and four attributes
// against three bars.
TEST_F(PlayerSelectionTest, BarsThatDoNotMatchTheAttributesAreLoggedAndKept) {
    startRun();
    GameObject& o = GameObject::create("Selection");
    GameObject& bar = GameObject::create("Bar");
    auto& fill = bar.addComponent<Image>();
    // The attributes would give fills from 0.1 to 0.4 in tenths, so 0.25 can only remain if no bar
    // was set.
    fill.setFillAmount(0.25f);
    auto& s = o.addComponent<GDK_PlayerSelection>();
    s.Players = {{"One", nullptr, "", {10}, ItemPurchaseTypes::None, 0, 0},
                 {"Two", nullptr, "", {10, 20, 30, 40}, ItemPurchaseTypes::None, 0, 0}};
    // One image stands for all three bars, so a single reading covers them.
    s.SelectionUI.AtrributeFillBars = {&fill, &fill, &fill};
    LogCapture log;
    s.currentPlayer = 1;
    s.GetPlayerInfo();
    // The message counts players from one: index 1 is player # 2.
    EXPECT_TRUE(log.contains("Quanitity of UI attribute fillbars and Player # 2 atrributes do not match !"));
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.25f);
}

TEST_F(PlayerSelectionTest, PlayHandsThePlayerToTheKitPlaySceneOnce) {
    openSelection([](SaveData& s) { s.LevelUnlocked = 3; });
    showPlayer(2);
    // Taken after the screen is open, as opening it is a load too.
    const int before = loads();
    pressButton("PlayButton");
    // A second request before settle() has waited for the scene change, like a double tap. The
    // load count may still rise by one only.
    selection().NextButton();
    settle();
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(activeScene(), "GamePlay");
    // CurrentPlayer counts from one, so index 2 is handed on as 3.
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
    EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::PlayerSelection);
    EXPECT_THAT(GameObject::find("ModeAndPlayer")->getComponent<Text>()->text,
                ::testing::HasSubstr("Green Gecko"));
}

TEST_F(PlayerSelectionTest, TheCoinLabelFollowsTheRecordAtOnceAResetIncluded) {
    openSelection([](SaveData& s) { s.UserCoins = 700; });
    ASSERT_EQ(selection().SelectionUI.CoinsAmount->text, "700");
    // No frame runs between the credit and the check, so the label has to be set during the change
    // itself and not by a later update.
    Progress::creditCoins(50);
    EXPECT_EQ(selection().SelectionUI.CoinsAmount->text, "750");
    Progress::reset();
    EXPECT_EQ(selection().SelectionUI.CoinsAmount->text, "0");
}
