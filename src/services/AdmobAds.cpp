/*
 * Drives two ad networks, AdMob and Nimbo, for rewarded videos, interstitials and banners, and
 * reports how a rewarded video ended to admanager. awake() claims the single instance, makes the
 * relay and initializes both networks; a copy that loses the claim has no relay, which is what
 * start(), onDestroy() and UpdateConsent() test for. Network callbacks are posted through the
 * relay and reach the handler methods on the main thread. Consent answers are stored in Prefs,
 * sent to Nimbo and built into each AdMob request.
 */
#include "services/AdmobAds.h"

#include <utility>

#include "platform/ads/AdNetworks.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/RunContext.h"
#include "platform/core/SingleInstance.h"
#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"
#include "services/AdCallbackRelay.h"
#include "services/admanager.h"

namespace {

// Lives in the run's context, not in the service, so initialized() can be asked without an
// instance.
struct InitializedFlag {
    bool value = false;
};

// The service's Nimbo listener: every callback goes through the relay, off the SDK's thread.
class NimboRelay final : public NimboListener {
public:
    explicit NimboRelay(std::weak_ptr<AdCallbackRelay> relay) : relay_(std::move(relay)) {}
    void onNimboAdsReady(const std::string& placement) override {
        // The lambda takes a copy of the placement, because it runs after this callback has
        // returned and the SDK's string may be gone by then.
        AdCallbackRelay::post(relay_, [placement](AdmobAds& ads) { ads.OnNimboAdsReady(placement); });
    }
    void onNimboAdsError(const std::string& message) override {
        AdCallbackRelay::post(relay_, [message](AdmobAds& ads) { ads.OnNimboAdsError(message); });
    }
    void onNimboAdsStart(const std::string& placement) override {
        AdCallbackRelay::post(relay_, [placement](AdmobAds& ads) { ads.OnNimboAdsStart(placement); });
    }
    void onNimboAdsFinish(const std::string& placement, NimboShowResult result) override {
        AdCallbackRelay::post(
            relay_, [placement, result](AdmobAds& ads) { ads.OnNimboAdsFinish(placement, result); });
    }

private:
    std::weak_ptr<AdCallbackRelay> relay_;
};

AdPosition boxPosition(BannerBoxPos pos) {
    switch (pos) {
        case BannerBoxPos::bottomleft:
        case BannerBoxPos::CenterLeft:  // the box has no centre-left place: it goes bottom-left
            return AdPosition::BottomLeft;
        case BannerBoxPos::bottomRight:
        case BannerBoxPos::CenterRight:
            return AdPosition::BottomRight;
        case BannerBoxPos::TopLeft:
            return AdPosition::TopLeft;
        case BannerBoxPos::TopRight:
            return AdPosition::TopRight;
        case BannerBoxPos::Center:
            return AdPosition::Center;
        case BannerBoxPos::Top:
            return AdPosition::Top;
        case BannerBoxPos::Bottom:
            return AdPosition::Bottom;
    }
    // Reached only by a value that is none of the cases above.
    return AdPosition::BottomLeft;
}

// Keeps "not answered" apart from "no": a consent that is neither Accept nor Deny gives an empty
// optional, not false.
std::optional<bool> accepted(UserConsent consent) {
    if (consent == UserConsent::Accept) return true;
    if (consent == UserConsent::Deny) return false;
    return std::nullopt;
}

// The Nimbo banner, once the network is up. The service is held weakly: if it goes, so does this.
Routine bannerWhenInitialized(Ref<AdmobAds> ads) {
    // Polls at intervals of kBannerWaitSeconds; if the network is already up, the banner is shown
    // without any wait.
    while (!AdNetworks::current().nimbo().isInitialized()) {
        co_await seconds(AdmobAds::kBannerWaitSeconds);
        // The service may have been destroyed during the wait, so it is tested before the loop
        // reads on. The same test after the loop covers the case where the loop body did not run
        // at all.
        if (!ads) co_return;
    }
    if (!ads) co_return;
    NimboSdk& nimbo = AdNetworks::current().nimbo();
    nimbo.showBanner(ads->mySurfacingIdbanner);
    nimbo.setBannerPosition(NimboBannerPosition::Center);
}

}  // namespace

bool AdmobAds::initialized() {
    return RunContext::current().get<InitializedFlag>().value;
}

AdmobAds* AdmobAds::instance() {
    return singleInstance<AdmobAds>();
}

// Turns a member handler into a callback for an SDK event. The callback holds the relay weakly and
// carries no pointer to the service; the service is supplied by the relay when the work runs.
template <class... Args>
auto AdmobAds::relayed(void (AdmobAds::*handler)(Args...)) {
    return [relay = std::weak_ptr<AdCallbackRelay>(relay_), handler](Args... args) {
        // Each argument is stored decayed, so a handler that takes const std::string& gets a
        // std::string copied here, not a reference that could dangle by the time the main thread
        // runs it.
        AdCallbackRelay::post(relay, [handler, ... values = std::decay_t<Args>(args)](AdmobAds& ads) {
            (ads.*handler)(values...);
        });
    };
}

// Adds a handler and records how to take it off again. The removal keeps hold of the video as
// well, because `event` is a reference to a member of that object.
template <class... Args>
void AdmobAds::attachRewarded(AdEvent<Args...>& event, void (AdmobAds::*handler)(Args...)) {
    const std::uint64_t id = event.add(relayed(handler));
    // The run's rewarded-video object outlives this service; its handlers go with the service.
    detachRewardHandlers_.push_back([video = rewardedAd, &event, id] { event.remove(id); });
}

void AdmobAds::awake() {
    // The first service keeps its banners, loaded ads and listener; a later copy does nothing more.
    if (!claimSingleInstance(*this, Keep::AcrossLoads)) return;
    // Made before anything that needs it: UpdateUserConsent() below reaches Nimbo only if the
    // relay exists, and handlers attached later take their weak reference from it.
    relay_ = std::make_shared<AdCallbackRelay>(*this);
    AdNetworks& networks = AdNetworks::current();
    rewardedAd = networks.admob().rewardedVideo();
    networks.admob().initialize(GameID);
    networks.nimbo().initialize(NimboAdId, false);
    // From here on SetUserConsent() and SetCCPAConsent() send an answer at once; before this they
    // only store it, and the call below sends what was stored.
    RunContext::current().get<InitializedFlag>().value = true;
    // Answers recorded in an earlier run reach the networks before the first request.
    UpdateUserConsent();
}

// A copy that lost the claim in awake() has no relay and must not add a second listener, or each
// finished Nimbo video would be reported twice.
void AdmobAds::start() {
    if (!relay_) return;
    nimboListener_ = std::make_shared<NimboRelay>(relay_);
    AdNetworks::current().nimbo().addListener(nimboListener_);
}

void AdmobAds::onDestroy() {
    if (!relay_) return;  // a copy that removed itself
    // Detached first, so work already posted to the main thread finds no service and is dropped;
    // after that the handlers can be removed in any order.
    relay_->detach();
    relay_.reset();
    for (auto& detach : detachRewardHandlers_) detach();
    detachRewardHandlers_.clear();
    if (nimboListener_) {
        // Looked up with a test for null, since the networks may already be gone when the engine
        // shuts down.
        if (auto* networks = Engine::current().findSystem<AdNetworks>())
            networks->nimbo().removeListener(nimboListener_);
        nimboListener_.reset();
    }
    // Reached only by the service that held the claim; a copy returned at the top and leaves the
    // claim alone.
    releaseSingleInstance(*this);
}

// Consent.

void AdmobAds::SetUserConsent(bool accept) {
    // Stored as 1 for yes and 2 for no. GetConsent() casts the number straight to UserConsent, so
    // these values and that enum must change together. A missing key, not a stored number, means
    // unanswered.
    Prefs::setInt(userConsent, accept ? 1 : 2);
    if (initialized()) UpdateUserConsent();
}

void AdmobAds::SetCCPAConsent(bool accept) {
    Prefs::setInt(ccpaConsent, accept ? 1 : 2);
    if (initialized()) UpdateUserConsent();
}

UserConsent AdmobAds::GetUserConsent() const {
    return GetConsent(userConsent);
}

bool AdmobAds::UserConsentWasSet() const {
    return ConsentWasSet(userConsent);
}

bool AdmobAds::CCPAConsentWasSet() const {
    return ConsentWasSet(ccpaConsent);
}

void AdmobAds::UpdateUserConsent() {
    UpdateConsent(GetConsent(userConsent), GetConsent(ccpaConsent));
}

// The key is tested first, so an unanswered question gives Unset whatever default getInt() would
// return.
UserConsent AdmobAds::GetConsent(const char* fileName) const {
    if (!Prefs::hasKey(fileName)) return UserConsent::Unset;
    return static_cast<UserConsent>(Prefs::getInt(fileName));
}

bool AdmobAds::ConsentWasSet(const char* fileName) const {
    return Prefs::hasKey(fileName);
}

// Both answers are remembered before the relay is tested, because adRequest() reads them for later
// AdMob requests. Nimbo is told directly, with an unanswered question passed as empty.
void AdmobAds::UpdateConsent(UserConsent consent, UserConsent ccpa) {
    consentSent_ = consent;
    ccpaSent_ = ccpa;
    if (!relay_) return;
    AdNetworks::current().nimbo().setConsent({accepted(consent), accepted(ccpa)});
}

AdRequest AdmobAds::adRequest() const {
    // Only a stated "no" changes a request; an unasked player gets the network's default.
    return {.nonPersonalized = consentSent_ == UserConsent::Deny,
            .restrictDataProcessing = ccpaSent_ == UserConsent::Deny};
}

// Rewarded video, AdMob.

void AdmobAds::loadRewardVideo() {
    // Empty until awake() has won the claim.
    if (!rewardedAd) return;
    if (!rewardHandlersAttached_) {
        // Once for the run's one object: a second set would pay every reward twice.
        rewardHandlersAttached_ = true;
        attachRewarded(rewardedAd->onAdLoaded, &AdmobAds::HandleRewardedAdLoaded);
        attachRewarded(rewardedAd->onAdFailedToLoad, &AdmobAds::HandleRewardedAdFailedToLoad);
        attachRewarded(rewardedAd->onAdOpening, &AdmobAds::HandleRewardedAdOpening);
        attachRewarded(rewardedAd->onAdClosed, &AdmobAds::HandleRewardedAdClosed);
        attachRewarded(rewardedAd->onAdRewarded, &AdmobAds::HandleUserEarnedReward);
        attachRewarded(rewardedAd->onAdLeavingApplication, &AdmobAds::HandleOnRewardAdleavingApp);
    }
    // Each load carries the consent known at this moment; an answer given later affects the next
    // load, not this one.
    rewardedAd->loadAd(adRequest(), rewarded_Ad_ID);
}

// Shows a video that is ready; otherwise it starts a load and returns. The loaded event only
// writes a log line, so the video is not shown by itself and the caller has to ask again.
void AdmobAds::showAdmobRewardedVideoAd() {
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    loadRewardVideo();
    Log::info("Rewarded Video ad not loaded");
}

void AdmobAds::HandleRewardedAdLoaded() {
    Log::info("Video Loaded");
}

void AdmobAds::HandleRewardedAdFailedToLoad(const std::string&) {
    Log::info("Video not loaded");
}

void AdmobAds::HandleRewardedAdOpening() {
    Log::info("Video Loading");
}

void AdmobAds::HandleRewardedAdClosed() {
    Log::info("Video Loading failed");
    // The rewarded event comes before the close: a request still waiting here was closed early.
    if (auto* facade = admanager::instance()) facade->rewardedVideoUnpaid(admanager::Unpaid::ClosedEarly);
}

// The AdReward's contents are not used: admanager is told that a reward was earned, and what it is
// worth is decided there.
void AdmobAds::HandleUserEarnedReward(const AdReward&) {
    Log::info("i got the reward from admob");
    if (auto* facade = admanager::instance()) facade->rewardOfRewardedVideo();
}

void AdmobAds::HandleOnRewardAdleavingApp() {
    Log::info("when user clicks the video and open a new window");
}

// Rewarded video and interstitial, Nimbo.

void AdmobAds::ShowNimboRewardedVideo() {
    NimboSdk& nimbo = AdNetworks::current().nimbo();
    // Readiness is asked for the rewarded placement by name, the same name OnNimboAdsFinish()
    // later compares to decide whether to pay.
    if (nimbo.isReady(mySurfacingId)) {
        nimbo.show(mySurfacingId);
    } else {
        Log::info("Rewarded video is not ready at the moment! Please try again later!");
    }
}

// No placement is named here. Its end arrives in the same OnNimboAdsFinish() as a rewarded
// video's, and is told apart by its placement.
void AdmobAds::showNimboInterstitialAd() {
    NimboSdk& nimbo = AdNetworks::current().nimbo();
    if (nimbo.isReady()) {
        nimbo.show();
    } else {
        Log::info("Interstitial ad not ready at the moment! Please try again later!");
    }
}

void AdmobAds::OnNimboAdsReady(const std::string&) {}

void AdmobAds::OnNimboAdsError(const std::string&) {}

void AdmobAds::OnNimboAdsStart(const std::string&) {}

// One end for both kinds of Nimbo ad. For the rewarded placement each of the three results tells
// admanager something: Finished pays, Failed and Skipped report the request as unpaid with their
// reason. For another placement admanager hears nothing.
void AdmobAds::OnNimboAdsFinish(const std::string& placement, NimboShowResult result) {
    switch (result) {
        case NimboShowResult::Finished:
            // Only the rewarded placement pays: an interstitial watched to the end earns nothing.
            if (placement != mySurfacingId) return;
            Log::info("i got the reward from nimbo");
            if (auto* facade = admanager::instance()) facade->rewardOfRewardedVideo();
            break;
        case NimboShowResult::Failed:
            // Logged before the placement is tested, so a failed interstitial leaves a warning
            // too.
            Log::warning("The ad did not finish due to an error.");
            if (placement != mySurfacingId) return;
            if (auto* facade = admanager::instance()) facade->rewardedVideoUnpaid(admanager::Unpaid::Failed);
            break;
        case NimboShowResult::Skipped:
            if (placement != mySurfacingId) return;
            if (auto* facade = admanager::instance())
                facade->rewardedVideoUnpaid(admanager::Unpaid::ClosedEarly);
            break;
    }
}

// Interstitial, AdMob.

void AdmobAds::requestInterstital() {
    // Asked for at the start and after each one closes: the one object, idle then, loads the next ad.
    if (interstitial && interstitialUnit_ == InterstitialAdID) {
        interstitial->loadAd(adRequest());
        return;
    }
    // Reached on the first request or when InterstitialAdID has changed. The handlers are attached
    // here alone, once per object, so reusing the object above does not double them.
    interstitialUnit_ = InterstitialAdID;
    interstitial = AdNetworks::current().admob().createInterstitial(InterstitialAdID);
    interstitial->onAdLoaded.add(relayed(&AdmobAds::HandleOnAdLoaded));
    interstitial->onAdFailedToLoad.add(relayed(&AdmobAds::HandleOnAdFailedToLoad));
    interstitial->onAdOpening.add(relayed(&AdmobAds::HandleOnAdOpened));
    interstitial->onAdClosed.add(relayed(&AdmobAds::HandleOnAdClosed));
    interstitial->onAdLeavingApplication.add(relayed(&AdmobAds::HandleOnAdLeavingApplication));
    interstitial->loadAd(adRequest());
}

// Does nothing when no ad is loaded, and starts no load: loading is the work of
// requestInterstital().
void AdmobAds::ShowAdmobInterstitialAd() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

// Shared by the interstitial and the banner views, so the log line does not tell which of them
// loaded.
void AdmobAds::HandleOnAdLoaded() {
    Log::info("Ad Loaded");
}

void AdmobAds::HandleOnAdFailedToLoad(const std::string& message) {
    Log::info("couldnt load ad" + message);
}

void AdmobAds::HandleOnAdOpened() {
    Log::info("HandleAdOpened event received");
}

void AdmobAds::HandleOnAdClosed() {
    Log::info("Ad Closed");
    // Closing one ad loads the next, so after the first request the interstitial renews itself. A
    // failed load does not come through here and is not retried by its handler.
    requestInterstital();
}

void AdmobAds::HandleOnAdLeavingApplication() {
    Log::info("HandleAdLeavingApplication event received");
}

// Banners, AdMob.

void AdmobAds::requestBanner(std::shared_ptr<AdmobBannerView>& slot, KeptBanner& kept,
                             const std::string& adUnitId, AdSize size, AdPosition position) {
    // Clears what the slot shows before anything else, so a replaced view does not stay on the
    // screen beside the new one.
    hideBanner(slot);
    // The kept view is reused only if unit, width, height and position all match. A corner banner
    // asked for twice with the same unit therefore makes one view and loads it twice.
    const bool same = kept.view && kept.adUnitId == adUnitId && kept.size.width == size.width &&
                      kept.size.height == size.height && kept.position == position;
    if (!same) {
        // A new view replaces the kept one and gets its own handlers; a reused view already has
        // them. The three values below must describe this view, as the next request compares
        // against them.
        kept.view = AdNetworks::current().admob().createBanner(adUnitId, size, position);
        kept.view->onAdLoaded.add(relayed(&AdmobAds::HandleOnAdLoaded));
        kept.view->onAdFailedToLoad.add(relayed(&AdmobAds::HandleOnAdFailedToLoad));
        kept.adUnitId = adUnitId;
        kept.size = size;
        kept.position = position;
    }
    // The slot and the kept record now share one view. An empty slot means hidden, while `kept`
    // remembers the view through hiding.
    slot = kept.view;
    slot->loadAd(adRequest());
}

void AdmobAds::requestCornerBanner(std::shared_ptr<AdmobBannerView>& slot, KeptBanner& kept,
                                   const std::string& adUnitId, AdPosition position) {
    requestBanner(slot, kept, adUnitId, AdSize::banner(), position);
}

void AdmobAds::hideBanner(std::shared_ptr<AdmobBannerView>& slot) {
    // The view itself stays kept, empty, for the slot's next request.
    if (!slot) return;
    // Clear the view while the slot still points to it; the reset only lets go of the slot's
    // share.
    slot->clear();
    slot.reset();
}

void AdmobAds::reqBannerAdBottomLeft() {
    requestCornerBanner(bannerAdBottomLeft, keptBottomLeft_, bannerAdId1, AdPosition::BottomLeft);
}

void AdmobAds::reqBannerAdBottomRight() {
    requestCornerBanner(bannerAdBottomRight, keptBottomRight_, bannerAdId2, AdPosition::BottomRight);
}

void AdmobAds::reqBannerAdTopLeft() {
    requestCornerBanner(bannerAdTopLeft, keptTopLeft_, bannerAdId3, AdPosition::TopLeft);
}

void AdmobAds::reqBannerAdTopRight() {
    // The top-right banner stays: a request shows it again.
    if (bannerAdTopRight) {
        bannerAdTopRight->show();
        return;
    }
    requestCornerBanner(bannerAdTopRight, keptTopRight_, bannerAdId4, AdPosition::TopRight);
}

void AdmobAds::hideBannerBottomLeft() {
    hideBanner(bannerAdBottomLeft);
}

void AdmobAds::hideBannerBottomRight() {
    hideBanner(bannerAdBottomRight);
}

void AdmobAds::hideBannerTopLeft() {
    hideBanner(bannerAdTopLeft);
}

// Empties the slot, so the next reqBannerAdTopRight() loads an ad again instead of just showing
// the one that stayed.
void AdmobAds::hideBannerTopRight() {
    hideBanner(bannerAdTopRight);
}

// boxbannerpos is read at each request. A change from TopLeft to Center makes a new view, while
// one from bottomleft to CenterLeft does not, since both map to AdPosition::BottomLeft.
void AdmobAds::reqBannerAdBox() {
    requestBanner(BannerAdBox, keptBox_, bannerAdId5, AdSize::mediumRectangle(), boxPosition(boxbannerpos));
}

void AdmobAds::hidereqBannerAdBox() {
    hideBanner(BannerAdBox);
}

// Hands over a Ref, not `this`, because the routine can outlast the service between two polls.
// This only creates the routine; the caller has to start it.
Routine AdmobAds::ShowBannerWhenInitialized() {
    return bannerWhenInitialized(Ref<AdmobAds>(this));
}
