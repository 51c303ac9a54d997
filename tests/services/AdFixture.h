#pragma once
// Test fixture: a run with the ad service and the façade in a scene of their own, on stand-in networks
// whose weather each test chooses, and a fresh preference folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTestCard.h"
#include "platform/ads/StandInAdmob.h"
#include "platform/ads/StandInNimbo.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "services/AdCallbackRelay.h"
#include "services/AdmobAds.h"
#include "services/RewardDispatch.h"
#include "services/admanager.h"

struct Priorities {
    bool admobInter = false, nimboInter = false, admobRewarded = false, nimboRewarded = false;
};

class AdFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Every load fills, nothing fails, nobody skips; answers come after 0.1 s, videos last 1 s.
    static AdSettings fairWeather() {
        AdSettings s;
        s.fill = 1.0;
        s.fail = 0.0;
        s.skip = 0.0;
        s.latencySeconds = 0.1;
        s.videoSeconds = 1.0;
        s.seed = 7;
        return s;
    }

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("waymark-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A new run (same preference folder as the last) with the service and the façade, both started.
    void open(const AdSettings& settings, Priorities p = {}, bool settle = true) {
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_.string()});
        AdSettings::current() = settings;
        GameObject::create("AdmobAds").addComponent<AdmobAds>();
        auto& facade = GameObject::create("admanager").addComponent<admanager>();
        facade.AdmobPriorityInter = p.admobInter;
        facade.NimboPriorityInter = p.nimboInter;
        facade.AdmobPriorityRewarded = p.admobRewarded;
        facade.NimboPriorityRewarded = p.nimboRewarded;
        frames(1);
        if (settle) seconds(1.0f);  // both networks up, the first loads answered
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->tick(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    AdmobAds& ads() { return *AdmobAds::instance(); }
    admanager& facade() { return *admanager::instance(); }
    AdNetworks& networks() { return AdNetworks::current(); }
    StandInAdmob& admob() { return networks().admobStandIn(); }
    StandInNimbo& nimbo() { return networks().nimboStandIn(); }
    void weather(const AdSettings& s) { networks().setSettings(s); }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
};
