#pragma once
// AdNetworks: the run's two ad networks, as stand-ins that behave like the real SDKs: initialise and
// load after a latency, fill or not, fail now and then, show a full-screen test card that the viewer
// may close early, and fire every callback from a thread of their own. No real network is contacted.
// Needs: the same settings and seed give the same answers in the same frames (headless runs on the
//   virtual clock); a callback fired in one frame reaches the game's posted work of the next.
// How: the networks' own work runs on the main thread as steps due at a time of the unscaled clock;
//   each frame's end runs the due steps, and the callbacks they fire go to the callback thread as one
//   batch. Before the next frame drains its posted work, that batch has been fired.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdCallbackThread.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/RandomSource.h"

class AdmobSdk;
class NimboSdk;
class StandInAdmob;
class StandInNimbo;

class AdNetworks : public EngineSystem {
public:
    AdNetworks();
    ~AdNetworks() override;

    // The current engine's networks, made on first use with that run's AdSettings.
    static AdNetworks& current();

    AdmobSdk& admob();
    NimboSdk& nimbo();
    // The stand-ins themselves, for tests and the harness to look into.
    StandInAdmob& admobStandIn() { return *admob_; }
    StandInNimbo& nimboStandIn() { return *nimbo_; }
    const AdSettings& settings() const { return settings_; }
    // How the networks behave from now on (tests change the weather between a load and a show); the
    // stream of chance goes on.
    void setSettings(const AdSettings& settings) { settings_ = settings; }

    // A step of the networks' own work, on the main thread once `delaySeconds` of unscaled time passed
    // (at the end of a frame).
    void after(double delaySeconds, AdTask step);
    // An SDK callback: fired on the callback thread when this frame ends.
    void fire(AdTask callback);
    // True with the given share of chance, from the networks' own seeded stream.
    bool chance(double share);
    double uniform();  // [0, 1]
    // The answer to a load: nothing when an ad was found, else the error (a network error, or no fill).
    std::optional<std::string> loadOutcome();
    // For a show: when the simulated viewer closes the ad early, if they do.
    std::optional<double> skipAfter();
    // How long a failed or unfilled placement waits before the network tries again.
    double retrySeconds() const;

    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kNetworkError = "Network error";

    // Callbacks fired so far, and of those the ones fired before this frame drained its posted work.
    std::uint64_t callbacksFired() const { return callbacks_.fired(); }
    std::uint64_t callbacksFiredBeforeDrain() const { return firedBeforeDrain_; }
    // Steps and callbacks not yet due or fired.
    std::size_t pendingSteps() const { return steps_.size() + batch_.size(); }

    void sampleInput() override;
    void endOfFrame() override;

private:
    struct Step {
        double dueTime;
        std::uint64_t order;  // ties go in the order asked
        AdTask run;
    };
    double now() const;

    AdSettings settings_;
    RandomSource random_;
    std::vector<Step> steps_;
    std::uint64_t nextOrder_ = 0;
    std::vector<AdTask> batch_;
    std::uint64_t firedBeforeDrain_ = 0;
    AdCallbackThread callbacks_;
    std::unique_ptr<StandInAdmob> admob_;
    std::unique_ptr<StandInNimbo> nimbo_;
};
