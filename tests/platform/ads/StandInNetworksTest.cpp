// The stand-in networks: answers that follow the seed, the test card's close button, and no fill when
// the ads are off.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestCard.h"
#include "platform/ads/StandInAdmob.h"
#include "platform/ads/StandInNimbo.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Events as the handlers saw them, from the networks' thread.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    // Returns a copy made under the lock, so the caller can compare it while handlers go on
    // adding. The recorded events stay in place.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Settings with short, fixed times: an answer is due after 0.1 s and a video lasts 1 s, and the
// waits in the tests are chosen around these two. Skip is zero, so only fill, fail and the seed
// shape the answers.
AdSettings weather(double fill, double fail, std::uint64_t seed) {
    AdSettings s;
    s.fill = fill;
    s.fail = fail;
    s.skip = 0.0;
    s.latencySeconds = 0.1;
    s.videoSeconds = 1.0;
    s.seed = seed;
    return s;
}

void run(Engine& engine, float seconds) {
    // Adding a half rounds to the nearest whole frame. 0.2 s is 12 frames, but the float division
    // may land just below 12 and would then be cut to 11.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.tick(kFrame);
}

// Twenty interstitial loads, one after another; what each answered.
std::vector<std::string> twentyLoads(const AdSettings& settings) {
    // Each call has its own Engine, and the settings are in place before initialize(), so two
    // calls with equal settings start from the same state.
    Engine engine;
    AdSettings::current() = settings;
    AdmobSdk& admob = AdNetworks::current().admob();
    admob.initialize("app");
    Recorder recorder;
    for (int i = 0; i < 20; ++i) {
        auto ad = admob.createInterstitial("unit");
        // The index is captured by value because the handler runs later, during run(), and must
        // name the load it belongs to.
        ad->onAdLoaded.add([&recorder, i] { recorder.add(std::to_string(i) + " loaded"); });
        ad->onAdFailedToLoad.add(
            [&recorder, i](const std::string& m) { recorder.add(std::to_string(i) + " " + m); });
        ad->loadAd({});
        // 0.2 s is twice the latency, so this load is answered before the next one starts and the
        // events stay in load order.
        run(engine, 0.2f);
    }
    return recorder.taken();
}

}  // namespace

TEST(StandInNetworksTest, TheSameSeedGivesTheSameAnswers) {
    const auto first = twentyLoads(weather(0.5, 0.2, 5));
    // One event per load, either loaded or failed, makes twenty; a load left unanswered would show
    // up here.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(twentyLoads(weather(0.5, 0.2, 5)), first);
    EXPECT_NE(twentyLoads(weather(0.5, 0.2, 6)), first);
}

TEST(StandInNetworksTest, OffNeverFills) {
    Engine engine;
    // Starts from settings that would fill every request, so the refusals below can come only from
    // parsing "off".
    AdSettings s = weather(1.0, 0.0, 1);
    ASSERT_EQ(AdSettings::parse("off", s), std::nullopt);
    AdSettings::current() = s;
    AdNetworks& networks = AdNetworks::current();
    networks.admob().initialize("app");
    networks.nimbo().initialize("1", false);
    Recorder recorder;
    auto video = networks.admob().rewardedVideo();
    video->onAdFailedToLoad.add([&recorder](const std::string& m) { recorder.add(m); });
    video->loadAd({}, "unit");
    // Ten seconds is far beyond the latency, which also shows that the single refusal is not
    // followed by another event.
    run(engine, 10.0f);
    EXPECT_EQ(recorder.taken(), std::vector<std::string>{AdNetworks::kNoFill});
    EXPECT_FALSE(video->isLoaded());
    EXPECT_TRUE(networks.nimbo().isInitialized());
    EXPECT_FALSE(networks.nimbo().isReady());
    EXPECT_FALSE(networks.nimbo().isReady(std::string(StandInNimbo::kRewardedPlacement)));
}

TEST(StandInNetworksTest, TheCloseButtonSkipsAndTheEndRewards) {
    struct Case {
        const char* name;
        bool tapClose;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"watched", false, {"opening", "rewarded", "closed"}},
        {"closed early", true, {"opening", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        AdSettings::current() = weather(1.0, 0.0, 1);
        AdmobSdk& admob = AdNetworks::current().admob();
        admob.initialize("app");
        auto video = admob.rewardedVideo();
        Recorder recorder;
        video->onAdOpening.add([&] { recorder.add("opening"); });
        video->onAdRewarded.add([&](const AdReward&) { recorder.add("rewarded"); });
        video->onAdClosed.add([&] { recorder.add("closed"); });
        video->loadAd({}, "unit");
        run(engine, 0.5f);
        ASSERT_TRUE(video->isLoaded());
        video->show();
        // Long enough for the card to open, yet well inside the one-second video, so the close
        // button is tapped before the reward is due.
        run(engine, 0.2f);
        ASSERT_NE(AdTestCard::showing(), nullptr);
        if (c.tapClose) {
            auto* close = engine.find("Close");
            ASSERT_NE(close, nullptr);
            // The tap point comes from the button's rectangle on screen, so the test does not
            // depend on where the card places it.
            const Rect r = RectTransform::of(*close).screenRect();
            const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
            Input::simulatePointerDown(centre);
            // Press and release fall in separate frames, so the input system sees the pointer held
            // down for one tick before it goes up.
            engine.tick(kFrame);
            Input::simulatePointerUp(centre);
            engine.tick(kFrame);
        }
        // Outlasts what is left of the one-second video, so the case without a tap reaches its end
        // and its reward.
        run(engine, 1.5f);
        EXPECT_EQ(AdTestCard::showing(), nullptr);
        EXPECT_EQ(recorder.taken(), c.events);
        // A shown ad is used up, whether watched or closed early; isLoaded() is false again
        // without a new load.
        EXPECT_FALSE(video->isLoaded());
    }
}
