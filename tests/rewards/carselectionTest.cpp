// The vehicle selection screen: buying the next vehicle for coins or a video, the locks flashing before
// it opens, selecting an unlocked vehicle, and every vehicle of the level wearing the selected model
// once the screen closes. Each unlock and selection is on disk at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTestCard.h"
#include "platform/log/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/carTypeSelection.h"
#include "rewards/carselection.h"
#include "services/RewardDispatch.h"
#include "services/admanager.h"

namespace {

// Drives the vehicle selection screen by button presses and stepped frames, then compares the
// record in memory, the record read back from disk and what the widgets show. Most tests start in
// openWith, which fixes coins, locks and selection before the scene is built; the static readers
// after it then inspect one vehicle's tile. Timing is counted in frames, six to a tenth of a
// second, so a frame added or removed between a purchase and its checks shifts what the flash
// samples see.
class carselectionTest : public ResultFixture {
protected:
    // A run on the play scene whose save holds these coins and only these vehicles locked.
    void openWith(int coins, const std::vector<int>& locked, int selected = 0) {
        startRun();
        SaveData& save = *SaveData::Instance;
        save.UserCoins = coins;
        save.selectedcar = selected;
        // Everything is unlocked first so that `locked` is the full list of closed vehicles; an
        // empty list leaves all of them open.
        for (std::size_t i = 0; i < save.isPlayerUnlocked.size(); ++i) save.isPlayerUnlocked[i] = true;
        for (int i : locked) save.isPlayerUnlocked[static_cast<std::size_t>(i)] = false;
        // Written before the scene is built, so a read of the disk made before a purchase already
        // gives the starting locks.
        SaveLoadManager::SaveGame();
        openScene(levels(0));
        pressButton("CarSelectionButton");
        frames(1);
    }
    static carselection& screen() { return *carselection::Instance(); }
    // A tile's children are found by position: 0 is the frame, 1 the picture, 2 the lock.
    // Reordering them in the screen breaks the readers below without a compile error.
    static GameObject& part(int car, int child) {
        return screen()
            .cars[static_cast<std::size_t>(car)]
            ->transform()
            .children()[static_cast<std::size_t>(child)]
            ->gameObject();
    }
    static bool lockShown(int car) { return part(car, 2).activeSelf(); }
    // A lock counts as lit once its red channel falls below 0.9, so an idle lock has to stay at or
    // above that.
    static bool flashing(int car) { return part(car, 2).getComponent<Image>()->color.r < 0.9f; }
    // A hidden frame reads as an empty string, so one comparison covers both whether a frame is
    // shown and which one.
    static std::string frameOf(int car) {
        return part(car, 0).activeSelf() ? part(car, 0).getComponent<Image>()->sprite : "";
    }
    static float pictureScale(int car) { return part(car, 1).transform().localScale().x; }
    // The file is read again on each call, so a change made in memory but not saved does not show
    // here.
    static std::vector<bool> unlockedOnDisk() {
        std::vector<bool> out;
        JsonValue list = saveOnDisk()["isPlayerUnlocked"];
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i].boolValue());
        return out;
    }
    // Which vehicle's lock is lit in each tenth of a second from now, for `slots` tenths.
    std::vector<int> flashesOver(int slots) {
        std::vector<int> lit;
        for (int s = 0; s < slots; ++s) {
            // Sampling three frames into the six keeps the reading away from the moment one lock
            // hands over to the next.
            frames(3);  // the middle of the tenth
            // Stays -1 when no lock is lit; if several were lit at once, the highest index would
            // be reported.
            int which = -1;
            for (int i = 0; i < 9; ++i) {
                if (flashing(i)) which = i;
            }
            lit.push_back(which);
            frames(3);
        }
        return lit;
    }
};

TEST_F(carselectionTest, TheScreenShowsLocksFramesAndTheSelectedVehicleEnlarged) {
    openWith(0, {3, 5, 6, 7, 8}, 2);
    ASSERT_TRUE(shown("carSelection"));
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The same set as the list passed to openWith, written as a rule: 3 and 5 to 8 are locked,
        // while 4 lies between them and is open.
        const bool locked = i == 3 || i >= 5;
        EXPECT_EQ(lockShown(i), locked);
        EXPECT_EQ(screen().cars[static_cast<std::size_t>(i)]->interactable, !locked);
        EXPECT_EQ(frameOf(i), locked ? "" : (i == 2 ? "frame_green" : "frame_blue"));
        EXPECT_FLOAT_EQ(pictureScale(i), i == 2 ? 1.2f : 1.0f);
    }
    EXPECT_EQ(screen().currentcar, 2);
}

TEST_F(carselectionTest, BuyingForCoinsChargesAndUnlocksOnlyWhenItCanAndSaysWhenTheCoinsAreTooFew) {
    struct Case {
        const char* name;
        int coins;
        std::vector<int> locked;
        int coinsAfter;
        int opens;  // the vehicle that opens, or -1
        bool tooFew;
    };
    // The price is 500, so 1234 coins leave 734. With 4 and 8 locked the lower index opens, and
    // 499 coins buy nothing and stay 499.
    const Case cases[] = {
        {"enough", 500, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 1, false},
        {"more than enough, a gap in the locks", 1234, {4, 8}, 734, 4, false},
        {"one coin short", 499, {1, 2, 3, 4, 5, 6, 7, 8}, 499, -1, true},
        {"none left locked", 800, {}, 800, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.coins, c.locked);
        // Taken after the scene opens and before the purchase, as the baseline that the expected
        // list is built from.
        const std::vector<bool> before = unlockedOnDisk();
        // Created after openWith and anew for each case, so neither the opening of the scene nor
        // an earlier case adds to the count.
        LogCapture log;
        if (c.locked.empty()) {
            EXPECT_FALSE(shown("BuyVehicleButton")) << "nothing to buy, no button";
            screen().Unlockrandom();  // and a call that comes anyway takes nothing
        } else {
            pressButton("BuyVehicleButton");
        }
        // Checked before the wait for the flashes: the coins go at the press, while the vehicle
        // opens only when the flashing ends.
        EXPECT_EQ(SaveData::Instance->UserCoins, c.coinsAfter);
        EXPECT_EQ(saveOnDisk()["UserCoins"], c.coinsAfter) << "the payment is on disk at once";
        EXPECT_EQ(flow().TotalCoins->text, std::to_string(c.coinsAfter));
        EXPECT_EQ(shown("ErrorMessage"), c.tooFew);
        ScreenNotice* notice = ScreenNotice::find();
        // A missing notice compares as an empty line, so the cases that take no money pass without
        // one.
        EXPECT_EQ(notice ? notice->line() : "", c.opens >= 0 ? "BOUGHT THE NEXT VEHICLE FOR 500 COINS" : "")
            << "a payment is told as it is taken";
        // The text has to match what the screen logs, trailing space included; rewording one side
        // alone fails this count.
        EXPECT_EQ(log.count("ou dont have enough money "), c.tooFew ? 1u : 0u);
        // Two passes of a tenth per lock, plus a tenth to spare: eight locks wait 1.7 s, two wait
        // 0.5 s, none waits 0.1 s.
        seconds(0.2f * float(c.locked.size()) + 0.1f);
        // Comparing the whole list also catches a second vehicle opening or an open one being
        // locked again.
        std::vector<bool> expected = before;
        if (c.opens >= 0) expected[static_cast<std::size_t>(c.opens)] = true;
        EXPECT_EQ(unlockedOnDisk(), expected);
        if (c.opens >= 0) {
            EXPECT_FALSE(lockShown(c.opens));
            EXPECT_EQ(frameOf(c.opens), "frame_blue") << "unlocked, not selected";
            EXPECT_EQ(saveOnDisk()["selectedcar"], 0);
        }
        if (c.tooFew) {
            pressButton("ErrorMessageOkButton");
            EXPECT_FALSE(shown("ErrorMessage"));
            EXPECT_TRUE(shown("carSelection")) << "back on the selection";
        }
    }
}

TEST_F(carselectionTest, TheLocksOfAllLockedVehiclesFlashInOrderTwiceATenthEachThenTheFirstOpens) {
    struct Case {
        std::vector<int> locked;
    };
    // All eight, a list with gaps, and a single lock, which has to flash twice in a row.
    const Case cases[] = {{{1, 2, 3, 4, 5, 6, 7, 8}}, {{2, 5, 7}}, {{8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked.size());
        openWith(500, c.locked);
        pressButton("BuyVehicleButton");
        const int slots = static_cast<int>(2 * c.locked.size());
        // The last slot is left out because flashesOver also runs the second half of each slot,
        // which here would pass the moment the vehicle opens.
        std::vector<int> lit = flashesOver(slots - 1);
        frames(3);  // the middle of the last tenth
        lit.push_back(-1);
        for (int i = 0; i < 9; ++i) {
            if (flashing(i)) lit.back() = i;
        }
        // The locked list written twice: {2, 5, 7} has to light 2, 5, 7, 2, 5, 7.
        std::vector<int> expected = c.locked;
        expected.insert(expected.end(), c.locked.begin(), c.locked.end());
        EXPECT_EQ(lit, expected);
        EXPECT_FALSE(unlockedOnDisk()[static_cast<std::size_t>(c.locked.front())])
            << "not before the last flash";
        EXPECT_FALSE(screen().closeButton->interactable) << "the screen stays while its locks flash";
        // Completes the last slot: eight locks make 16 slots or 96 frames, and the checks above
        // ran at frame 93.
        frames(3);  // 2 x L tenths in all
        EXPECT_TRUE(unlockedOnDisk()[static_cast<std::size_t>(c.locked.front())]) << "saved as it opens";
        EXPECT_FALSE(flashing(c.locked.front()));
        EXPECT_TRUE(screen().closeButton->interactable);
    }
}

TEST_F(carselectionTest, AVideoWatchedToTheEndOpensTheNextVehicleForFreeAndOneClosedEarlyNothing) {
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "skipped");
        startRun();
        // Only skip differs between the two rounds: 0 lets the video run to its end, 1 has it
        // closed early. The short latency and length keep the waits below small.
        AdSettings& ads = AdSettings::current();
        ads.fill = 1.0;
        ads.fail = 0.0;
        ads.skip = finished ? 0.0 : 1.0;
        ads.latencySeconds = 0.1;
        ads.videoSeconds = 1.0;
        SaveData::Instance->UserCoins = 40;
        SaveLoadManager::SaveGame();
        openScene(levels(0));
        seconds(0.5f);  // the videos have loaded
        pressButton("CarSelectionButton");
        pressButton("VehicleVideoButton");
        // The reward being waited for is already stored while the video plays; the default of -1
        // would mean that nothing was recorded.
        EXPECT_EQ(Prefs::getInt("RewardKey", -1), rewardKey(carselection::kReward));
        // Waits up to 180 frames, three seconds for a one-second video, and stops as soon as the
        // card is gone. A card still up after that is closed by hand.
        for (int f = 0; f < 180 && AdTestCard::showing(); ++f) frames(1);
        if (AdTestCard* card = AdTestCard::showing()) card->close();
        seconds(0.3f);
        // The second round expects 0 after the first was paid 1, so the count has to start over
        // with each run.
        EXPECT_EQ(RewardDispatch::paidCount(carselection::kReward), finished ? 1 : 0);
        ASSERT_TRUE(ScreenNotice::find());
        EXPECT_EQ(ScreenNotice::find()->line(), finished
                                                    ? "VIDEO REWARD: THE NEXT VEHICLE OPENS"
                                                    : admanager::unpaidLine(admanager::Unpaid::ClosedEarly))
            << "the player is told what the video paid";
        // The flashing takes 1.6 s. The skipped round waits just as long, so an unlock that came
        // late would still be seen.
        seconds(1.7f);  // eight locks, twice
        EXPECT_EQ(unlockedOnDisk()[1], finished);
        EXPECT_FALSE(unlockedOnDisk()[2]);
        EXPECT_EQ(saveOnDisk()["UserCoins"], 40) << "a video costs no coins";
    }
}

TEST_F(carselectionTest, AVideoRewardForAClosedScreenStillOpensTheVehicle) {
    openWith(0, {1, 2});
    pressButton("CarSelectionCloseButton");
    ASSERT_FALSE(shown("carSelection"));
    // Paid directly, without a video. The test steps no frame before reading the disk, so with the
    // screen closed the unlock cannot wait for the flashes.
    RewardDispatch::pay(carselection::kReward);
    EXPECT_TRUE(unlockedOnDisk()[1]);
    EXPECT_FALSE(unlockedOnDisk()[2]);
}

TEST_F(carselectionTest, SelectingSavesAtOnceMovesTheGreenFrameAndALockedVehicleCannotBePressed) {
    openWith(0, {5});
    // openWith selected vehicle 0, so this press has to take the green frame and the larger
    // picture away from it.
    pressButton("Car3");
    EXPECT_EQ(saveOnDisk()["selectedcar"], 3);
    EXPECT_EQ(frameOf(3), "frame_green");
    EXPECT_FLOAT_EQ(pictureScale(3), 1.2f);
    EXPECT_EQ(frameOf(0), "frame_blue");
    EXPECT_FLOAT_EQ(pictureScale(0), 1.0f);

    // The selected one again: nothing changes on screen, the record is saved again.
    LogCapture log;
    pressButton("Car3");
    EXPECT_EQ(frameOf(3), "frame_green");
    const auto texts = log.texts();
    // rfind with position 0 matches only at the start of a text. The capture began after the first
    // selection, so the single save counted belongs to the second press.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Saving Contents", 0) == 0; }),
              1);

    pressButton("Car5");
    EXPECT_EQ(saveOnDisk()["selectedcar"], 3) << "locked: not selected";
    EXPECT_EQ(frameOf(3), "frame_green");
}

TEST_F(carselectionTest, ClosingTheScreenReskinsEveryVehicleOfTheLevelAndTheNextLevelToo) {
    startRun();
    // Vehicle 2 has to be open, or the press on its tile further down would select nothing.
    for (std::size_t i = 0; i < 9; ++i) SaveData::Instance->isPlayerUnlocked[i] = true;
    SaveLoadManager::SaveGame();
    LevelSpec level = fixtures::oneCar();
    // A second counted vehicle with its own spot at the same x, so both can be driven straight
    // ahead; the helper joins them as the third object to reskin.
    VehicleSpec truck = fixtures::car("GreenTruck", planecolors::green, {6, 0, -10});
    truck.truck = truck.boxVolume = true;
    level.vehicles.push_back(truck);
    level.spots.push_back({planecolors::green, {6, 0, 10}, 0});
    level.helpers.push_back(fixtures::car("Helper", planecolors::yellow, {-6, 0, 0}, 90));
    // The same level thirty times over, so the one after the win also holds vehicles to check.
    openScene(std::vector<LevelSpec>(30, level));
    auto looks = findObjectsOfType<carTypeSelection>();
    ASSERT_EQ(looks.size(), 3u) << "counted vehicles and helpers";
    // The collider sizes are kept from before the change, to compare with each vehicle's own size
    // after it.
    std::vector<Bounds> hulls;
    for (auto* look : looks) {
        EXPECT_EQ(look->shownModel(), 0);
        hulls.push_back(look->getComponent<MeshCollider>()->sharedMesh->bounds());
    }

    pressButton("CarSelectionButton");
    pressButton("Car2");
    for (auto* look : looks) EXPECT_EQ(look->shownModel(), 0) << "not before the screen closes";
    pressButton("CarSelectionCloseButton");
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(looks[i]->gameObject().name);
        EXPECT_EQ(looks[i]->shownModel(), 2);
        EXPECT_EQ(looks[i]->getComponent<MeshCollider>()->sharedMesh->bounds().size(), hulls[i].size())
            << "the look changes, not the contact volume";
    }

    // Won and gone on: the next level is built wearing it from the start.
    drawRoute(fixtures::line({0, 0, -10}, {0, 0, 10}));
    drawRoute(fixtures::line({6, 0, -10}, {6, 0, 10}));
    // Gives both vehicles up to 600 frames, ten seconds, to arrive; the assertion after it tells a
    // level not won apart from a wrong model.
    for (int f = 0; f < 600 && flow().completedCount() == 0; ++f) frames(1);
    ASSERT_GT(flow().completedCount(), 0);
    pressAndReload("nothanksButton");
    // The vehicles are searched for again, since the pointers in `looks` belong to the scene that
    // the reload replaced.
    for (auto* look : findObjectsOfType<carTypeSelection>()) EXPECT_EQ(look->shownModel(), 2);
}

}  // namespace
