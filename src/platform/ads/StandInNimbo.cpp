/*
 * Keeps placements filled, shows them on test cards and tells the listeners what happened.
 * initialize() starts the first loads, load() repeats itself until an ad is found, and the end of
 * a show starts the next load, so the game asks for none itself. Steps and card callbacks check a
 * weak alive_ before they touch this object, as they may run after it has gone.
 */
#include "platform/ads/StandInNimbo.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/ads/AdBannerCard.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestCard.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {

// BottomCenter takes the return after the switch; with no default, the compiler can warn when a
// new position has no case.
AdPosition toScreen(NimboBannerPosition position) {
    switch (position) {
        case NimboBannerPosition::Center:
            return AdPosition::Center;
        case NimboBannerPosition::TopCenter:
            return AdPosition::Top;
        case NimboBannerPosition::BottomCenter:
            break;
    }
    return AdPosition::Bottom;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

}  // namespace

// operator[] creates the entries. isReady() only looks names up, so a name without an entry is not
// ready and show() reports it as failed.
StandInNimbo::StandInNimbo(AdNetworks& networks) : networks_(networks) {
    placements_[kDefaultPlacement];
    placements_[kRewardedPlacement];
}

StandInNimbo::~StandInNimbo() {
    *alive_ = false;
}

void StandInNimbo::initialize(const std::string& gameId, bool testMode) {
    if (initializeCalls_++ > 0) {
        Log::warning("Test ads: Nimbo initialised again with " + gameId + "; the first call stands");
        return;
    }
    testMode_ = testMode;
    std::weak_ptr<bool> alive = alive_;
    // load() adds a latency of its own, so with 0.3 s a placement is ready after about 0.6 s at
    // the earliest. The names exist already, so load() adds nothing to the map during the loop.
    networks_.after(networks_.settings().latencySeconds, [this, alive] {
        if (!alive.lock()) return;
        initialized_ = true;
        for (auto& [name, placement] : placements_) load(name, 0.0);
        if (bannerWanted_) openBanner();
    });
}

// A listener added twice hears events twice; a null pointer is ignored.
void StandInNimbo::addListener(std::shared_ptr<NimboListener> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

// Callbacks already queued hold their own pointer, so the listener can still be called after this
// returns.
void StandInNimbo::removeListener(const std::shared_ptr<NimboListener>& listener) {
    std::erase(listeners_, listener);
}

bool StandInNimbo::isReady(const std::optional<std::string>& placement) const {
    auto it = placements_.find(placement.value_or(kDefaultPlacement));
    return initialized_ && it != placements_.end() && it->second.ready;
}

// A placement has at most one load in flight, and none while its ad is ready or showing. A delay
// of 2.0 with a latency of 0.3 is answered after 2.3 seconds.
void StandInNimbo::load(const std::string& placement, double delaySeconds) {
    Placement& p = placements_[placement];
    if (p.loading || p.ready || p.showing) return;
    p.loading = true;
    std::weak_ptr<bool> alive = alive_;
    networks_.after(delaySeconds + networks_.settings().latencySeconds, [this, alive, placement] {
        if (!alive.lock()) return;
        Placement& p = placements_[placement];
        // Must be cleared before the retry below, or load() would return at its guard and the
        // placement would stay empty.
        p.loading = false;
        auto outcome = networks_.loadOutcome();
        if (!outcome) {
            p.ready = true;
            ready(placement);
            return;
        }
        // No fill is retried without telling the listeners; a network error is reported and then
        // retried.
        if (*outcome != AdNetworks::kNoFill) error(*outcome + " loading " + placement);
        load(placement, networks_.retrySeconds());
    });
}

void StandInNimbo::show(const std::optional<std::string>& placement) {
    const std::string name = placement.value_or(kDefaultPlacement);
    if (!isReady(name)) {
        error("Placement " + name + " is not ready");
        finish(name, NimboShowResult::Failed);
        return;
    }
    Placement& p = placements_[name];
    // Used up before the chance of failure is drawn, so a failed show also costs the ad.
    p.ready = false;
    if (networks_.chance(networks_.settings().fail)) {
        error(std::string(AdNetworks::kNetworkError) + " showing " + name);
        finish(name, NimboShowResult::Failed);
        load(name, networks_.retrySeconds());
        return;
    }
    p.showing = true;
    const std::string title =
        std::string("Nimbo ") + (name == kRewardedPlacement ? "rewarded video" : "video ad");
    Log::info("Test ad: " + title + " shown for " + seconds(networks_.settings().videoSeconds));
    const bool personalised = consent_.gdprConsent.value_or(true);
    std::weak_ptr<bool> alive = alive_;
    AdTestCard::open(
        {title, "placement " + name + ", " + (personalised ? "personalised" : "non-personalised"),
         networks_.settings().videoSeconds, networks_.skipAfter(), name == kRewardedPlacement},
        [this, alive, name, title](bool finished, double watched) {
            Log::info("Test ad: " + title +
                      (finished ? std::string(" watched to the end") : " closed after " + seconds(watched)));
            if (!alive.lock()) return;
            // Cleared before load(), which refuses a placement that is showing.
            placements_[name].showing = false;
            finish(name, finished ? NimboShowResult::Finished : NimboShowResult::Skipped);
            load(name, 0.0);
        },
        nullptr);
    for (const auto& listener : listeners_)
        networks_.fire([listener, name] { listener->onNimboAdsStart(name); });
}

void StandInNimbo::finish(const std::string& placement, NimboShowResult result) {
    for (const auto& listener : listeners_)
        networks_.fire([listener, placement, result] { listener->onNimboAdsFinish(placement, result); });
}

void StandInNimbo::ready(const std::string& placement) {
    for (const auto& listener : listeners_)
        networks_.fire([listener, placement] { listener->onNimboAdsReady(placement); });
}

void StandInNimbo::error(const std::string& message) {
    for (const auto& listener : listeners_)
        networks_.fire([listener, message] { listener->onNimboAdsError(message); });
}

// Read when a card or banner opens, so a change does not alter the label of one already open.
void StandInNimbo::setConsent(const NimboConsent& consent) {
    consent_ = consent;
}

// Before the network is up this records the wish, and the step from initialize() opens the banner.
// The name is read at opening, so the last one given before then is shown.
void StandInNimbo::showBanner(const std::string& placement) {
    bannerPlacement_ = placement;
    bannerWanted_ = true;
    if (!initialized_) return;  // shown once the network is up
    std::weak_ptr<bool> alive = alive_;
    networks_.after(networks_.settings().latencySeconds, [this, alive] {
        if (alive.lock()) openBanner();
    });
}

// A banner already open is made visible again and keeps its first text.
void StandInNimbo::openBanner() {
    if (banner_) {
        banner_->setVisible(true);
        return;
    }
    const bool personalised = consent_.gdprConsent.value_or(true);
    banner_ = &AdBannerCard::open("Test banner 320x50\nNimbo, placement " + bannerPlacement_ + ", " +
                                      (personalised ? "personalised" : "non-personalised"),
                                  AdSize::banner(), toScreen(bannerPosition_));
}

// Kept for a banner not yet open, and applied at once to one that is.
void StandInNimbo::setBannerPosition(NimboBannerPosition position) {
    bannerPosition_ = position;
    if (banner_) banner_->place(toScreen(position));
}

bool StandInNimbo::bannerShowing() const {
    return banner_ && banner_->visible();
}
