/*
 * Sends each ad request to the ad service and follows a rewarded request to its end. Asking for a
 * rewarded video puts its index in pending_; the service's later report either pays that index or
 * tells the player why nothing was paid. Both reports clear pending_, so the first one settles the
 * request and a second finds nothing to settle. Banner calls pass straight through, and do nothing
 * while no AdmobAds instance exists.
 */
#include "services/admanager.h"

#include "kit/TextCatalog.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/NimboSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/ScreenNotice.h"
#include "services/AdmobAds.h"
#include "services/RewardDispatch.h"

admanager* admanager::instance() {
    return singleInstance<admanager>();
}

void admanager::awake() {
    // A copy that fails the claim leaves here with active_ still false. That keeps its start from
    // requesting ads a second time, and its onDestroy from releasing the claim held by the first
    // façade.
    if (!claimSingleInstance(*this, Keep::AcrossLoads)) return;
    active_ = true;
}

void admanager::start() {
    if (!active_) return;
    if (auto* ads = AdmobAds::instance()) {
        ads->requestInterstital();
        ads->loadRewardVideo();
    }
}

void admanager::onDestroy() {
    if (active_) releaseSingleInstance(*this);
}

void admanager::ShowGenericVideoAd() {
    Trace::event("ad.requested", {{"kind", "interstitial"}});
    AdmobAds* ads = AdmobAds::instance();
    if (!ads) return;
    // With both interstitial switches on, AdMob's is tested first and wins; with both off nothing
    // is shown. Only the preferred network is asked whether it is ready: the fallback is called
    // without a test.
    if (AdmobPriorityInter) {
        if (ads->interstitial && ads->interstitial->isLoaded()) {
            showVideoAd();
        } else {
            ads->showNimboInterstitialAd();
        }
    } else if (NimboPriorityInter) {
        if (AdNetworks::current().nimbo().isReady()) {
            ads->showNimboInterstitialAd();
        } else {
            showVideoAd();
        }
    }
}

void admanager::ShowRewardedVideAdGeneric(int i) {
    Trace::event("ad.requested", {{"kind", "rewarded"}, {"reward", std::int64_t(i)}});
    Prefs::setInt(kRewardKey, i);
    // One request is held at a time. If index 2 is still waiting when index 4 is requested, 4
    // replaces it and the next watched video pays 4 alone.
    pending_ = i;
    AdmobAds* ads = AdmobAds::instance();
    const bool nimboReady = AdNetworks::current().nimbo().isReady(kRewardedPlacement);
    const bool admobReady = ads && ads->rewardedAd && ads->rewardedAd->isLoaded();
    // Either route falls back on the other network, so a video shows when either has one; with no
    // route set none is ever shown.
    const bool routed = NimboPriorityRewarded || AdmobPriorityRewarded;
    if (!ads || !routed || !(nimboReady || admobReady)) {
        ScreenNotice::show(TextCatalog::text(unpaidKey(Unpaid::NoVideo)));
        // The route is still taken: the service logs what was not ready and the AdMob path starts a load.
        if (!ads) return;
    }
    // The order is the reverse of the interstitials: with both rewarded switches on, Nimbo's wins.
    // For example, with Nimbo preferred but not ready, the AdMob path is taken even if AdMob has
    // no video either.
    if (NimboPriorityRewarded) {
        if (nimboReady) {
            ads->ShowNimboRewardedVideo();
        } else {
            showRewardedVideoAd();
        }
    } else if (AdmobPriorityRewarded) {
        if (admobReady) {
            showRewardedVideoAd();
        } else {
            ads->ShowNimboRewardedVideo();
        }
    }
}

void admanager::rewardOfRewardedVideo() {
    if (!pending_) {
        Log::warning("Reward not paid: no rewarded video of this run is waiting for its reward");
        return;
    }
    const int index = *pending_;
    // Cleared before the payment, not after: a receiver may itself ask for another rewarded video,
    // and clearing afterwards would wipe out that new request.
    pending_.reset();
    RewardDispatch::pay(index);
}

namespace {
// Why a video paid nothing: as the trace keeps it (English), and as the player reads it.
struct UnpaidWords {
    const char* line;
    const char* key;
};
// NoVideo leaves the switch and shares the final return, which also gives a value outside the
// enumerators valid words instead of null pointers.
UnpaidWords unpaidWords(admanager::Unpaid why) {
    switch (why) {
        case admanager::Unpaid::ClosedEarly:
            return {"NO REWARD: VIDEO CLOSED EARLY", "message.closed_early"};
        case admanager::Unpaid::Failed:
            return {"NO REWARD: THE VIDEO FAILED", "message.video_failed"};
        case admanager::Unpaid::NoVideo:
            break;
    }
    return {"NO VIDEO RIGHT NOW, TRY LATER", "message.no_video"};
}
}  // namespace

const char* admanager::unpaidLine(Unpaid why) {
    return unpaidWords(why).line;
}

const char* admanager::unpaidKey(Unpaid why) {
    return unpaidWords(why).key;
}

void admanager::rewardedVideoUnpaid(Unpaid why) {
    // A video that paid has taken its request; one that ended without pay takes it too, so nothing
    // later pays for it.
    if (!pending_) return;
    // The trace gets the fixed English line while the notice goes through the text catalogue, so
    // traces read the same whatever text the catalogue gives the player.
    pending_.reset();
    Trace::event("reward.unpaid", {{"why", std::string_view(unpaidLine(why))}});
    ScreenNotice::show(TextCatalog::text(unpaidKey(why)));
}

void admanager::showVideoAd() {
    if (auto* ads = AdmobAds::instance()) ads->ShowAdmobInterstitialAd();
}

void admanager::showRewardedVideoAd() {
    if (auto* ads = AdmobAds::instance()) ads->showAdmobRewardedVideoAd();
}

void admanager::ShowNimboBannerAd() {
    if (auto* ads = AdmobAds::instance()) startRoutine(ads->ShowBannerWhenInitialized());
}

void admanager::showbannerbottomLeft() {
    if (auto* ads = AdmobAds::instance()) ads->reqBannerAdBottomLeft();
}

void admanager::showbannerbottomRight() {
    if (auto* ads = AdmobAds::instance()) ads->reqBannerAdBottomRight();
}

void admanager::showbannerTopLeft() {
    if (auto* ads = AdmobAds::instance()) ads->reqBannerAdTopLeft();
}

void admanager::showbannerTopRight() {
    if (auto* ads = AdmobAds::instance()) ads->reqBannerAdTopRight();
}

void admanager::hideBottomLeftBanner() {
    if (auto* ads = AdmobAds::instance()) ads->hideBannerBottomLeft();
}

void admanager::hideBottomRightBanner() {
    if (auto* ads = AdmobAds::instance()) ads->hideBannerBottomRight();
}

void admanager::hideTopLeftBanner() {
    if (auto* ads = AdmobAds::instance()) ads->hideBannerTopLeft();
}

void admanager::hideTopRightBanner() {
    if (auto* ads = AdmobAds::instance()) ads->hideBannerTopRight();
}

void admanager::showBoxBanner(int i) {
    AdmobAds* ads = AdmobAds::instance();
    if (!ads) return;
    static constexpr BannerBoxPos kByNumber[] = {
        BannerBoxPos::CenterLeft, BannerBoxPos::CenterRight, BannerBoxPos::Top,     BannerBoxPos::Bottom,
        BannerBoxPos::bottomleft, BannerBoxPos::bottomRight, BannerBoxPos::TopLeft, BannerBoxPos::TopRight,
    };
    // A number from 0 to 7 picks the position, so 3 gives Bottom. Any other number, such as 9,
    // leaves the service's current position as it is, and the banner is still requested.
    if (i >= 0 && i < 8) ads->boxbannerpos = kByNumber[i];
    ads->reqBannerAdBox();
}

void admanager::hideBoxBanner() {
    if (auto* ads = AdmobAds::instance()) ads->hidereqBannerAdBox();
}
