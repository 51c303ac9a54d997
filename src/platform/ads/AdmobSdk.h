#pragma once
// AdmobSdk: the AdMob network as the game uses it: initialise, banner views by unit, size and screen
// position, interstitials, and the one rewarded-video object of the run. Loads are asynchronous; their
// outcome, and everything a shown ad does, arrives as events fired on the SDK's own thread.

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"

// What goes with each load. The consent fields carry the player's answers: a denied consent asks for
// non-personalised ads, a denied sale of data for restricted processing.
struct AdRequest {
    bool nonPersonalized = false;
    bool restrictDataProcessing = false;
};

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition position);

struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;  // the error message
    virtual void loadAd(const AdRequest& request) = 0;
    // A loaded view shows by itself; these make it visible or not.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Takes the view off the screen and drops its ad and any load still in flight, as a view made anew
    // would be; the next loadAd() fills it again.
    virtual void clear() = 0;
};

class AdmobInterstitial {
public:
    virtual ~AdmobInterstitial() = default;
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class AdmobRewardedVideo {
public:
    virtual ~AdmobRewardedVideo() = default;
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<const AdReward&> onAdRewarded;  // the viewer watched to the end
    AdEvent<> onAdLeavingApplication;
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;
    virtual void initialize(const std::string& appId) = 0;
    // The same object for the whole run.
    virtual std::shared_ptr<AdmobRewardedVideo> rewardedVideo() = 0;
    virtual std::shared_ptr<AdmobBannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) = 0;
    virtual std::shared_ptr<AdmobInterstitial> createInterstitial(const std::string& adUnitId) = 0;
};
