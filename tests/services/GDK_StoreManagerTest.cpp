// The coin store as the play scene holds it: prices, the coin test, the question and its answers, the
// time scale and the coin display.

#include "services/GDK_StoreManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "content/ServiceScreens.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/ScreenNotice.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// The length of one tick at 60 frames a second, so the timing tests below count 120 ticks as two
// seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test its own engine on a temporary data directory, then initializes the game state
// and builds the store, in that order. The tests work on the store through its public fields and
// on the live record through coins(), so a balance they set is in memory only until a purchase
// saves it. The store pointer does not own the store.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-store");
        ASSERT_TRUE(dir);
        dataDir_ = *dir;
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dataDir_});
        GameManager::Instance().InitializeGame();
        store_ = &ServiceScreens::buildStore();
    }
    // The engine was opened on the directory, so it is destroyed before the directory is removed.
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    void press(int item) { store_->VirtualItems[std::size_t(item)].ItemButton->onClick.invoke(); }
    // Clicks the dialog's own button, 0 for purchase and 1 for cancel, where other tests hand the
    // answer's text straight to ConfirmItemPurchase.
    void answer(int button) { store_->PromptButtons[button]->onClick.invoke(); }
    int price(int item) const { return store_->VirtualItems[std::size_t(item)].Price; }
    int& coins() { return SaveData::Instance->UserCoins; }
    // Reads the balance from storage rather than memory. A blank record takes the place of the
    // live one, the load fills it, and the second swap puts the live record back, so the caller's
    // coins() is unchanged afterwards.
    int savedCoins() {
        auto saved = std::make_shared<SaveData>();
        SaveData::Instance.swap(saved);
        SaveLoadManager::LoadGame();
        int c = SaveData::Instance->UserCoins;
        SaveData::Instance.swap(saved);
        return c;
    }

    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    GDK_StoreManager* store_ = nullptr;
};

TEST_F(StoreTest, ButtonsShowTheItemsAndAskBeforeBuying) {
    ASSERT_EQ(store_->VirtualItems.size(), 3u);
    coins() = price(2);
    press(2);
    EXPECT_EQ(store_->question, "Do you want to buy Gift Box for " + std::to_string(price(2)) + " Coins?");
    EXPECT_EQ(store_->answers, (std::vector<std::string>{"Purchase", "Cancel"}));
    EXPECT_TRUE(store_->PromptPanel->activeSelf());
    EXPECT_EQ(store_->PromptAnswers[0]->text, "Purchase");
    EXPECT_EQ(coins(), price(2));  // nothing is taken before the answer
}

TEST_F(StoreTest, PurchasesTakeExactlyThePriceOfTheItemAskedFor) {
    struct Case {
        const char* name;
        int item;
        int coinsBefore;
        std::vector<int> answers;  // 0 "Purchase", 1 "Cancel"
        int coinsAfter;
    };
    const int p0 = price(0), p2 = price(2);
    // One press may be followed by several answers, and a purchase leaves its item open to be
    // bought again: 2 * p0 + 1 coins go to p0 + 1, then to 1. With p0 + 1 coins the first purchase
    // leaves 1, and the second is refused.
    const Case cases[] = {
        {"coins equal to the price", 0, p0, {0}, 0},
        {"one coin short: the button does nothing", 0, p0 - 1, {0}, p0 - 1},
        {"item 2 takes item 2's price", 2, p2 + 7, {0}, 7},
        {"cancel, then purchase does nothing", 2, p2, {1, 0}, p2},
        {"a second purchase buys again", 0, 2 * p0 + 1, {0, 0}, 1},
        {"a second purchase without the coins does nothing", 0, p0 + 1, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, and a purchase leaves its question open, so this withdraws
        // whatever the case before asked for.
        store_->ConfirmItemPurchase("Cancel");
        coins() = c.coinsBefore;
        press(c.item);
        for (int a : c.answers)
            store_->ConfirmItemPurchase(store_->answers.empty() ? "" : store_->answers[std::size_t(a)]);
        EXPECT_EQ(coins(), c.coinsAfter);
        // Skipped when nothing was bought, because coinsBefore was written to memory alone and
        // storage and display may still hold an earlier balance.
        if (c.coinsAfter != c.coinsBefore) {  // bought: saved and shown
            EXPECT_EQ(savedCoins(), coins());
            EXPECT_EQ(store_->Coins->text, std::to_string(coins()));
        }
    }
}

TEST_F(StoreTest, TheDialogAnswersWithItsButtonLabels) {
    coins() = 1000;
    press(1);
    answer(0);
    EXPECT_EQ(coins(), 1000 - price(1));
    EXPECT_FALSE(store_->PromptPanel->activeSelf());
    press(1);
    answer(1);
    // Cancelling clears the pending item, so the two confirmations after it find nothing to buy
    // and the balance stays one price below 1000.
    EXPECT_FALSE(store_->tempIdentifer);
    store_->ConfirmItemPurchase("Purchase");
    store_->ConfirmItemPurchase("purchase");
    EXPECT_EQ(coins(), 1000 - price(1));
}

TEST_F(StoreTest, SampleItemIsLoggedWhenBought) {
    coins() = price(0);
    LogCapture log;
    press(0);
    store_->ConfirmItemPurchase("Purchase");
    EXPECT_EQ(log.count("One Hundred Bullets"), 1u);
}

TEST_F(StoreTest, OpeningWithStopTimeStopsTheClockAndClosingAlwaysRestartsIt) {
    store_->OpenStore(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(store_->StorePanel->activeSelf());
    store_->CloseStore();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(store_->StorePanel->activeSelf());
    // Half speed tells the two calls apart: opening without the stop leaves 0.5 alone, while
    // closing sets 1 instead of going back to the earlier scale.
    Time::setTimeScale(0.5f);
    store_->OpenStore(false);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    store_->CloseStore();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(StoreTest, CoinDisplayShowsTheSavedCoinsTwoSecondsAfterCreation) {
    EXPECT_FALSE(store_->StorePanel->activeSelf());
    coins() = 321;
    // 119 ticks come to about 1.98 seconds, just short of the refresh. The two ticks after the
    // check bring it to 121, one more than the exact two seconds, so rounding in the summed frame
    // times cannot decide the result.
    for (int i = 0; i < 119; ++i) engine_->tick(kFrame);
    EXPECT_NE(store_->Coins->text, "321");
    engine_->tick(kFrame);
    engine_->tick(kFrame);
    EXPECT_EQ(store_->Coins->text, "321");
}

TEST_F(StoreTest, ALaterStoreRemovesItself) {
    GDK_StoreManager* first = store_;
    ServiceScreens::buildStore();
    // The surplus store is counted only after a tick has run, and the one built first must still
    // be the instance.
    engine_->tick(kFrame);
    EXPECT_EQ(GDK_StoreManager::Instance(), first);
    EXPECT_EQ(engine_->findObjectsOfType<GDK_StoreManager>(true).size(), 1u);
}

}  // namespace

TEST_F(StoreTest, EveryPurchaseTellsThePlayerWhatItCostOrWhyItDidNot) {
    struct Case {
        const char* name;
        int coinsBefore;
        std::string told;
    };
    const std::string item = store_->VirtualItems[0].Name;
    const Case cases[] = {
        {"bought", price(0), "BOUGHT " + item + " FOR " + std::to_string(price(0)) + " Coins"},
        {"one coin short", price(0) - 1, "NOT ENOUGH COINS FOR " + item},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_->ConfirmItemPurchase("Cancel");
        coins() = c.coinsBefore;
        press(0);
        // When the press is refused and leaves no answers, nothing is confirmed, so the notice has
        // to come from the press itself.
        if (!store_->answers.empty()) store_->ConfirmItemPurchase("Purchase");
        ASSERT_NE(ScreenNotice::find(), nullptr);
        EXPECT_EQ(ScreenNotice::find()->line(), c.told);
    }
}

TEST_F(StoreTest, TheBalanceFollowsTheRecordAtOnceAResetIncluded) {
    // The store lives across scene loads: a balance it showed must not outlast the record it came from.
    coins() = 320;
    // Runs past the two-second refresh so that the display already shows 320. No tick follows, so
    // 400 and then 0 must reach the text within the calls that change the record.
    for (int i = 0; i < 121; ++i) engine_->tick(kFrame);
    ASSERT_EQ(store_->Coins->text, "320");
    Progress::creditCoins(80);
    EXPECT_EQ(store_->Coins->text, "400");
    Progress::reset();
    EXPECT_EQ(store_->Coins->text, "0");
}
