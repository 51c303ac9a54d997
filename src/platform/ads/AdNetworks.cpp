#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <utility>

#include "platform/ads/StandInAdmob.h"
#include "platform/ads/StandInNimbo.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

AdNetworks::AdNetworks()
    : settings_(AdSettings::current()),
      random_(settings_.seed),
      admob_(std::make_unique<StandInAdmob>(*this)),
      nimbo_(std::make_unique<StandInNimbo>(*this)) {}

AdNetworks::~AdNetworks() {
    // What is still due never happens: the run is over. The callback thread ends after its batch.
    steps_.clear();
    batch_.clear();
    callbacks_.waitIdle();
}

AdNetworks& AdNetworks::current() {
    return Engine::current().system<AdNetworks>();
}

AdmobSdk& AdNetworks::admob() {
    return *admob_;
}

NimboSdk& AdNetworks::nimbo() {
    return *nimbo_;
}

double AdNetworks::now() const {
    return Time::unscaledTime();
}

void AdNetworks::after(double delaySeconds, AdTask step) {
    steps_.push_back({now() + std::max(0.0, delaySeconds), nextOrder_++, std::move(step)});
}

void AdNetworks::fire(AdTask callback) {
    batch_.push_back(std::move(callback));
}

bool AdNetworks::chance(double share) {
    if (share <= 0.0) return false;
    if (share >= 1.0) return true;
    return uniform() < share;
}

double AdNetworks::uniform() {
    return random_.unitInclusive();
}

std::optional<std::string> AdNetworks::loadOutcome() {
    // Both draws are made every time, so one setting does not shift the other's stream.
    const bool failed = chance(settings_.fail);
    const bool filled = chance(settings_.fill);
    if (failed) return std::string(kNetworkError);
    if (!filled) return std::string(kNoFill);
    return std::nullopt;
}

std::optional<double> AdNetworks::skipAfter() {
    const bool skips = chance(settings_.skip);
    const double at = uniform() * 0.9 * settings_.videoSeconds;
    if (!skips) return std::nullopt;
    return at;
}

double AdNetworks::retrySeconds() const {
    return std::max(1.0, 5.0 * settings_.latencySeconds);
}

void AdNetworks::sampleInput() {
    // Right before the frame drains its posted work: the last frame's callbacks have all been fired.
    callbacks_.waitIdle();
    firedBeforeDrain_ = callbacks_.fired();
}

void AdNetworks::endOfFrame() {
    // A step may ask for more steps; those due already run in this frame too.
    const double t = now() + 1e-9;
    for (;;) {
        auto due = std::min_element(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) {
            return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
        });
        if (due == steps_.end() || due->dueTime > t) break;
        AdTask run = std::move(due->run);
        steps_.erase(due);
        run();
    }
    callbacks_.fire(batch_);
}
