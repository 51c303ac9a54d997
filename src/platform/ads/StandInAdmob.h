#pragma once
// StandInAdmob: the AdMob network's stand-in (see AdNetworks): banner views that show a labelled card
// once loaded, interstitials and the run's one rewarded-video object that show a full-screen test card.
// Main thread only; its events fire on the networks' callback thread. A view kept past the end of the
// run does nothing.

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdmobSdk.h"

class AdNetworks;

class StandInAdmob : public AdmobSdk {
public:
    explicit StandInAdmob(AdNetworks& networks);
    ~StandInAdmob() override;

    void initialize(const std::string& appId) override;
    std::shared_ptr<AdmobRewardedVideo> rewardedVideo() override;
    std::shared_ptr<AdmobBannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                  AdPosition position) override;
    std::shared_ptr<AdmobInterstitial> createInterstitial(const std::string& adUnitId) override;

    // What tests and the harness look at.
    int initializeCalls() const;
    bool initialized() const;
    // The last load's request, of any view.
    std::optional<AdRequest> lastRequest() const;
    int loadsRequested() const;
    int bannersCreated() const;
    // Banner cards on the screen now.
    int bannersShowing() const;

    struct State;  // what the views share with the network; ends with it

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<AdmobRewardedVideo> rewarded_;
};
