#pragma once
// RewardDispatch: the receivers that a rewarded video pays, by reward index 0 to 5. Each reward panel
// hooks its completion entry in when it exists; until then its index is a seam: the call is logged and
// counted, so the whole road from the press to the reward can be played and tested before the panel is
// built. One table per run.

#include <functional>

#include "state/GameEnums.h"

class RewardDispatch {
public:
    static constexpr int kCount = 6;

    // The completion entry that pays `index`, as the log names it; nullptr outside 0 to 5.
    static const char* receiverName(int index);
    // What `index` calls from now on in this run; an empty function makes it a seam again.
    static void setReceiver(int index, std::function<void()> receiver);
    // What `reward` calls from now on, for as long as `owner` lives: the owner drops it as it goes. A later
    // owner's receiver replaces an earlier one's, and the earlier one's drop then leaves it in place.
    static void setReceiver(Reward reward, const void* owner, std::function<void()> receiver);
    static void dropReceiver(Reward reward, const void* owner);
    // Logs and counts the payment and calls the receiver of `index`; false (and nothing done) for an
    // index outside 0 to 5.
    static bool pay(int index);
    static bool pay(Reward reward) { return pay(rewardKey(reward)); }
    // Payments of `index` made in this run.
    static int paidCount(int index);
    static int paidCount(Reward reward) { return paidCount(rewardKey(reward)); }
    static int totalPaid();
};
