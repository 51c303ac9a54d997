#pragma once
// StandInNimbo: the Nimbo network's stand-in (see AdNetworks). Once initialised it loads its two
// full-screen placements, the default one ("video", an interstitial) and "rewardedVideo", and keeps them
// loaded: after a show, a failure or no fill it tries again. A show runs a full-screen test card and
// ends at the listeners' finish callback: finished, skipped or failed. One banner, shown on request.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/NimboSdk.h"
#include "platform/core/Ref.h"

class AdNetworks;
class AdBannerCard;

class StandInNimbo : public NimboSdk {
public:
    explicit StandInNimbo(AdNetworks& networks);
    ~StandInNimbo() override;

    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    void addListener(std::shared_ptr<NimboListener> listener) override;
    void removeListener(const std::shared_ptr<NimboListener>& listener) override;
    bool isReady(const std::optional<std::string>& placement = std::nullopt) const override;
    void show(const std::optional<std::string>& placement = std::nullopt) override;
    void setConsent(const NimboConsent& consent) override;
    void showBanner(const std::string& placement) override;
    void setBannerPosition(NimboBannerPosition position) override;

    // What tests and the harness look at.
    int initializeCalls() const { return initializeCalls_; }
    bool testMode() const { return testMode_; }
    const NimboConsent& consent() const { return consent_; }
    std::size_t listenerCount() const { return listeners_.size(); }
    bool bannerShowing() const;
    NimboBannerPosition bannerPosition() const { return bannerPosition_; }

    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        bool showing = false;
    };
    void load(const std::string& placement, double delaySeconds);
    void finish(const std::string& placement, NimboShowResult result);
    void ready(const std::string& placement);
    void error(const std::string& message);
    void openBanner();

    AdNetworks& networks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // steps of an ended network do nothing
    int initializeCalls_ = 0;
    bool initialized_ = false;
    bool testMode_ = false;
    NimboConsent consent_;
    std::vector<std::shared_ptr<NimboListener>> listeners_;
    std::map<std::string, Placement> placements_;
    bool bannerWanted_ = false;
    std::string bannerPlacement_;
    NimboBannerPosition bannerPosition_ = NimboBannerPosition::BottomCenter;
    Ref<AdBannerCard> banner_;
};
