// The ad façade: which network a request goes to, and that a rewarded video pays its reward exactly once
// and only when it was watched to the end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/storage/Prefs.h"
#include "platform/ui/ScreenNotice.h"
#include "services/AdFixture.h"

namespace {

enum class Network { Nimbo, Admob };
enum class Outcome { Finished, Skipped, Failed, NotReady, NoFill };

struct OutcomeCase {
    const char* name;
    Network network;
    Outcome outcome;
    const char* line;  // a line logged once on the way starts so
};

std::size_t countStartingWith(const LogCapture& log, const std::string& start) {
    std::size_t n = 0;
    for (const auto& text : log.texts()) n += text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

const OutcomeCase kOutcomes[] = {
    {"nimbo finished", Network::Nimbo, Outcome::Finished, "i got the reward from nimbo"},
    {"nimbo skipped", Network::Nimbo, Outcome::Skipped, "Test ad: Nimbo rewarded video closed after "},
    {"nimbo failed", Network::Nimbo, Outcome::Failed, "The ad did not finish due to an error."},
    // Not ready on Nimbo: the fallback is AdMob, which has nothing either and starts a load.
    {"nimbo not ready", Network::Nimbo, Outcome::NotReady, "Rewarded Video ad not loaded"},
    {"nimbo no fill", Network::Nimbo, Outcome::NoFill, "Rewarded Video ad not loaded"},
    {"admob finished", Network::Admob, Outcome::Finished, "i got the reward from admob"},
    {"admob skipped", Network::Admob, Outcome::Skipped, "Video Loading failed"},
    // AdMob without a video falls back on Nimbo, which has none either.
    {"admob failed", Network::Admob, Outcome::Failed,
     "Rewarded video is not ready at the moment! Please try again later!"},
    {"admob not ready", Network::Admob, Outcome::NotReady,
     "Rewarded video is not ready at the moment! Please try again later!"},
    {"admob no fill", Network::Admob, Outcome::NoFill,
     "Rewarded video is not ready at the moment! Please try again later!"},
};

}  // namespace

class admanagerTest : public AdFixture {
protected:
    // Opens a run in which a rewarded request on `network` ends with `outcome`.
    void openFor(Network network, Outcome outcome) {
        Priorities p;
        (network == Network::Nimbo ? p.nimboRewarded : p.admobRewarded) = true;
        AdSettings s = fairWeather();
        if (outcome == Outcome::NoFill) s.fill = 0.0;
        if (outcome == Outcome::Failed && network == Network::Admob) s.fail = 1.0;  // its load fails
        if (outcome == Outcome::NotReady) s.latencySeconds = 30.0;
        open(s, p, outcome != Outcome::NotReady);
        AdSettings later = s;
        if (outcome == Outcome::Skipped) later.skip = 1.0;
        if (outcome == Outcome::Failed && network == Network::Nimbo) later.fail = 1.0;  // its show fails
        weather(later);
    }
};

TEST_F(admanagerTest, EachOutcomeOfEachNetworkPaysEachRewardOnceOrNotAtAll) {
    for (const OutcomeCase& c : kOutcomes) {
        for (int index = 0; index < RewardDispatch::kCount; ++index) {
            SCOPED_TRACE(std::string(c.name) + ", reward " + std::to_string(index));
            openFor(c.network, c.outcome);
            LogCapture log;
            facade().ShowRewardedVideAdGeneric(index);
            seconds(3.0f);
            const int expected = c.outcome == Outcome::Finished ? 1 : 0;
            EXPECT_EQ(RewardDispatch::paidCount(index), expected);
            EXPECT_EQ(RewardDispatch::totalPaid(), expected);
            EXPECT_EQ(countStartingWith(log, c.line), 1u);
            EXPECT_EQ(Prefs::getInt("RewardKey"), index);
            EXPECT_EQ(log.count(std::string("Reward ") + std::to_string(index) +
                                " paid: " + RewardDispatch::receiverName(index) + " (not built yet)"),
                      static_cast<std::size_t>(expected));
        }
    }
}

TEST_F(admanagerTest, SeveralRewardedVideosInOneRunEachPayTheirOwnRewardOnce) {
    // Nimbo keeps its placement loaded: three videos in a row.
    open(fairWeather(), {.nimboRewarded = true});
    for (int index : {5, 0, 3}) {
        facade().ShowRewardedVideAdGeneric(index);
        seconds(2.0f);
    }
    EXPECT_EQ(RewardDispatch::paidCount(5), 1);
    EXPECT_EQ(RewardDispatch::paidCount(0), 1);
    EXPECT_EQ(RewardDispatch::paidCount(3), 1);
    EXPECT_EQ(RewardDispatch::totalPaid(), 3);
}

TEST_F(admanagerTest, AdmobVideosPayOnceHoweverOftenTheVideoWasLoaded) {
    open(fairWeather(), {.admobRewarded = true});
    // The façade loaded once at its start; more loads attach no second set of handlers.
    ads().loadRewardVideo();
    ads().loadRewardVideo();
    seconds(0.5f);
    LogCapture log;
    facade().ShowRewardedVideAdGeneric(4);
    seconds(2.0f);
    EXPECT_EQ(log.count("i got the reward from admob"), 1u);
    EXPECT_EQ(RewardDispatch::paidCount(4), 1);
    // Nothing on this path loads the next AdMob video: the next request goes to Nimbo.
    facade().ShowRewardedVideAdGeneric(2);
    seconds(2.0f);
    EXPECT_EQ(log.count("i got the reward from nimbo"), 1u);
    EXPECT_EQ(RewardDispatch::paidCount(2), 1);
}

TEST_F(admanagerTest, AnAdmobRequestWithNothingLoadedLoadsAndTheNextShows) {
    open(fairWeather());  // no switch: a request only stores its reward, the test shows on AdMob itself
    LogCapture log;
    for (int index : {1, 5, 0}) {
        facade().ShowRewardedVideAdGeneric(index);
        ads().showAdmobRewardedVideoAd();
        seconds(2.0f);
        if (RewardDispatch::paidCount(index) == 0) {
            ads().showAdmobRewardedVideoAd();  // the load has answered by now
            seconds(2.0f);
        }
        EXPECT_EQ(RewardDispatch::paidCount(index), 1) << index;
    }
    EXPECT_EQ(log.count("Rewarded Video ad not loaded"), 2u);  // after the first and the second video
    EXPECT_EQ(log.count("i got the reward from admob"), 3u);
    EXPECT_EQ(RewardDispatch::totalPaid(), 3);
}

TEST_F(admanagerTest, AFinishedNimboInterstitialPaysNothing) {
    open(fairWeather(), {.nimboInter = true});
    LogCapture log;
    facade().ShowRewardedVideAdGeneric(3);  // no rewarded switch: stored, nothing shown
    facade().ShowGenericVideoAd();
    seconds(2.0f);
    EXPECT_EQ(log.count("Test ad: Nimbo video ad watched to the end"), 1u);
    EXPECT_EQ(log.count("i got the reward from nimbo"), 0u);
    EXPECT_EQ(RewardDispatch::totalPaid(), 0);
    EXPECT_EQ(facade().pendingReward(), 3);
    EXPECT_EQ(Prefs::getInt("RewardKey"), 3);
}

TEST_F(admanagerTest, AStaleRewardKeyOrARepeatedReportPaysNothing) {
    open(fairWeather(), {.admobRewarded = true});
    facade().ShowRewardedVideAdGeneric(5);
    seconds(2.0f);
    ASSERT_EQ(RewardDispatch::paidCount(5), 1);
    // The next run finds "RewardKey" = 5 from this one; a video watched without a request pays nothing.
    open(fairWeather(), {.admobRewarded = true});
    ASSERT_EQ(Prefs::getInt("RewardKey"), 5);
    LogCapture log;
    ads().showAdmobRewardedVideoAd();
    seconds(2.0f);
    EXPECT_EQ(log.count("i got the reward from admob"), 1u);
    EXPECT_EQ(RewardDispatch::totalPaid(), 0);
    // One request, the report twice: paid once.
    facade().ShowRewardedVideAdGeneric(0);
    facade().rewardOfRewardedVideo();
    facade().rewardOfRewardedVideo();
    EXPECT_EQ(RewardDispatch::paidCount(0), 1);
    EXPECT_EQ(log.count("Reward not paid: no rewarded video of this run is waiting for its reward"), 2u);
}

TEST_F(admanagerTest, RequestsGoToTheNetworkThatTheSwitchesPick) {
    struct Case {
        const char* name;
        Priorities p;
        bool rewarded;
        const char* shown;  // the card's log line, or nullptr when nothing shows
    };
    const Case cases[] = {
        {"no rewarded switch", {}, true, nullptr},
        {"no interstitial switch", {}, false, nullptr},
        {"rewarded, Nimbo first",
         {.nimboRewarded = true},
         true,
         "Test ad: Nimbo rewarded video shown for 1.0 s"},
        {"rewarded, AdMob first",
         {.admobRewarded = true},
         true,
         "Test ad: AdMob rewarded video shown for 1.0 s"},
        {"rewarded, both: Nimbo",
         {.admobRewarded = true, .nimboRewarded = true},
         true,
         "Test ad: Nimbo rewarded video shown for 1.0 s"},
        {"interstitial, AdMob first",
         {.admobInter = true},
         false,
         "Test ad: AdMob interstitial shown for 1.0 s"},
        {"interstitial, Nimbo first", {.nimboInter = true}, false, "Test ad: Nimbo video ad shown for 1.0 s"},
        {"interstitial, both: AdMob",
         {.admobInter = true, .nimboInter = true},
         false,
         "Test ad: AdMob interstitial shown for 1.0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(fairWeather(), c.p);
        LogCapture log;
        if (c.rewarded) {
            facade().ShowRewardedVideAdGeneric(3);
        } else {
            facade().ShowGenericVideoAd();
        }
        frames(1);
        EXPECT_EQ(AdTestCard::showing() != nullptr, c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(log.count(c.shown), 1u);
        }
        EXPECT_EQ(log.texts().size(), c.shown ? 1u : 0u) << ::testing::PrintToString(log.texts());
        seconds(2.0f);
    }
}

TEST_F(admanagerTest, AClosedAdmobInterstitialLoadsTheNext) {
    open(fairWeather(), {.admobInter = true});
    auto first = ads().interstitial;
    // The one object loads each next ad, its handlers attached once: one line for each event.
    for (int shown = 0; shown < 3; ++shown) {
        SCOPED_TRACE(shown);
        facade().ShowGenericVideoAd();
        frames(1);
        ASSERT_NE(AdTestCard::showing(), nullptr);
        AdTestCard::showing()->close();  // early: the interstitial is closed all the same
        LogCapture log;
        seconds(0.5f);
        EXPECT_EQ(log.count("Ad Closed"), 1u);
        EXPECT_EQ(log.count("Ad Loaded"), 1u);
        EXPECT_EQ(ads().interstitial, first);
        EXPECT_TRUE(ads().interstitial->isLoaded());
    }
}

TEST_F(admanagerTest, ARewardedVideoThatPaysNothingTellsThePlayerWhyInOneLine) {
    for (const OutcomeCase& c : kOutcomes) {
        SCOPED_TRACE(c.name);
        openFor(c.network, c.outcome);
        facade().ShowRewardedVideAdGeneric(5);
        seconds(1.5f);
        ScreenNotice* notice = ScreenNotice::find();
        const std::string told = notice && notice->showing() ? notice->line() : "";
        switch (c.outcome) {
            case Outcome::Finished:
                EXPECT_EQ(told, "") << "paid: nothing to excuse";
                break;
            case Outcome::Skipped:
                EXPECT_EQ(told, admanager::unpaidLine(admanager::Unpaid::ClosedEarly));
                break;
            case Outcome::Failed:
                // A failed Nimbo show is told as such; a failed AdMob load leaves no video to show.
                EXPECT_EQ(told,
                          admanager::unpaidLine(c.network == Network::Nimbo ? admanager::Unpaid::Failed
                                                                            : admanager::Unpaid::NoVideo));
                break;
            case Outcome::NotReady:
            case Outcome::NoFill:
                EXPECT_EQ(told, admanager::unpaidLine(admanager::Unpaid::NoVideo));
                break;
        }
    }
    // The player closes the card before the end, on either network.
    for (Network network : {Network::Nimbo, Network::Admob}) {
        openFor(network, Outcome::Finished);
        facade().ShowRewardedVideAdGeneric(5);
        frames(10);
        ASSERT_NE(AdTestCard::showing(), nullptr);
        AdTestCard::showing()->close();
        seconds(0.5f);
        EXPECT_EQ(RewardDispatch::totalPaid(), 0);
        ASSERT_NE(ScreenNotice::find(), nullptr);
        EXPECT_EQ(ScreenNotice::find()->line(), admanager::unpaidLine(admanager::Unpaid::ClosedEarly));
    }
}

TEST_F(admanagerTest, WithoutAdsSettingsEveryRewardedVideoPlaysToItsEndAndPays) {
    // The game's own routes, on the networks as a run without --ads has them.
    open(AdSettings{}, {.admobInter = true, .admobRewarded = true, .nimboRewarded = true});
    for (int video = 0; video < 20; ++video) {
        SCOPED_TRACE(video);
        facade().ShowRewardedVideAdGeneric(5);
        frames(1);
        ASSERT_NE(AdTestCard::showing(), nullptr) << "a video is always there";
        seconds(static_cast<float>(AdSettings{}.videoSeconds) + 1.0f);
        EXPECT_EQ(RewardDispatch::paidCount(5), video + 1);
    }
}

TEST_F(admanagerTest, OnlyARewardedCardWarnsThatClosingEarlySkipsTheReward) {
    struct Case {
        const char* name;
        bool rewarded;
    };
    for (Case c : {Case{"interstitial", false}, Case{"rewarded video", true}}) {
        SCOPED_TRACE(c.name);
        open(fairWeather(), {.admobInter = true, .admobRewarded = true});
        if (c.rewarded) {
            facade().ShowRewardedVideAdGeneric(5);
        } else {
            facade().ShowGenericVideoAd();
        }
        frames(1);
        AdTestCard* card = AdTestCard::showing();
        ASSERT_NE(card, nullptr);
        Transform* ad = card->transform().find("Ad");
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->find("Hint") != nullptr, c.rewarded);
    }
}
