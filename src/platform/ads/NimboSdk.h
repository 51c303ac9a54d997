#pragma once
// NimboSdk: the Nimbo video network as the game uses it: initialise, one listener for every show's
// outcome, readiness and show by placement (none: the default placement set up at the network), one
// banner. The listener is called on the SDK's own thread.

#include <memory>
#include <optional>
#include <string>

enum class NimboShowResult { Failed, Skipped, Finished };

class NimboListener {
public:
    virtual ~NimboListener() = default;
    virtual void onNimboAdsReady(const std::string& placement) = 0;
    virtual void onNimboAdsError(const std::string& message) = 0;
    virtual void onNimboAdsStart(const std::string& placement) = 0;
    virtual void onNimboAdsFinish(const std::string& placement, NimboShowResult result) = 0;
};

// The player's answers, as the network's privacy metadata takes them; unset: not asked.
struct NimboConsent {
    std::optional<bool> gdprConsent;
    std::optional<bool> ccpaConsent;
};

enum class NimboBannerPosition { BottomCenter, Center, TopCenter };

class NimboSdk {
public:
    virtual ~NimboSdk() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // The SDK keeps the listener until it is removed.
    virtual void addListener(std::shared_ptr<NimboListener> listener) = 0;
    virtual void removeListener(const std::shared_ptr<NimboListener>& listener) = 0;
    virtual bool isReady(const std::optional<std::string>& placement = std::nullopt) const = 0;
    virtual void show(const std::optional<std::string>& placement = std::nullopt) = 0;
    virtual void setConsent(const NimboConsent& consent) = 0;
    virtual void showBanner(const std::string& placement) = 0;
    virtual void setBannerPosition(NimboBannerPosition position) = 0;
};
