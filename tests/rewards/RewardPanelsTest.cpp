// The screens a win or three keys open: the unlock progress and its offer, the interstitial rule, the
// key chests, the surprise box, and the sound and vibration switches. Every reward is on disk at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "kit/GDK_SoundController.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTestCard.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "rewards/carOnPercentageReward.h"
#include "rewards/chestboxScript.h"
#include "rewards/eachstar.h"
#include "rewards/settingscript.h"
#include "rewards/singleboxchest.h"
#include "rewards/surpriseboxpanel.h"
#include "services/RewardDispatch.h"
#include "shell/GDK_MainMenu.h"

using fixtures::line;
using ::testing::AnyOf;

// Each test prepares a save, opens the play scene and brings up a panel by a win, by three keys in
// the save or by a button. It then answers the panel with a press, a directly reported reward or
// both, and compares the panel, the record in memory and the save file. The panels live in the
// scene and are replaced at each reload, so helpers look them up through flow() or Instance()
// again and don't keep them.
class RewardPanelsTest : public ResultFixture {
protected:
    bool offerShown() { return shown(flow().result.PercentageBasedRewardPanel); }
    // Unlocks the whole list first and then locks the given indexes again, so the result doesn't
    // depend on what was unlocked before. The indexes must lie within the list. Call it after the
    // run has started, as it changes and saves the current record.
    void unlockAllBut(std::vector<int> locked) {
        auto& u = SaveData::Instance->isPlayerUnlocked;
        for (std::size_t i = 0; i < u.size(); ++i) u[i] = true;
        for (int i : locked) u[static_cast<std::size_t>(i)] = false;
        SaveLoadManager::SaveGame();
    }
};

// The scene is opened once and then carried on by NEXT, so the progress has to pass through the
// save and the reload each time.
TEST_F(RewardPanelsTest, NineWinsFillTheBarByElevenHundredthsEachAndTheNinthOpensTheOffer) {
    startRun();
    SaveLoadManager::SaveGame();
    openScene(levels(0));
    // Counts wins from one; the level index is one less, so win 6 is index 5.
    for (int won = 1; won <= 9; ++won) {
        SCOPED_TRACE(won);
        ASSERT_TRUE(win());
        frames(12);  // eleven frames of the bar, then its save
        if (won < 9) {
            EXPECT_NEAR(saveOnDisk()["userCarPercentage"].numberValue(), 0.11 * won, 0.002);
            // Longer than the second the offer would wait after the bar, so its absence here means
            // it was not due.
            seconds(1.2f);
            EXPECT_FALSE(offerShown());
            EXPECT_EQ(shown(flow().result.surpriseBoxPanel), won == 6) << "the box after index 5";
            // The box is open over the result screen and has to be declined before NEXT is
            // pressed.
            if (won == 6) pressButton("SurpriseNoThanksButton");
            pressAndReload("nothanksButton");
            EXPECT_NEAR(flow().result.PercentageofCar->fillAmount(), 0.11f * won, 0.002f)
                << "the bar starts where it was";
        } else {
            // Nine steps of 0.11 make 0.99, and that already counts as full: the offer doesn't
            // wait for 1.0.
            EXPECT_NEAR(saveOnDisk()["userCarPercentage"].numberValue(), 0.99, 0.002);
            // 0.95 s and then 0.1 s more put the looks on either side of the one second.
            seconds(0.95f);
            EXPECT_FALSE(offerShown()) << "the offer waits a second after the bar";
            seconds(0.1f);
            EXPECT_TRUE(offerShown());
            EXPECT_EQ(saveOnDisk()["userCarPercentage"].numberValue(), 0.0) << "progress starts over, saved";
            auto* offer = carOnPercentageReward::Instance();
            ASSERT_NE(offer, nullptr);
            // Vehicle 0 is not among the accepted numbers.
            EXPECT_THAT(offer->rewardNumber, AnyOf(1, 2, 3, 4, 5, 6, 7, 8)) << "a vehicle still locked";
        }
    }
}

TEST_F(RewardPanelsTest, TheOfferDrawsOnlyLockedVehiclesHidesWhenNoneIsLeftAndTheClaimIsSavedAtOnce) {
    struct Case {
        std::vector<int> locked;
        bool vibration;
    };
    // Many locked, exactly one, and none. With only 5 locked the draw has a single valid answer,
    // so a draw over all vehicles would most likely be caught here.
    const Case cases[] = {{{1, 2, 4, 6, 7, 8}, true}, {{5}, false}, {{}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked.size());
        // 0.9 plus the 0.11 of one win passes the mark, so a single win brings the offer.
        openAt(3, 0, 0, 0.9f);
        unlockAllBut(c.locked);
        ASSERT_TRUE(win());
        // Covers the frames in which the bar fills, the second of waiting after it and a margin.
        seconds(1.3f);
        auto save = saveOnDisk();
        EXPECT_EQ(save["userCarPercentage"].numberValue(), 0.0) << "reset whether or not a vehicle is left";
        if (c.locked.empty()) {
            EXPECT_FALSE(offerShown()) << "nothing to offer: the panel hides itself";
            continue;
        }
        ASSERT_TRUE(offerShown());
        auto* offer = carOnPercentageReward::Instance();
        EXPECT_THAT(c.locked, ::testing::Contains(offer->rewardNumber));
        EXPECT_EQ(offer->rewardedCar->sprite, offer->cars[static_cast<std::size_t>(offer->rewardNumber)]);
        // Changed in memory after the panel is open, so the setting has to be read when the reward
        // is paid.
        SaveData::Instance->vibration = c.vibration;
        // Only the difference is compared, as earlier pulses may already be in the count.
        int pulses = Device::vibrationCount();
        pressButton("UnlockClaimButton");
        EXPECT_EQ(Prefs::getInt("RewardKey", -1), 3);
        // Kept before the payment, so the check is about the vehicle that was on offer when the
        // button was pressed.
        int vehicle = offer->rewardNumber;
        RewardDispatch::pay(3);
        EXPECT_TRUE(saveOnDisk()["isPlayerUnlocked"][static_cast<std::size_t>(vehicle)].boolValue())
            << "killed right after the reward, the vehicle stays unlocked";
        EXPECT_EQ(saveOnDisk()["selectedcar"], 0) << "unlocked, not selected";
        EXPECT_EQ(Device::vibrationCount() - pulses, c.vibration ? 1 : 0);
        EXPECT_FALSE(shown("UnlockClaimButton"));
        // The panel closes 2 s after the reward: still there at 1.9 s, gone at 2.1 s.
        seconds(1.9f);
        EXPECT_TRUE(offerShown());
        seconds(0.2f);
        EXPECT_FALSE(offerShown());
    }
}

TEST_F(RewardPanelsTest, InterstitialsFollowWonEvenIndexesFromFour) {
    // Fixed ad settings for all cases, so that whether an interstitial shows depends on the level
    // index alone.
    AdSettings settings;
    settings.fill = 1.0;
    settings.fail = 0.0;
    settings.skip = 0.0;
    settings.latencySeconds = 0.1;
    // 2 is even but below four, 28 is the last even index of the 30 levels, and 29 is the last
    // level.
    const std::pair<int, bool> cases[] = {{2, false}, {3, false}, {4, true},  {5, false},
                                          {6, true},  {28, true}, {29, false}};
    for (auto [index, interstitial] : cases) {
        SCOPED_TRACE(index);
        startRun();
        // Has to come after startRun and before the scene opens, which is why openAt, which does
        // both in one go, is not used here.
        AdSettings::current() = settings;
        SaveData::Instance->LevelUnlocked = index;
        SaveLoadManager::SaveGame();
        openScene(levels(0));
        seconds(0.5f);  // the ads have loaded
        // Starts after the ads have loaded, so it holds only what is logged from the win on.
        LogCapture log;
        ASSERT_TRUE(win());
        seconds(0.4f);
        EXPECT_EQ(AdTestCard::showing() != nullptr, interstitial);
        auto texts = log.texts();
        // The card on screen shows that one is up now; the log also shows that it was put up
        // exactly once.
        EXPECT_EQ(std::count_if(
                      texts.begin(), texts.end(),
                      [](const std::string& t) { return t.find("interstitial shown") != std::string::npos; }),
                  interstitial ? 1 : 0);
    }
}

TEST_F(RewardPanelsTest, KeyChestsSpendOneKeyEachCreditAndSaveTheirCoinsAndOfferFreeKeysWhenNoneIsLeft) {
    // Enough keys for all three taps, for the first only, and for none.
    for (int keys : {3, 1, 0}) {
        SCOPED_TRACE(keys);
        startRun();
        // The scene is opened with three keys because that is what brings up the chest screen; the
        // number under test is set afterwards.
        SaveData::Instance->userKeys = 3;
        SaveData::Instance->UserCoins = 5;
        SaveLoadManager::SaveGame();
        openScene(levels(0));
        ASSERT_TRUE(shown(flow().result.NewEnvironmentGiftScreen));
        EXPECT_FALSE(shown("FreeKeysButton"));
        SaveData::Instance->userKeys = keys;  // as if spent elsewhere since
        SaveLoadManager::SaveGame();
        int coins = 5;
        for (int chest = 0; chest < 3; ++chest) {
            pressButton("Chest" + std::to_string(chest));
            auto* box = GameObject::find("Chest" + std::to_string(chest));
            int amount = box->getComponent<singleboxchest>()->myAmount;
            // Each opened chest takes one key, so with one key Chest0 pays and Chest1 and Chest2
            // must stay shut.
            if (chest < keys) {
                EXPECT_GE(amount, 20);
                EXPECT_LE(amount, 299);
                coins += amount;
                EXPECT_EQ(saveOnDisk()["UserCoins"], coins) << "saved at once";
                EXPECT_EQ(flow().TotalCoins->text, std::to_string(coins));
                // Child 0 is on when a chest is open, child 1 when it is closed; the check after
                // the free keys relies on the second.
                EXPECT_TRUE(box->transform().children()[0]->gameObject().activeSelf());
                EXPECT_EQ(box->getComponent<Image>()->sprite, "panel_yellow");
            } else {
                EXPECT_EQ(amount, 0) << "no key, no chest";
            }
        }
        // Three taps use up 3, 1 or 0 keys, so the result is 0 in all three rounds and must not
        // fall below it.
        EXPECT_EQ(SaveData::Instance->userKeys, std::max(0, keys - 3));
        EXPECT_EQ(saveOnDisk()["userKeys"], SaveData::Instance->userKeys);
        EXPECT_TRUE(shown("FreeKeysButton"));
        EXPECT_TRUE(shown("ChestsNoThanksButton"));
        // A second tap on an opened chest does nothing.
        if (keys > 0) {
            pressButton("Chest0");
            EXPECT_EQ(SaveData::Instance->UserCoins, coins);
        }
        pressButton("FreeKeysButton");
        EXPECT_EQ(Prefs::getInt("RewardKey", -1), 2);
        RewardDispatch::pay(2);
        EXPECT_EQ(saveOnDisk()["userKeys"], 3) << "free keys saved at once";
        // The third key icon is lit only when all three keys are there.
        EXPECT_EQ(flow().Keys[2]->sprite, "key_yellow");
        EXPECT_FALSE(shown("FreeKeysButton"));
        // All nine are checked, not just the tapped ones: the free keys close the opened chests
        // again for a new round.
        for (int chest = 0; chest < 9; ++chest) {
            auto* box = GameObject::find("Chest" + std::to_string(chest));
            EXPECT_EQ(box->getComponent<Image>()->sprite, "panel_white") << chest;
            EXPECT_TRUE(box->transform().children()[1]->gameObject().activeSelf()) << chest;
        }
        EXPECT_EQ(saveOnDisk()["UserCoins"], coins) << "the coins found stay";
        // And the screen can always be left.
        pressButton("ChestsCloseButton");
        seconds(0.7f);
        EXPECT_FALSE(shown(flow().result.NewEnvironmentGiftScreen));
        // The car can be driven only if the closed screen no longer takes the finger's input.
        drawRoute(line({0, 0, -10}, {0, 0, 10}));
        seconds(3.0f);
        EXPECT_GT(flow().completedCount(), 0) << "the board under it plays";
    }
}

TEST_F(RewardPanelsTest, SurpriseBoxPaysItsCoinsSavedAtOnceScattersThemAndClosesFivePointSixSecondsLater) {
    // 10 saved coins and 1 on the road make 11 before the box is opened.
    openAt(5, 1, 10);
    ASSERT_TRUE(win());
    ASSERT_TRUE(shown(flow().result.surpriseBoxPanel));
    frames(1);
    auto* box = surpriseboxpanel::Instance();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->coinsAmount->gameObject().activeSelf());
    for (auto& coin : box->coins) {
        EXPECT_EQ(RectTransform::of(*coin).anchoredPosition, glm::vec2(0.0f)) << "waiting in the box";
        EXPECT_FALSE(coin->getComponent<Image>()->enabled());
    }
    pressButton("SurpriseClaimButton");
    EXPECT_EQ(Prefs::getInt("RewardKey", -1), 0);
    // Both calls come before the amount is read, so a second payment would make the saved total
    // differ from 11 + won.
    RewardDispatch::pay(0);
    RewardDispatch::pay(0);  // paid once
    int won = box->coinsamountint;
    EXPECT_GE(won, 250);
    EXPECT_LE(won, 549);
    EXPECT_EQ(box->coinsAmount->text, "+" + std::to_string(won));
    EXPECT_EQ(saveOnDisk()["UserCoins"], 11 + won) << "killed right after the reward, the box is kept";
    seconds(0.65f);
    EXPECT_TRUE(box->coinsAmount->gameObject().activeSelf());
    for (auto& coin : box->coins) {
        // Each coin must land at its own oldtransform. The check after it rules out a target of
        // zero, with which a coin that never left the box would pass.
        EXPECT_EQ(RectTransform::of(*coin).anchoredPosition,
                  glm::vec2(coin->getComponent<eachstar>()->oldtransform));
        EXPECT_NE(RectTransform::of(*coin).anchoredPosition, glm::vec2(0.0f));
        EXPECT_TRUE(coin->getComponent<Image>()->enabled());
    }
    // With the 0.65 s already waited this is 5.55 s after the reward, and 0.1 s later 5.65 s:
    // either side of the 5.6 s.
    seconds(4.9f);
    EXPECT_TRUE(shown(flow().result.surpriseBoxPanel));
    seconds(0.1f);
    EXPECT_FALSE(shown(flow().result.surpriseBoxPanel));
    EXPECT_EQ(flow().TotalCoins->text, std::to_string(11 + won));
    pressAndReload("ReplayButton");
    EXPECT_EQ(saveOnDisk()["UserCoins"], 11 + won) << "a replay keeps the box's coins";
}

TEST_F(RewardPanelsTest, SurpriseBoxDeclinedClosesWithoutCoins) {
    // No coins on the road, so a saved total of 10 shows that neither the win nor the box has
    // paid.
    openAt(10, 0, 10);
    ASSERT_TRUE(win());
    pressButton("SurpriseNoThanksButton");
    EXPECT_FALSE(shown(flow().result.surpriseBoxPanel));
    EXPECT_TRUE(shown(flow().result.GameCompletePanel));
    EXPECT_EQ(saveOnDisk()["UserCoins"], 10);
}

TEST_F(RewardPanelsTest, SoundAndVibrationSwitchesShowTheStoredStateAndAreSavedAtOnce) {
    openAt(0, 0);
    // The panel is still hidden, so the search has to include inactive objects.
    auto* panel = findObjectOfType<settingscript>(true);
    ASSERT_NE(panel, nullptr);
    pressButton("SettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    auto sprite = [](const char* name) { return GameObject::find(name)->getComponent<Image>()->sprite; };
    EXPECT_EQ(sprite("SoundButton"), "sound");
    EXPECT_EQ(sprite("VibrationButton"), "vibration");
    auto* effects = GDK_SoundController::Instance()->sfxAudioSource.get();

    pressButton("SoundButton");
    EXPECT_EQ(sprite("SoundButton"), "sound_off_grey");
    EXPECT_EQ(effects->volume, 0.0f);
    EXPECT_FALSE(saveOnDisk()["sound"].boolValue());
    pressButton("SoundButton");
    EXPECT_EQ(sprite("SoundButton"), "sound");
    EXPECT_EQ(effects->volume, 1.0f);
    EXPECT_TRUE(saveOnDisk()["sound"].boolValue());

    // Baseline for both presses: switching off must leave the count alone, switching on adds
    // exactly one.
    int pulses = Device::vibrationCount();
    pressButton("VibrationButton");
    EXPECT_EQ(Device::vibrationCount(), pulses) << "off does not vibrate";
    EXPECT_EQ(sprite("VibrationButton"), "vibration_off_grey");
    EXPECT_FALSE(saveOnDisk()["vibration"].boolValue());
    pressButton("VibrationButton");
    EXPECT_EQ(Device::vibrationCount(), pulses + 1) << "on vibrates once";
    EXPECT_TRUE(saveOnDisk()["vibration"].boolValue());

    // A stored state shows when the panel first opens in a later run.
    pressButton("SoundButton");
    pressButton("VibrationButton");
    // The old engine is destroyed before the new one is made. With the assignment alone the new
    // one would be constructed while the old still existed, both on the same data directory.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_.string()});
    // Not openAt, which would start a fresh run and overwrite part of the save that is to be read
    // back.
    openScene(levels(0));
    pressButton("SettingsButton");
    EXPECT_EQ(sprite("SoundButton"), "sound_off_grey");
    EXPECT_EQ(sprite("VibrationButton"), "vibration_off_grey");
    pressButton("SettingsCloseButton");
    seconds(GDK_MainMenu::kCloseSeconds);  // its close animation plays first
    EXPECT_FALSE(shown("SettingsPanel"));
}

// The switches show the record as it is each time the panel opens, whatever changed it while the panel
// was closed (a reset, the kit's own settings screen, a save loaded again).
TEST_F(RewardPanelsTest, TheSwitchesShowTheRecordAtEachOpen) {
    struct Case {
        bool sound;
        bool vibration;
        const char* soundSprite;
        const char* vibrationSprite;
    } cases[] = {
        {false, true, "sound_off_grey", "vibration"},
        {true, false, "sound", "vibration_off_grey"},
        {false, false, "sound_off_grey", "vibration_off_grey"},
        {true, true, "sound", "vibration"},
    };
    openAt(0, 0);
    auto sprite = [](const char* name) { return GameObject::find(name)->getComponent<Image>()->sprite; };
    // Opened and closed once beforehand, so the panel has already woken. The cases then test that
    // each opening reads the record, and not only the first.
    pressButton("SettingsButton");
    pressButton("SettingsCloseButton");
    seconds(GDK_MainMenu::kCloseSeconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sound ") + (c.sound ? "on" : "off") + ", vibration " +
                     (c.vibration ? "on" : "off"));
        // Written straight to the record, past the buttons, as a change from elsewhere would be.
        SaveData::Instance->sound = c.sound;
        SaveData::Instance->vibration = c.vibration;
        pressButton("SettingsButton");
        ASSERT_TRUE(shown("SettingsPanel"));
        EXPECT_EQ(sprite("SoundButton"), c.soundSprite);
        EXPECT_EQ(sprite("VibrationButton"), c.vibrationSprite);
        pressButton("SettingsCloseButton");
        seconds(GDK_MainMenu::kCloseSeconds);
    }
}

TEST_F(RewardPanelsTest, AVideoRewardForAPanelNeverShownInThisVisitStillPays) {
    // A hidden panel has not woken (its awake() waits for its first showing); a reward for it, say from a
    // video requested before a reload, must still reach it.
    struct Case {
        // panel fetches the receiver, and paid tells whether the reward had its proper effect,
        // which for the surprise box means that the 10 coins are unchanged.
        const char* name;
        Reward reward;
        std::function<Component*()> panel;
        std::function<bool()> paid;
    };
    const Case cases[] = {
        {"free keys", Reward::KeyChests, [] { return chestboxScript::Instance(); },
         [this] { return saveOnDisk()["userKeys"] == 3; }},
        // Reached, and its own rule holds: a box not on the screen pays nothing.
        {"surprise box", Reward::SurpriseBox, [] { return surpriseboxpanel::Instance(); },
         [this] { return saveOnDisk()["UserCoins"] == 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAt(0, 0, 10);
        Component* panel = c.panel();
        ASSERT_NE(panel, nullptr);
        // Makes sure the case is the intended one: Instance() must find the panel although its
        // awake() has not run.
        ASSERT_FALSE(panel->hasAwoken());
        LogCapture log;
        RewardDispatch::pay(c.reward);
        for (const std::string& text : log.texts())
            EXPECT_EQ(text.find("(not built yet)"), std::string::npos);
        // The log shows only that the reward was not turned away; this shows what the panel did
        // with it.
        EXPECT_TRUE(c.paid());
    }
}
