// Many callbacks from the networks' thread while ad services are made and destroyed: every callback
// reaches the main thread by the next frame, a live service gets it and a gone one drops it, and none
// is lost. Also run under ThreadSanitizer (./run tsan).

#include <gtest/gtest.h>

#include "services/AdFixture.h"

class AdStressTest : public AdFixture {};

TEST_F(AdStressTest, TenThousandCallbacksWhileServicesComeAndGo) {
    AdSettings s;
    s.latencySeconds = 0.0;  // every load answers as its frame ends
    s.fill = 0.7;
    s.fail = 0.1;
    s.skip = 0.3;
    s.videoSeconds = 0.05;
    s.seed = 11;
    open(s, {.admobInter = true, .nimboRewarded = true}, false);
    constexpr std::uint64_t kCallbacks = 10000;
    int frame = 0;
    for (; frame < 20000 && networks().callbacksFired() < kCallbacks; ++frame) {
        if (!AdmobAds::instance()) GameObject::create("AdmobAds").addComponent<AdmobAds>();
        AdmobAds& service = ads();
        for (int k = 0; k < 3; ++k) {
            service.reqBannerAdBottomLeft();
            service.reqBannerAdBox();
            service.requestInterstital();
            service.loadRewardVideo();
        }
        facade().ShowRewardedVideAdGeneric(frame % RewardDispatch::kCount);
        facade().ShowGenericVideoAd();
        engine_->tick(kFrame);
        // What was fired before this frame drained its posted work has all been handled in it.
        const auto& counts = AdCallbackRelay::counts();
        ASSERT_EQ(counts.delivered + counts.dropped, networks().callbacksFiredBeforeDrain())
            << "frame " << frame;
        // Gone while the networks' thread fires this frame's callbacks at it.
        if (frame % 7 == 3) destroyImmediate(service.gameObject());
    }
    frames(2);
    const auto& counts = AdCallbackRelay::counts();
    EXPECT_GE(networks().callbacksFired(), kCallbacks);
    EXPECT_EQ(counts.delivered + counts.dropped, networks().callbacksFired());
    EXPECT_GT(counts.dropped, 0u);
    EXPECT_GT(counts.delivered, 0u);
    EXPECT_GT(RewardDispatch::totalPaid(), 0);
}
