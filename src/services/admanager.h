#pragma once
// admanager: the one entry through which the game asks for ads. For each kind of full-screen ad its
// priority switches pick the network tried first and the fallback; before a rewarded video it stores
// the reward index under "RewardKey", and when the ad service reports the video watched to the end it
// pays that index through RewardDispatch. Banner switches of the screens call its banner operations.
// A reward is paid once per rewarded request of this run: the index is kept in memory while the show is
// pending and taken when it pays, so a repeated report, an interstitial or a "RewardKey" left by an
// earlier run pays nothing. "RewardKey" is still written, as earlier versions of the game read it.
// The first façade of a run is kept across scene loads; a later copy removes itself at creation.

#include <optional>

#include "platform/core/Component.h"
#include "state/GameEnums.h"

class admanager : public Component {
public:
    static admanager* instance();

    bool AdmobPriorityInter = false;     // interstitials: AdMob first
    bool NimboPriorityInter = false;     // interstitials: Nimbo first (when AdMob's switch is off)
    bool AdmobPriorityRewarded = false;  // rewarded: AdMob first (when Nimbo's switch is off)
    bool NimboPriorityRewarded = false;  // rewarded: Nimbo first

    static constexpr const char* kRewardKey = "RewardKey";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShowGenericVideoAd();
    // Stores the reward's key under "RewardKey" and shows a rewarded video that pays it when watched.
    void ShowRewardedVideAdGeneric(Reward reward) { ShowRewardedVideAdGeneric(rewardKey(reward)); }
    // The same by stored key, as scripts and earlier saves name it.
    void ShowRewardedVideAdGeneric(int i);
    void rewardOfRewardedVideo();
    void showbannerbottomLeft();
    void showbannerbottomRight();
    void showbannerTopLeft();
    void showbannerTopRight();
    void hideBottomLeftBanner();
    void hideBottomRightBanner();
    void hideTopLeftBanner();
    void hideTopRightBanner();
    void showBoxBanner(int i);
    void hideBoxBanner();

    // Why a rewarded video paid nothing; the player is told in one line.
    enum class Unpaid { NoVideo, ClosedEarly, Failed };
    static const char* unpaidLine(Unpaid why);  // English, as the trace keeps it
    static const char* unpaidKey(Unpaid why);   // what the player reads, in the catalogue
    // The ad service's word that the rewarded video of the pending request ended without its reward
    // (closed early, or the network failed): the request is over and the player is told.
    void rewardedVideoUnpaid(Unpaid why);

    // The reward index of the rewarded request waiting for its video, if any.
    std::optional<int> pendingReward() const { return pending_; }

private:
    void showVideoAd();
    void showRewardedVideoAd();
    void ShowNimboBannerAd();

    bool active_ = false;  // false on a copy that removed itself
    std::optional<int> pending_;
};
