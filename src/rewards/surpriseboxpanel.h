#pragma once
// surpriseboxpanel: the surprise box that follows every fifth won level. For a rewarded video the box
// opens, 250 to 549 coins are credited and saved at once, coin pictures scatter under the level's
// confetti, and the panel closes by itself 5.6 seconds later.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "rewards/RewardReceiver.h"

class surpriseboxpanel : public Component {
public:
    static surpriseboxpanel* Instance();

    Ref<GameObject> box;
    std::vector<Ref<GameObject>> coins;
    Ref<Text> coinsAmount;
    int coinsamountint = 0;
    Ref<GameObject> claimbutton;
    Ref<GameObject> nothanksbutton;

    void start() override;

    void claimTheRewardVideo();
    void CompleteMethod();
    void GetTheReward();
    // Whether the box has been opened in this visit.
    bool opened() const { return opened_; }

    static constexpr Reward kReward = Reward::SurpriseBox;
    static constexpr int kMinCoins = 250;
    static constexpr int kMaxCoins = 549;
    static constexpr float kOpenSeconds = 0.6f;
    static constexpr float kShowSeconds = 5.0f;

private:
    Routine closethePanel();
    bool opened_ = false;
    // Pays the live panel's CompleteMethod() for as long as this panel exists, shown or not.
    RewardReceiver rewardReceiver_{kReward, RewardReceiver::completes<surpriseboxpanel>()};
};
