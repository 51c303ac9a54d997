// The result screen of a won level and the ways on from it: coins credited and saved at once, stars,
// confetti, the surprise box on every fifth level, five-fold coins and the skip by rewarded video,
// next, replay and home behind the screen fader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ResultFixture.h"
#include "kit/GDK_Settings.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/StandInAdmob.h"
#include "platform/input/Screen.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiConfetti.h"
#include "services/RewardDispatch.h"

using fixtures::car;
using fixtures::line;

// Each test writes a save, opens the play scene on it and usually wins the level, then reads three
// places that must agree: the result screen's objects, the record in memory and the save on disk.
// Reward videos are not played; RewardDispatch::pay is called directly with the reward's number,
// as the report of a watched video. Delays are checked from both sides, with one look just before
// the moment and one just after it.
class ResultScreenTest : public ResultFixture {};

TEST_F(ResultScreenTest, AWinShowsTheEarnedCoinsSavedAtOnceTheStarsAndTheSurpriseBoxOnEveryFifthIndex) {
    struct Case {
        // levelIndex counts from zero. From the second level on, the coins on the road and the
        // expected stars are the same number, from 0 to 3.
        int levelIndex, coins, stars;
        bool surpriseBox;
    };
    const Case cases[] = {
        {0, 0, 3, false},  // the first level always shows three stars
        {1, 1, 1, false}, {2, 2, 2, false}, {3, 3, 3, false},  {5, 0, 0, true},
        {10, 2, 2, true}, {25, 1, 1, true}, {29, 0, 0, false},  // the last level, played again and again,
                                                                // never opens the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.levelIndex) + ", " + std::to_string(c.coins) + " coins");
        // Starting from 40 tells the total from the amount earned: with 2 coins the label reads +2
        // and the save holds 42.
        openAt(c.levelIndex, c.coins, 40);
        ASSERT_TRUE(win());
        EXPECT_TRUE(shown(flow().result.GameCompletePanel));
        EXPECT_EQ(flow().result.showEarnedCoins->text, "+" + std::to_string(c.coins));
        // Killed right now, the game has kept the coins.
        EXPECT_EQ(saveOnDisk()["UserCoins"], 40 + c.coins);
        // Index 0 is a multiple of five too, yet its case expects no box.
        EXPECT_EQ(shown(flow().result.surpriseBoxPanel), c.surpriseBox);
        EXPECT_EQ(countNamed("ConfeteBlastSound(Clone)"), c.surpriseBox ? 2u : 1u)
            << "confetti, and the box's blast";
        // The stars are counted only after this wait; the checks above look at the moment the win
        // is reported, with no frame in between.
        seconds(2.5f);
        int stars = shown(flow().result.star1) + shown(flow().result.star2) + shown(flow().result.star3);
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(flow().wonIndex(), c.levelIndex);
        // For index 29 this is 30, one past the last of the 30 levels.
        EXPECT_EQ(saveOnDisk()["LevelUnlocked"], c.levelIndex + 1)
            << "the win is kept: closed or killed now, the next start opens the next level";
        EXPECT_TRUE(shown(flow().result.GameCompletePanel)) << "the result screen waits for the player";
    }
}

// The number of blasts is half the vehicles, rounded up: 3 vehicles give 2 blasts. With four
// vehicles at most there is never more than one gap to wait for.
TEST_F(ResultScreenTest, ConfettiFiresOneBlastForEachTwoVehiclesHalfASecondApart) {
    struct Case {
        int vehicles, blasts;
    };
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}}) {
        SCOPED_TRACE(c.vehicles);
        LevelSpec s;
        s.name = "Row";
        const planecolors colours[] = {planecolors::blue, planecolors::green, planecolors::yellow,
                                       planecolors::red};
        for (int v = 0; v < c.vehicles; ++v) {
            // Lanes 5 apart around the middle: -7.5, -2.5, 2.5 and 7.5. The loop that draws the
            // routes repeats this formula and must stay in step with it, or a finger would start
            // where no car stands.
            float x = -7.5f + 5.0f * v;
            s.vehicles.push_back(car(("Car" + std::to_string(v)).c_str(), colours[v], {x, 0, -10}));
            s.spots.push_back({colours[v], {x, 0, 10}, 0});
        }
        startRun(1);
        openScene(std::vector<LevelSpec>(30, s));
        for (int v = 0; v < c.vehicles; ++v) {
            float x = -7.5f + 5.0f * v;
            drawRoute(line({x, 0, -10}, {x, 0, 10}));
        }
        // At most 600 frames, so a car that never arrives fails the next check and does not hang
        // the test.
        int f = 0;
        while (flow().completedCount() == 0 && f++ < 600) frames(1);
        ASSERT_EQ(flow().completedCount(), 1);
        EXPECT_EQ(countNamed("ConfeteBlastSound(Clone)"), 1u) << "the first blast comes at once";
        // One frame more than half a second at sixty frames a second, so the second blast is in if
        // there is one.
        frames(31);
        EXPECT_EQ(countNamed("ConfeteBlastSound(Clone)"), static_cast<std::size_t>(c.blasts));
        // A blast switches on two of the particle objects: after one blast 0 and 1 are on, after
        // two 0 to 3.
        for (std::size_t i = 0; i < flow().result.ConfettiParticle.size(); ++i) {
            EXPECT_EQ(flow().result.ConfettiParticle[i]->activeSelf(), static_cast<int>(i) < 2 * c.blasts)
                << i;
        }
    }
}

TEST_F(ResultScreenTest, PaperConfettiFliesOverTheResultCardAndIsGoneWhenItHasFallen) {
    openAt(2, 0);
    ASSERT_TRUE(win());
    frames(1);
    GameObject* paper = GameObject::find("ResultConfettiPaper");
    ASSERT_NE(paper, nullptr);
    auto* confetti = paper->getComponent<UiConfetti>();
    ASSERT_TRUE(confetti->playing());
    const Rect card =
        RectTransform::of(flow().result.GameCompletePanel->transform().find("Card")->gameObject())
            .screenRect();
    seconds(0.5f);
    // Drawn after the card (a later sibling), and flown up over it.
    int overCard = 0, pieces = 0;
    // Pieces are reused objects that are switched off when not flying, so only active ones count.
    // A piece is over the card when its centre is, even if its edges stick out.
    for (Transform* t : paper->transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        ++pieces;
        Rect r = RectTransform::of(t->gameObject()).screenRect();
        if (card.contains(r.min() + r.size() * 0.5f)) ++overCard;
    }
    EXPECT_EQ(pieces, confetti->count);
    EXPECT_GT(overCard, confetti->count / 3);
    // With the half second already waited, this passes the whole lifetime, so a piece still active
    // would be stuck.
    seconds(confetti->lifetimeSeconds);
    EXPECT_FALSE(confetti->playing());
    for (Transform* t : paper->transform().children()) EXPECT_FALSE(t->gameObject().activeSelf());
    pressButton("nothanksButton");  // nothing of the paper is in the way
    EXPECT_TRUE(flow().leaving());
}

TEST_F(ResultScreenTest, FiveFoldCoinsArePaidOnceSavedAtOnceAndTheNextLevelFollowsTwoSecondsLater) {
    // The win pays the 7 coins of the road on top of 100, and the reward then has to raise those 7
    // to 35.
    openAt(3, 7, 100);
    ASSERT_TRUE(win());
    ASSERT_EQ(saveOnDisk()["UserCoins"], 107);
    pressButton("ClaimRewardButton");
    EXPECT_EQ(Prefs::getInt("RewardKey", -1), 5) << "the video asked for pays reward 5";
    // Taken before the reward, so a reload that came too early would show in the count.
    int loads = engine_->scenes().loadCount();
    RewardDispatch::pay(5);
    RewardDispatch::pay(5);  // a second report of the same video
    EXPECT_EQ(flow().result.showEarnedCoins->text, "+35");
    // The five-fold amount takes the place of the 7 already paid: 100 + 35, not 107 + 35. The
    // second report adds nothing.
    EXPECT_EQ(SaveData::Instance->UserCoins, 135);
    EXPECT_EQ(saveOnDisk()["UserCoins"], 135) << "killed right after the reward, the game keeps it";
    EXPECT_FALSE(shown(flow().result.ClaimRewardButton));
    EXPECT_FALSE(shown(flow().result.nothanksButton));
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 4) << "the win raised it";
    // 1.9 s and then 0.2 s more put the two looks on either side of the 2.0 s delay.
    seconds(1.9f);
    EXPECT_FALSE(flow().leaving());
    seconds(0.2f);
    EXPECT_TRUE(flow().leaving()) << "next, 2.0 s after the reward";
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 4) << "raised once";
    // Leaving began at 2.0 s and the fade takes 0.5 s, so the load is due at 2.5 s. These looks
    // fall at 2.4 s and 2.6 s.
    seconds(0.3f);
    EXPECT_EQ(engine_->scenes().loadCount(), loads) << "behind the fader's half second";
    seconds(0.2f);
    EXPECT_EQ(engine_->scenes().loadCount(), loads + 1);
    EXPECT_EQ(SaveData::Instance->UserCoins, 135);
}

TEST_F(ResultScreenTest, FiveFoldCoinsBeforeTheWinPayNothing) {
    openAt(3, 7, 100);
    RewardDispatch::pay(5);
    // Longer than the 2.0 s after which a paid reward would move on, so a next level wrongly
    // scheduled would show up in LevelUnlocked.
    seconds(3.0f);
    EXPECT_EQ(SaveData::Instance->UserCoins, 100);
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 3);
}

TEST_F(ResultScreenTest, NextReplayAndHomeReloadBehindTheFaderWithTheirLevelIndexAndKeepTheCoins) {
    // levelAfter is the index saved once the scene is built again. The win has raised 7 to 8; NEXT
    // and HOME keep that, REPLAY goes back to 7.
    struct Case {
        const char* button;
        int levelAfter;
        bool continues;
    };
    const Case cases[] = {
        {"nothanksButton", 8, true},
        {"ReplayButton", 7, true},
        {"HomeButton", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openAt(7, 2, 10);
        ASSERT_TRUE(win());
        pressAndReload(c.button);
        auto save = saveOnDisk();
        EXPECT_EQ(save["LevelUnlocked"], c.levelAfter);
        EXPECT_EQ(save["UserCoins"], 12) << "the coins of the win stay";
        EXPECT_EQ(GameManager::Instance().ContinuesGame, c.continues);
        // The label counts from one, so index 8 reads 9.
        EXPECT_EQ(flow().CurrentLevel->text, std::to_string(c.levelAfter + 1));
        EXPECT_EQ(flow().TotalCoins->text, "12");
        // pressAndReload has waited for the curtain to lift, up to its limit of 60 frames; this
        // confirms that it did.
        EXPECT_FALSE(ScreenFader::instance().busy()) << "the new level is uncovered";
        EXPECT_FLOAT_EQ(ScreenFader::instance().coverage(), 0.0f);
    }
}

TEST_F(ResultScreenTest, SkipByVideoMovesOnWithoutCoinsOrProgress) {
    openAt(4, 3, 50, 0.33f);
    // Halfway down the road: one coin picked up.
    drawRoute(line({0, 0, -10}, {0, 0, -5}));
    // The coins lie at z = -6, -4 and -2 and the route ends at -5, so the car can reach just the
    // first.
    seconds(1.0f);
    pressButton("SkipLevelButton");
    EXPECT_EQ(Prefs::getInt("RewardKey", -1), 4);
    int loads = engine_->scenes().loadCount();
    RewardDispatch::pay(4);
    // Checked before any frame runs: the skip itself saves the new index, before the reload.
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 5);
    // The fader's half second plus a margin.
    seconds(0.7f);
    EXPECT_EQ(engine_->scenes().loadCount(), loads + 1);
    auto save = saveOnDisk();
    // The coin picked up before the skip is not credited, and the progress of the unlock bar stays
    // where it was.
    EXPECT_EQ(save["UserCoins"], 50);
    // The save was filled from a float, so 0.33 comes back slightly off as a double; the tolerance
    // covers that.
    EXPECT_NEAR(save["userCarPercentage"].numberValue(), 0.33, 1e-6);
}

TEST_F(ResultScreenTest, TheGiftScreensCloseWithTheirAnimation) {
    for (const char* name : {"NewEnvironmentGiftScreen", "CarGiftScreen"}) {
        SCOPED_TRACE(name);
        openAt(2, 0);
        GameObject* screen = GameObject::find(name);
        // GameObject::find gives null for a hidden object, which is why the screen is reached
        // through the reference kept by the flow.
        ASSERT_EQ(screen, nullptr) << "hidden at first";
        Ref<GameObject> gift = std::string(name) == "CarGiftScreen" ? flow().result.CarGiftScreen
                                                                    : flow().result.NewEnvironmentGiftScreen;
        gift->setActive(true);
        frames(1);
        if (std::string(name) == "CarGiftScreen") {
            flow().OffCarGiftScreen();
        } else {
            flow().OffEnvironmentGiftScreen();
        }
        // The animator needs a frame to enter its closing state.
        frames(1);
        auto* animator = gift->getComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->currentStateName(), "Closing");
        // What the player sees: the card shrinks and fades as it closes.
        GameObject& card = animator->gameObject();
        // Asks for the alpha at the card through CanvasGroup and reads it anew on each call, so
        // the same helper serves all the looks below.
        auto alpha = [&] { return CanvasGroup::alphaAt(card); };
        seconds(0.25f);
        // Bounds and not exact values: the card must be visibly on its way, but neither untouched
        // nor already gone.
        const float halfwayScale = card.transform().localScale().x, halfwayAlpha = alpha();
        EXPECT_LT(halfwayScale, 0.95f);
        EXPECT_GT(halfwayScale, 0.6f);
        EXPECT_LT(halfwayAlpha, 0.9f);
        EXPECT_GT(halfwayAlpha, 0.0f);
        // About 0.55 s into closing the screen must still be there; 0.1 s later it must be hidden.
        seconds(0.3f);
        EXPECT_TRUE(shown(gift));
        EXPECT_LT(card.transform().localScale().x, halfwayScale);
        EXPECT_LT(alpha(), halfwayAlpha);
        seconds(0.1f);
        EXPECT_FALSE(shown(gift));
        // Shown again, it opens at its full size.
        gift->setActive(true);
        frames(1);
        EXPECT_FLOAT_EQ(card.transform().localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(alpha(), 1.0f);
    }
}

TEST_F(ResultScreenTest, TheCoinCounterShowsEachCreditInTheFrameItIsCredited) {
    struct Case {
        const char* name;
        int levelIndex;
        // What happens after the win to add coins. It is empty for the first case, where the win
        // is itself the credit.
        std::function<void()> credit;
    };
    const Case cases[] = {
        {"the win", 3, [] {}},
        {"five-fold coins", 3, [] { RewardDispatch::pay(5); }},
        {"the surprise box", 5, [] { RewardDispatch::pay(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAt(c.levelIndex, 2, 40);
        ASSERT_TRUE(win());
        c.credit();
        // Without a credit the counter would rightly read 40 and the next check would pass for
        // nothing.
        ASSERT_GT(SaveData::Instance->UserCoins, 40);
        EXPECT_EQ(flow().TotalCoins->text, std::to_string(SaveData::Instance->UserCoins))
            << "before the next frame is drawn";
    }
}

TEST_F(ResultScreenTest, AfterFiveFoldCoinsTheCardCountsDownToTheNextLevelWhereNextWas) {
    openAt(3, 7, 100);
    ASSERT_TRUE(win());
    // Null because it is hidden, so it has to be looked up again after the reward.
    GameObject* countdown = GameObject::find("NextLevelCountdown");
    EXPECT_EQ(countdown, nullptr) << "hidden while NEXT is there";
    RewardDispatch::pay(5);
    frames(1);
    countdown = GameObject::find("NextLevelCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getComponent<Text>()->text, "NEXT LEVEL IN 2");
    // The button is hidden by now but keeps its rectangle, so it can still serve as the reference
    // for the place.
    EXPECT_EQ(RectTransform::of(*countdown).screenRect().center(),
              RectTransform::of(*flow().result.nothanksButton).screenRect().center());
    // The text counts whole seconds rounded up: with about 0.9 s left it reads 1.
    seconds(1.1f);
    EXPECT_EQ(countdown->getComponent<Text>()->text, "NEXT LEVEL IN 1");
    EXPECT_FALSE(flow().leaving());
    seconds(1.0f);
    EXPECT_TRUE(flow().leaving());
}

TEST_F(ResultScreenTest, TheResultScreensBannerCoversNoControlAndGoesWithTheScene) {
    for (glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        openAt(2, 0);
        // Both sizes have the game's 9:16 shape, so this checks that the banner scales along with
        // the controls.
        Screen::setSize(size.x, size.y);
        // With banners off, the checks for a free screen would hold without testing anything.
        ASSERT_TRUE(GDK_Settings::IsBannerEnabled()) << "the game's settings switch banners on";
        seconds(1.0f);
        EXPECT_EQ(AdNetworks::current().admobStandIn().bannersShowing(), 0) << "none while playing";
        ASSERT_TRUE(win());
        seconds(1.0f);
        ASSERT_EQ(AdNetworks::current().admobStandIn().bannersShowing(), 1);
        GameObject* banner = GameObject::find("Banner");
        ASSERT_NE(banner, nullptr);
        const Rect at = RectTransform::of(*banner).screenRect();
        for (Button* button : findObjectsOfType<Button>()) {
            // Hidden buttons can't be covered, and the object named Ad is left out of the
            // comparison.
            if (!button->gameObject().activeInHierarchy() || button->gameObject().name == "Ad") continue;
            const Rect r = RectTransform::of(button->gameObject()).screenRect();
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Edges that just touch count as apart.
            const bool apart = r.x >= at.x + at.width || at.x >= r.x + r.width || r.y >= at.y + at.height ||
                               at.y >= r.y + r.height;
            EXPECT_TRUE(apart) << button->gameObject().name;
        }
        if (AdTestCard* card = AdTestCard::showing()) card->close();
        frames(1);
        pressAndReload("nothanksButton");
        EXPECT_EQ(AdNetworks::current().admobStandIn().bannersShowing(), 0) << "the next level is clear";
    }
}
