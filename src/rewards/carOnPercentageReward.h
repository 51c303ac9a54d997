#pragma once
// carOnPercentageReward: the panel that opens when the unlock bar passes its mark. It offers one
// vehicle still locked, drawn at random, for a rewarded video; when nothing is locked it hides itself.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "rewards/RewardReceiver.h"

class carOnPercentageReward : public Component {
public:
    // The live panel; a hidden one is not found.
    static carOnPercentageReward* Instance();

    std::vector<std::string> cars;  // one picture per vehicle index
    Ref<Image> rewardedCar;
    int rewardNumber = -1;
    std::vector<int> couldberewarded;
    Ref<GameObject> Claimbutton;
    Ref<GameObject> nothanksbutton;

    void start() override;

    void GetClaimReward();
    void CompleteMethod();
    void unlockedtheReward();

    static constexpr Reward kReward = Reward::OfferedVehicle;
    static constexpr float kCloseSeconds = 2.0f;

private:
    Routine closethisSection();
    // Pays the live panel's CompleteMethod() for as long as this panel exists, shown or not.
    RewardReceiver rewardReceiver_{kReward, RewardReceiver::completes<carOnPercentageReward>()};
};
