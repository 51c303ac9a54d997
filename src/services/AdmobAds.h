#pragma once
// AdmobAds: the game's one connection to its two ad networks, AdMob (banners, interstitials, rewarded
// videos) and Nimbo (interstitial and rewarded videos by placement, one banner). It initialises both when
// created, keeps one handle per AdMob banner position, the current interstitial and the run's rewarded-
// video object, records the player's consent in the preference store and hands it to both networks, and
// turns a rewarded video watched to the end into one call of admanager::rewardOfRewardedVideo().
// It decides nothing: the ad façade (admanager) says what to request and show, and when.
// Needs: SDK callbacks come on the networks' threads; all of them reach this class through
//   AdCallbackRelay on the main thread, and none after it is destroyed.
// The first service of a run is kept across scene loads; a later copy removes itself at creation.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdmobSdk.h"
#include "platform/ads/NimboSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "state/GameEnums.h"

class AdCallbackRelay;

class AdmobAds : public Component {
public:
    static constexpr const char* userConsent = "UserConsent";
    static constexpr const char* ccpaConsent = "CcpaConsent";
    // True once a service of this run has initialised both networks; never reset within the run.
    static bool initialized();
    // The one active service, or null.
    static AdmobAds* instance();

    // Settings: the network's published test units by default; a release build sets its own.
    std::string GameID = "ca-app-pub-3940256099942544~3347511713";
    std::string NimboAdId = "5081234";
    std::string mySurfacingId = "rewardedVideo";
    std::string mySurfacingIdbanner = "banner";
    std::string bannerAdId1 = kTestBannerUnit;
    std::string bannerAdId2 = kTestBannerUnit;
    std::string bannerAdId3 = kTestBannerUnit;
    std::string bannerAdId4 = kTestBannerUnit;
    std::string bannerAdId5 = kTestBannerUnit;
    std::string InterstitialAdID = "ca-app-pub-3940256099942544/1033173712";
    std::string rewarded_Ad_ID = "ca-app-pub-3940256099942544/5224354917";
    BannerBoxPos boxbannerpos = BannerBoxPos::bottomleft;

    std::shared_ptr<AdmobBannerView> bannerAdBottomLeft;
    std::shared_ptr<AdmobBannerView> bannerAdBottomRight;
    std::shared_ptr<AdmobBannerView> bannerAdTopLeft;
    std::shared_ptr<AdmobBannerView> bannerAdTopRight;
    std::shared_ptr<AdmobBannerView> BannerAdBox;
    std::shared_ptr<AdmobInterstitial> interstitial;
    std::shared_ptr<AdmobRewardedVideo> rewardedAd;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SetUserConsent(bool accept);
    void SetCCPAConsent(bool accept);
    UserConsent GetUserConsent() const;
    bool UserConsentWasSet() const;
    bool CCPAConsentWasSet() const;
    // Hands both stored answers to the networks: a denied consent asks both for non-personalised ads.
    void UpdateConsent(UserConsent consent, UserConsent ccpaConsent);

    void loadRewardVideo();
    void showAdmobRewardedVideoAd();
    void ShowNimboRewardedVideo();
    void requestInterstital();
    void ShowAdmobInterstitialAd();
    void showNimboInterstitialAd();
    void reqBannerAdBottomLeft();
    void reqBannerAdBottomRight();
    void reqBannerAdTopLeft();
    void reqBannerAdTopRight();
    void hideBannerBottomLeft();
    void hideBannerBottomRight();
    void hideBannerTopLeft();
    void hideBannerTopRight();
    void reqBannerAdBox();
    void hidereqBannerAdBox();
    // Shows the Nimbo banner once the network is up. The caller runs it on its own object, so it ends
    // with that object; it also ends, showing nothing, if this service goes first.
    Routine ShowBannerWhenInitialized();

    // AdMob events, main thread (through the relay).
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const AdReward& reward);
    void HandleOnRewardAdleavingApp();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    // Nimbo listener, main thread (through the relay).
    void OnNimboAdsReady(const std::string& placement);
    void OnNimboAdsError(const std::string& message);
    void OnNimboAdsStart(const std::string& placement);
    void OnNimboAdsFinish(const std::string& placement, NimboShowResult result);

    // Whether this is the run's active service (a later copy is not, and does nothing).
    bool isActiveService() const { return relay_ != nullptr; }

    static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr float kBannerWaitSeconds = 0.5f;

private:
    void UpdateUserConsent();
    UserConsent GetConsent(const char* fileName) const;
    bool ConsentWasSet(const char* fileName) const;
    AdRequest adRequest() const;
    // A view made for a slot, kept once the slot lets it go: a request for the same unit, size and place
    // fills it again, so the result screens do not make a view and its handlers each time.
    struct KeptBanner {
        std::shared_ptr<AdmobBannerView> view;
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
    };
    // The corner banner of `slot`: every request loads a new ad into it.
    void requestCornerBanner(std::shared_ptr<AdmobBannerView>& slot, KeptBanner& kept,
                             const std::string& adUnitId, AdPosition position);
    void requestBanner(std::shared_ptr<AdmobBannerView>& slot, KeptBanner& kept, const std::string& adUnitId,
                       AdSize size, AdPosition position);
    static void hideBanner(std::shared_ptr<AdmobBannerView>& slot);
    template <class... Args>
    auto relayed(void (AdmobAds::*handler)(Args...));
    template <class... Args>
    void attachRewarded(AdEvent<Args...>& event, void (AdmobAds::*handler)(Args...));

    std::shared_ptr<AdCallbackRelay> relay_;
    std::shared_ptr<NimboListener> nimboListener_;
    bool rewardHandlersAttached_ = false;
    std::vector<std::function<void()>> detachRewardHandlers_;  // the run's object outlives a service
    UserConsent consentSent_ = UserConsent::Unset;
    UserConsent ccpaSent_ = UserConsent::Unset;
    KeptBanner keptBottomLeft_, keptBottomRight_, keptTopLeft_, keptTopRight_, keptBox_;
    std::string interstitialUnit_;  // the unit `interstitial` was made for
};
