// The ad service: consent, banners, a second copy, and callbacks that come from the networks' thread
// and reach the service on the main thread only, and not at all once it is gone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ads/AdBannerCard.h"
#include "platform/core/MainThread.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "services/AdFixture.h"
#include "services/GDK_PrivacyUpdater.h"
#include "services/NewBannerHandler.h"

class AdmobAdsTest : public AdFixture {
protected:
    // Waits (in real time) until the networks' thread has fired what this frame handed it.
    void waitForCallbackThread(std::uint64_t atLeast) {
        for (int i = 0; i < 2000 && networks().callbacksFired() < atLeast; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(AdmobAdsTest, ConsentFreshAcceptedDeniedAndKeptForTheNextRun) {
    open(fairWeather());
    // Fresh: nothing asked, nothing sent, requests as the network's default.
    EXPECT_FALSE(ads().UserConsentWasSet());
    EXPECT_FALSE(ads().CCPAConsentWasSet());
    EXPECT_EQ(ads().GetUserConsent(), UserConsent::Unset);
    EXPECT_FALSE(nimbo().consent().gdprConsent.has_value());
    ASSERT_TRUE(admob().lastRequest());
    EXPECT_FALSE(admob().lastRequest()->nonPersonalized);

    struct Case {
        const char* name;
        bool accept;
        int stored;
        UserConsent read;
    };
    for (Case c :
         {Case{"accept button", true, 1, UserConsent::Accept}, Case{"denied", false, 2, UserConsent::Deny}}) {
        SCOPED_TRACE(c.name);
        if (c.accept) {
            GameObject& panel = GameObject::create("ConsentPanel");
            panel.addComponent<GDK_PrivacyUpdater>().UpdateConsent();
            EXPECT_FALSE(panel.activeSelf());
        } else {
            ads().SetUserConsent(false);
            ads().SetCCPAConsent(false);
        }
        EXPECT_EQ(Prefs::getInt("UserConsent"), c.stored);
        EXPECT_EQ(Prefs::getInt("CcpaConsent"), c.stored);
        EXPECT_TRUE(ads().UserConsentWasSet());
        EXPECT_TRUE(ads().CCPAConsentWasSet());
        EXPECT_EQ(ads().GetUserConsent(), c.read);
        EXPECT_EQ(nimbo().consent().gdprConsent, c.accept);
        EXPECT_EQ(nimbo().consent().ccpaConsent, c.accept);
        ads().reqBannerAdBottomLeft();
        EXPECT_EQ(admob().lastRequest()->nonPersonalized, !c.accept);
        EXPECT_EQ(admob().lastRequest()->restrictDataProcessing, !c.accept);
    }

    // The next run sends the stored "no" before its first request.
    open(fairWeather());
    EXPECT_EQ(nimbo().consent().gdprConsent, false);
    ASSERT_TRUE(admob().lastRequest());
    EXPECT_TRUE(admob().lastRequest()->nonPersonalized);
    EXPECT_TRUE(admob().lastRequest()->restrictDataProcessing);
}

TEST_F(AdmobAdsTest, BannerRequestedTwice) {
    struct Case {
        const char* name;
        void (admanager::*request)();
        std::shared_ptr<AdmobBannerView> AdmobAds::*field;
        bool reloaded;  // the second request loads a new ad into the view (the top-right one shows it again)
    };
    const Case cases[] = {
        {"top-right", &admanager::showbannerTopRight, &AdmobAds::bannerAdTopRight, false},
        {"bottom-left", &admanager::showbannerbottomLeft, &AdmobAds::bannerAdBottomLeft, true},
        {"bottom-right", &admanager::showbannerbottomRight, &AdmobAds::bannerAdBottomRight, true},
        {"top-left", &admanager::showbannerTopLeft, &AdmobAds::bannerAdTopLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(fairWeather());
        (facade().*c.request)();
        seconds(0.5f);
        auto first = ads().*c.field;
        ASSERT_TRUE(first);
        EXPECT_EQ(admob().bannersShowing(), 1);
        const int loads = admob().loadsRequested();
        (facade().*c.request)();
        // A view loading again is off the screen until its new ad comes.
        EXPECT_EQ(admob().bannersShowing(), c.reloaded ? 0 : 1);
        seconds(0.5f);
        EXPECT_EQ(ads().*c.field, first) << "one view for the slot";
        EXPECT_EQ(admob().bannersCreated(), 1);
        EXPECT_EQ(admob().loadsRequested(), loads + (c.reloaded ? 1 : 0));
        EXPECT_EQ(admob().bannersShowing(), 1);
    }
    // After a hide, the top-right banner is asked for anew.
    facade().showbannerTopRight();
    seconds(0.5f);
    facade().hideTopRightBanner();
    EXPECT_FALSE(ads().bannerAdTopRight);
    EXPECT_EQ(admob().bannersShowing(), 1);  // the top-left one
    facade().showbannerTopRight();
    seconds(0.5f);
    EXPECT_EQ(admob().bannersShowing(), 2);
}

TEST_F(AdmobAdsTest, BoxBannerPositionFollowsItsNumberAndKeepsItForOthers) {
    open(fairWeather());
    struct Case {
        int number;
        BannerBoxPos pos;
    };
    // 9 is not a position: the last one stays.
    for (Case c : {Case{0, BannerBoxPos::CenterLeft}, Case{2, BannerBoxPos::Top},
                   Case{7, BannerBoxPos::TopRight}, Case{9, BannerBoxPos::TopRight},
                   Case{-1, BannerBoxPos::TopRight}, Case{5, BannerBoxPos::bottomRight}}) {
        SCOPED_TRACE(c.number);
        auto before = ads().BannerAdBox;
        facade().showBoxBanner(c.number);
        seconds(0.5f);
        EXPECT_EQ(ads().boxbannerpos, c.pos);
        // A box request keeps the view while the box keeps its place.
        const bool moved = c.number != 9 && c.number != -1;
        EXPECT_EQ(ads().BannerAdBox != before, moved);
        EXPECT_EQ(admob().bannersShowing(), 1);
    }
    facade().hideBoxBanner();
    EXPECT_EQ(admob().bannersShowing(), 0);
}

TEST_F(AdmobAdsTest, ABannerHiddenBeforeItsAdCameStaysOffAndItsLoadAnswersNoOne) {
    open(fairWeather());
    facade().showbannerbottomLeft();
    facade().hideBottomLeftBanner();
    const std::uint64_t fired = networks().callbacksFired();
    seconds(1.0f);
    EXPECT_EQ(admob().bannersShowing(), 0);
    EXPECT_EQ(networks().callbacksFired(), fired) << "the dropped load must not say it loaded";
    // Asked for again, the kept view is filled and shown, once.
    facade().showbannerbottomLeft();
    seconds(0.5f);
    EXPECT_EQ(admob().bannersShowing(), 1);
    EXPECT_EQ(networks().callbacksFired(), fired + 1);
    EXPECT_EQ(admob().bannersCreated(), 1);
}

TEST_F(AdmobAdsTest, AViewFilledAgainShowsWhatItsNewRequestAskedFor) {
    open(fairWeather());
    facade().showbannerbottomLeft();
    seconds(0.5f);
    facade().hideBottomLeftBanner();
    ads().SetUserConsent(false);
    facade().showbannerbottomLeft();
    seconds(0.5f);
    auto cards = findObjectsOfType<AdBannerCard>();
    ASSERT_EQ(cards.size(), 1u);
    auto* caption = cards[0]->gameObject().getComponentInChildren<Text>(true);
    ASSERT_TRUE(caption);
    EXPECT_THAT(caption->text, ::testing::HasSubstr("non-personalised"));
}

TEST_F(AdmobAdsTest, ASecondServiceRemovesItselfAndLeavesTheFirstAlone) {
    open(fairWeather());
    facade().showbannerTopRight();
    seconds(0.5f);
    AdmobAds* first = &ads();
    auto banner = first->bannerAdTopRight;
    GameObject::create("AdmobAds").addComponent<AdmobAds>();
    frames(2);
    EXPECT_EQ(AdmobAds::instance(), first);
    EXPECT_EQ(first->bannerAdTopRight, banner);
    EXPECT_EQ(admob().initializeCalls(), 1);
    EXPECT_EQ(nimbo().initializeCalls(), 1);
    EXPECT_EQ(nimbo().listenerCount(), 1u);
    EXPECT_EQ(admob().bannersShowing(), 1);
    EXPECT_EQ(findObjectsOfType<AdmobAds>().size(), 1u);
}

TEST_F(AdmobAdsTest, CallbacksComeFromTheNetworksThreadAndReachTheServiceOnTheNextFrame) {
    open(fairWeather());
    std::atomic<bool> onMainThread{true};
    const auto mainThread = std::this_thread::get_id();
    ads().rewardedAd->onAdOpening.add([&] { onMainThread = std::this_thread::get_id() == mainThread; });
    LogCapture log;
    const auto firedBefore = networks().callbacksFired();
    ads().showAdmobRewardedVideoAd();  // the video the façade loaded at its start
    frames(1);                         // the opening event goes to the networks' thread as the frame ends
    waitForCallbackThread(firedBefore + 2);
    EXPECT_FALSE(onMainThread);
    // Fired, but not yet handled: the service's handler waits for the main thread.
    EXPECT_GT(MainThread::pending(), 0u);
    EXPECT_FALSE(log.contains("Video Loading"));
    frames(1);
    EXPECT_TRUE(log.contains("Video Loading"));
}

TEST_F(AdmobAdsTest, AServiceDestroyedWithCallbacksInFlightDropsThem) {
    AdSettings instant = fairWeather();
    instant.latencySeconds = 0.0;
    open(instant);
    for (int i = 0; i < 20; ++i) ads().reqBannerAdBottomLeft();
    ads().requestInterstital();
    LogCapture log;
    frames(1);  // the loads answer as the frame ends; their events are on their way
    destroyImmediate(ads().gameObject());
    frames(2);
    const auto& counts = AdCallbackRelay::counts();
    EXPECT_GT(counts.dropped, 0u);
    EXPECT_FALSE(log.contains("Ad Loaded"));
    EXPECT_EQ(counts.delivered + counts.dropped, networks().callbacksFired());
    EXPECT_EQ(nimbo().listenerCount(), 0u);
}

TEST_F(AdmobAdsTest, BannerWaitEndsWithItsOwnerAndWithTheService) {
    struct Case {
        const char* name;
        bool destroyOwner;  // else the service goes
    };
    for (Case c : {Case{"owner destroyed", true}, Case{"service destroyed", false}}) {
        SCOPED_TRACE(c.name);
        AdSettings slow = fairWeather();
        slow.latencySeconds = 3.0;  // Nimbo is up only after 3 s
        open(slow, {}, false);
        GameObject& owner = GameObject::create("BannerOwner");
        auto& runner = owner.addComponent<NewBannerHandler>();
        runner.startRoutine(ads().ShowBannerWhenInitialized());
        seconds(1.0f);
        destroyImmediate(c.destroyOwner ? owner : ads().gameObject());
        seconds(5.0f);
        EXPECT_TRUE(nimbo().isInitialized());
        EXPECT_FALSE(nimbo().bannerShowing());
    }
    // Left alone, the routine shows the banner in the centre once the network is up.
    AdSettings slow = fairWeather();
    slow.latencySeconds = 3.0;
    open(slow, {}, false);
    auto& runner = GameObject::create("BannerOwner").addComponent<NewBannerHandler>();
    runner.startRoutine(ads().ShowBannerWhenInitialized());
    seconds(7.0f);
    EXPECT_TRUE(nimbo().bannerShowing());
    EXPECT_EQ(nimbo().bannerPosition(), NimboBannerPosition::Center);
}

TEST_F(AdmobAdsTest, AScreenWithTheBannerHandlerShowsTheSameTopRightBannerEachTimeItOpens) {
    open(fairWeather());
    GameObject& screen = GameObject::create("Screen");
    screen.setActive(false);
    screen.addComponent<NewBannerHandler>().bannerTopRight = true;
    for (int opened = 0; opened < 3; ++opened) {
        screen.setActive(true);
        seconds(0.5f);
        screen.setActive(false);  // the banner stays
        EXPECT_EQ(admob().bannersShowing(), 1);
    }
    EXPECT_EQ(admob().bannersCreated(), 1);
}
