#pragma once
// RewardReceiver: a reward panel's hold on the receiver of its reward. Made with the panel, it hooks the
// panel's completion entry into RewardDispatch; gone with the panel, it lets go (unless a newer panel has
// taken the reward since). It is a member, not the panel's awake(): a panel built hidden wakes only when
// first shown, and a reward for it may arrive before that (a video watched, the screen closed, the
// scene reloaded) and must still pay.

#include <functional>
#include <utility>

#include "services/RewardDispatch.h"
#include "state/GameEnums.h"

class RewardReceiver {
public:
    RewardReceiver(Reward reward, std::function<void()> pay) : reward_(reward) {
        RewardDispatch::setReceiver(reward_, this, std::move(pay));
    }
    ~RewardReceiver() { RewardDispatch::dropReceiver(reward_, this); }
    RewardReceiver(const RewardReceiver&) = delete;
    RewardReceiver& operator=(const RewardReceiver&) = delete;

    Reward reward() const { return reward_; }

    // The receiver of a panel that has one live instance and a CompleteMethod(): the panel live when
    // the reward comes is the one paid.
    template <class Panel>
    static std::function<void()> completes() {
        return [] {
            if (auto* panel = Panel::Instance()) panel->CompleteMethod();
        };
    }

private:
    Reward reward_;
};
