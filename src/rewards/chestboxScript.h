#pragma once
// chestboxScript: the key-chest screen that opens when the play scene starts with three keys. Each
// chest tapped spends a key and gives 20 to 299 coins, credited and saved at once; with no key left the
// screen offers three keys for a rewarded video, or a way out.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "rewards/RewardReceiver.h"

class chestboxScript : public Component {
public:
    static chestboxScript* Instance();

    std::vector<Ref<GameObject>> boxes;
    std::string whitebg;
    std::string yellowbg;
    Ref<GameObject> claimbutton;
    Ref<GameObject> nothanksbutton;

    void start() override;

    void resetAllBoxes();
    void openchestBox(int i);
    void GetFreeKeysTheRewardVideo();
    void CompleteMethod();
    void GetTheReward();
    void OpenChestbox();
    void ButtonPressed();
    // Hides this screen's own object 2.0 s after it is started; nothing in the game starts it.
    Routine startquitingChestBox();

    static constexpr Reward kReward = Reward::KeyChests;
    static constexpr int kFreeKeys = 3;
    static constexpr float kQuitSeconds = 2.0f;

private:
    // Pays the live panel's CompleteMethod() for as long as this panel exists, shown or not.
    RewardReceiver rewardReceiver_{kReward, RewardReceiver::completes<chestboxScript>()};
};
