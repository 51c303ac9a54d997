/*
 * Answers AdMob calls with delayed steps, chance and cards on the screen. A load is noted in the
 * shared State and waits out the latency as a step of AdNetworks; then loadOutcome() decides
 * between a loaded and a failed event. A full-screen ad next waits for show(), which opens an
 * AdTestCard whose callbacks become further events, while a banner puts up its card as soon as it
 * loads. Handlers are queued with AdNetworks::fire(), not called in place.
 */
#include "platform/ads/StandInAdmob.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/ads/AdBannerCard.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/log/Log.h"

// Views hold this weakly, so once the network is gone lock() fails and their loads and full-screen
// shows return early, before they reach the networks reference.
struct StandInAdmob::State {
    explicit State(AdNetworks& n) : networks(n) {}
    AdNetworks& networks;
    int initializeCalls = 0;
    bool initialized = false;
    std::optional<AdRequest> lastRequest;
    int loads = 0;
    int bannersCreated = 0;
    std::vector<Ref<AdBannerCard>> bannerCards;

    // Notes the load; logs when it comes before initialise, which the game must never do.
    void noteLoad(const AdRequest& request, const std::string& what) {
        // The call counts, not its answer: a load made during the latency after initialize() is
        // not logged. The load goes on in either case.
        if (initializeCalls == 0)
            Log::error("Test ads: AdMob " + what + " loaded before the SDK was initialised");
        lastRequest = request;
        ++loads;
    }
};

namespace {

using State = StandInAdmob::State;

// Fires every handler attached to the event now, each as one callback.
template <class... Args, class... Values>
void fireEvent(AdNetworks& networks, const AdEvent<Args...>& event, Values... values) {
    // The values are copied into the closure, so a handler that takes a const reference, such as
    // the error text, refers to a copy that lives until the callback has run.
    event.eachHandler(
        [&](const auto& handler) { networks.fire([handler, values...] { (*handler)(values...); }); });
}

const char* personalisation(const AdRequest& request) {
    return request.nonPersonalized ? "non-personalised" : "personalised";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// A full-screen ad (interstitial or rewarded video): loaded, then shown on a test card.
template <class Interface>
class FullScreenAd : public Interface, public std::enable_shared_from_this<FullScreenAd<Interface>> {
public:
    FullScreenAd(std::weak_ptr<State> state, std::string kind, std::string adUnitId)
        : state_(std::move(state)), kind_(std::move(kind)), adUnitId_(std::move(adUnitId)) {}

    // The guard comes before noteLoad(), so a dropped request is neither counted nor kept as
    // lastRequest. An accepted one gives up an ad already loaded: isLoaded() is false until the
    // answer comes. The step holds the ad weakly, so an ad let go in the meantime gets no answer.
    void load(const AdRequest& request, const std::string& adUnitId) {
        auto state = state_.lock();
        if (!state || loading_ || showing_) return;  // one load at a time, none while showing
        state->noteLoad(request, kind_);
        adUnitId_ = adUnitId;
        request_ = request;
        loading_ = true;
        loaded_ = false;
        std::weak_ptr<FullScreenAd> self = this->weak_from_this();
        state->networks.after(state->networks.settings().latencySeconds, [self] {
            if (auto ad = self.lock()) ad->answerLoad();
        });
    }
    bool isLoaded() const override { return loaded_; }
    // Uses up the loaded ad, so showing again takes a new load. Without a loaded ad, or during a
    // show, the call does nothing and fires no event.
    void show() override {
        auto state = state_.lock();
        if (!state || !loaded_ || showing_) return;
        loaded_ = false;
        showing_ = true;
        AdNetworks& networks = state->networks;
        const std::string title = "AdMob " + kind_;
        Log::info("Test ad: " + title + " shown for " + seconds(networks.settings().videoSeconds));
        std::weak_ptr<FullScreenAd> self = this->weak_from_this();
        // Only a rewarded video has a reward that closing early skips.
        constexpr bool rewarded = requires {
            this->onAdRewarded;
        };
        AdTestCard::open(
            {title, adUnitId_ + ", " + personalisation(request_), networks.settings().videoSeconds,
             networks.skipAfter(), rewarded},
            [self, title](bool finished, double watched) {
                // The log line needs only the closure's own values, so it is written even when the
                // ad object has gone.
                Log::info(
                    "Test ad: " + title +
                    (finished ? std::string(" watched to the end") : " closed after " + seconds(watched)));
                if (auto ad = self.lock()) ad->ended(finished);
            },
            [self] {
                if (auto ad = self.lock()) ad->clicked();
            });
        fireEvent(networks, this->onAdOpening);
    }

private:
    // loading_ is cleared on both outcomes, so the game may ask again after a failure; nothing
    // here retries by itself.
    void answerLoad() {
        auto state = state_.lock();
        if (!state) return;
        loading_ = false;
        if (auto error = state->networks.loadOutcome()) {
            fireEvent(state->networks, this->onAdFailedToLoad, *error);
            return;
        }
        loaded_ = true;
        fireEvent(state->networks, this->onAdLoaded);
    }
    // A full watch queues the reward, the default AdReward of 1.0 coins, ahead of the close event;
    // an early close queues the close event alone.
    void ended(bool finished) {
        auto state = state_.lock();
        showing_ = false;
        if (!state) return;
        if constexpr (requires { this->onAdRewarded; }) {
            if (finished) fireEvent(state->networks, this->onAdRewarded, AdReward{});
        }
        fireEvent(state->networks, this->onAdClosed);
    }
    void clicked() {
        auto state = state_.lock();
        if (state && !leftApp_) fireEvent(state->networks, this->onAdLeavingApplication);
        leftApp_ = true;  // once a show
    }

protected:
    std::weak_ptr<State> state_;
    std::string kind_;
    std::string adUnitId_;
    AdRequest request_;
    bool loading_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    bool leftApp_ = false;
};

// The unit is fixed when the object is made, so a load passes the stored one back in.
class Interstitial final : public FullScreenAd<AdmobInterstitial> {
public:
    using FullScreenAd::FullScreenAd;
    void loadAd(const AdRequest& request) override {
        leftApp_ = false;
        load(request, adUnitId_);
    }
};

// One object serves different units: the id given with a load replaces the stored one if load()
// accepts the request.
class RewardedVideo final : public FullScreenAd<AdmobRewardedVideo> {
public:
    using FullScreenAd::FullScreenAd;
    void loadAd(const AdRequest& request, const std::string& adUnitId) override {
        leftApp_ = false;
        load(request, adUnitId);
    }
};

// Keeps at most one card, opened by the first load that succeeds and reused by later ones until
// clear(). hidden_ is kept apart from the card, so a hide() made before the ad arrives still holds
// when it does. Unlike full-screen ads, several loads may be in flight at once.
class Banner final : public AdmobBannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::weak_ptr<State> state, std::string adUnitId, AdSize size, AdPosition position)
        : state_(std::move(state)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
    ~Banner() override {
        // The view's card goes with it; after the run there is nothing left to remove.
        if (card_ && Engine::currentOrNull()) destroy(card_->gameObject());
    }

    void loadAd(const AdRequest& request) override {
        auto state = state_.lock();
        if (!state) return;
        state->noteLoad(request, "banner");
        request_ = request;
        std::weak_ptr<Banner> self = weak_from_this();
        // The step remembers loads_ as it was: a load asked at 0 finds 1 after a clear() and stops
        // without an event, while one asked after the clear() carries 1 and is answered.
        state->networks.after(state->networks.settings().latencySeconds, [self, load = loads_] {
            if (auto banner = self.lock(); banner && banner->loads_ == load) banner->answerLoad();
        });
    }
    void clear() override {
        ++loads_;  // a load in flight answers no one
        // Its card goes, as a view's goes with it: the next ad comes on a card of its own, made after
        // what the screen made meanwhile.
        hide();
        if (card_ && Engine::currentOrNull()) destroy(card_->gameObject());
        card_ = nullptr;
        // Must follow hide(), which sets hidden_ to true.
        hidden_ = false;  // as a new view: what it loads next shows by itself
    }
    void show() override {
        hidden_ = false;
        if (card_) card_->setVisible(true);
    }
    void hide() override {
        hidden_ = true;
        if (card_) card_->setVisible(false);
    }

private:
    void answerLoad() {
        auto state = state_.lock();
        if (!state) return;
        // A failure leaves a card from an earlier load as it stands.
        if (auto error = state->networks.loadOutcome()) {
            fireEvent(state->networks, onAdFailedToLoad, *error);
            return;
        }
        if (!card_) {
            char label[160];
            // A text longer than the buffer is cut and still ends with a zero.
            std::snprintf(label, sizeof label, "Test banner %dx%d\nAdMob, %s, %s", size_.width, size_.height,
                          adPositionName(position_), personalisation(request_));
            card_ = &AdBannerCard::open(label, size_, position_);
            // The cards of views emptied since are gone: their places are taken again.
            std::erase_if(state->bannerCards, [](const Ref<AdBannerCard>& card) { return !card; });
            state->bannerCards.push_back(card_);
        }
        card_->setVisible(!hidden_);
        fireEvent(state->networks, onAdLoaded);
    }

    std::weak_ptr<State> state_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    AdRequest request_;
    bool hidden_ = false;
    int loads_ = 0;  // bumped by clear(): the loads asked for before it are dropped
    Ref<AdBannerCard> card_;
};

}  // namespace

// state_ is made before the rewarded video, whose constructor takes a weak link to it.
StandInAdmob::StandInAdmob(AdNetworks& networks) : state_(std::make_shared<State>(networks)) {
    rewarded_ = std::make_shared<RewardedVideo>(state_, "rewarded video", "");
}

StandInAdmob::~StandInAdmob() = default;

// Counts repeated calls but starts the network on the first alone; initialized turns true once the
// latency has passed.
void StandInAdmob::initialize(const std::string& appId) {
    if (state_->initializeCalls++ > 0) {
        Log::warning("Test ads: AdMob initialised again with " + appId + "; the first call stands");
        return;
    }
    std::weak_ptr<State> state = state_;
    state_->networks.after(state_->networks.settings().latencySeconds, [state] {
        if (auto s = state.lock()) s->initialized = true;
    });
}

std::shared_ptr<AdmobRewardedVideo> StandInAdmob::rewardedVideo() {
    return rewarded_;
}

// The caller owns the view: State counts it but keeps no pointer to it.
std::shared_ptr<AdmobBannerView> StandInAdmob::createBanner(const std::string& adUnitId, AdSize size,
                                                            AdPosition position) {
    ++state_->bannersCreated;
    return std::make_shared<Banner>(state_, adUnitId, size, position);
}

std::shared_ptr<AdmobInterstitial> StandInAdmob::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<Interstitial>(state_, "interstitial", adUnitId);
}

int StandInAdmob::initializeCalls() const {
    return state_->initializeCalls;
}

bool StandInAdmob::initialized() const {
    return state_->initialized;
}

std::optional<AdRequest> StandInAdmob::lastRequest() const {
    return state_->lastRequest;
}

int StandInAdmob::loadsRequested() const {
    return state_->loads;
}

int StandInAdmob::bannersCreated() const {
    return state_->bannersCreated;
}

// The null test comes first because entries of destroyed cards stay in the list until another
// banner card opens.
int StandInAdmob::bannersShowing() const {
    int showing = 0;
    for (const auto& card : state_->bannerCards) showing += card && card->visible() ? 1 : 0;
    return showing;
}
