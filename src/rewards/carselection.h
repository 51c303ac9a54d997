#pragma once
// carselection: the vehicle selection screen. One button per vehicle in vehicle index order (child 0
// its frame, child 1 its picture, child 2 its lock); unlocked vehicles can be selected, the selected one
// wears the green frame and is shown enlarged. Vehicles open in index order for 500 coins or a rewarded
// video, after the locks of all locked vehicles have flashed twice.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "rewards/RewardReceiver.h"

class carselection : public Component {
public:
    // The live screen, shown or hidden.
    static carselection* Instance();

    std::vector<Ref<Button>> cars;
    std::string greenBorder;
    std::string blueborder;
    int currentcar = 0;

    // The screen's own controls: the two ways to buy, shown while a vehicle is left to open, and its
    // close button; none of them takes a press while the locks flash.
    Ref<Button> buyButton;
    Ref<Button> videoButton;
    Ref<Button> closeButton;

    void start() override;

    void UpdateCarLocks();
    void selectCurrentCar(int i);
    void Unlockrandom();
    void unlockwithvideo();
    void CompleteMethod();

    // Opens the too-few-coins message of the menu on the given canvas. The menu registers it, as it sits
    // above the reward panels; until one has, a purchase the coins do not reach only logs.
    using MessageOpener = std::function<void(GameObject& canvas)>;
    static void SetTooFewCoinsOpener(MessageOpener opener);

    // Vehicles still locked among those on the screen, not counting those an unlock under way will open.
    int lockedLeft() const;
    bool isUnlocking() const { return pendingUnlocks_ > 0; }

    static constexpr Reward kReward = Reward::Vehicle;
    static constexpr int kPrice = 500;
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr int kSweeps = 2;
    static constexpr float kSelectedScale = 1.2f;
    static inline const char* const kNotEnoughCoins = "ou dont have enough money ";
    // What the player is told when the next vehicle is paid for, by coins or by a video.
    // The notices' catalogue keys; the bought one says the price.
    static inline const char* const kBoughtNotice = "message.bought_vehicle";
    static inline const char* const kVideoNotice = "message.video_next_vehicle";

private:
    Routine unlocking();
    void unlockFirstLocked();
    void setControlsInteractable(bool interactable);
    bool locked(std::size_t i) const;
    int lockedCount() const;

    int pendingUnlocks_ = 0;
    // Pays the live panel's CompleteMethod() for as long as this panel exists, shown or not.
    RewardReceiver rewardReceiver_{kReward, RewardReceiver::completes<carselection>()};
};
