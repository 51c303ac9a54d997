/*
 * Draws one locked vehicle in start() and keeps its index in rewardNumber for the later payment.
 * Claiming only requests the video; the reward returns through the receiver to CompleteMethod(),
 * which unlocks that vehicle and starts the delayed close.
 */
#include "rewards/carOnPercentageReward.h"

#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneInstance.h"
#include "platform/device/Device.h"
#include "platform/ui/ScreenNotice.h"
#include "services/admanager.h"
#include "state/Progress.h"
#include "state/SaveData.h"

carOnPercentageReward* carOnPercentageReward::Instance() {
    return sceneInstance<carOnPercentageReward>(false);
}

void carOnPercentageReward::start() {
    const auto& unlocked = SaveData::Instance->isPlayerUnlocked;
    // Bounded by both lists: with 8 pictures and 6 saved entries, only vehicles 0 to 5 can be
    // offered.
    for (std::size_t i = 0; i < cars.size() && i < unlocked.size(); ++i) {
        if (!unlocked[i]) couldberewarded.push_back(static_cast<int>(i));
    }
    if (couldberewarded.empty()) {
        gameObject().setActive(false);
        return;
    }
    // The draw picks a position, not a vehicle: with 1, 4 and 6 locked, position 2 gives vehicle
    // 6. It relies on range() leaving out its upper end.
    rewardNumber =
        couldberewarded[static_cast<std::size_t>(Random::range(0, static_cast<int>(couldberewarded.size())))];
    if (rewardedCar) rewardedCar->sprite = cars[static_cast<std::size_t>(rewardNumber)];
}

void carOnPercentageReward::GetClaimReward() {
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(kReward);
}

void carOnPercentageReward::CompleteMethod() {
    unlockedtheReward();
}

void carOnPercentageReward::unlockedtheReward() {
    // Paid once: a second report finds the offer taken and the buttons gone.
    if (!Progress::unlockVehicle(rewardNumber)) return;
    ScreenNotice::show(TextCatalog::text("message.video_vehicle"));
    if (Claimbutton) Claimbutton->setActive(false);
    if (nothanksbutton) nothanksbutton->setActive(false);
    startRoutine(closethisSection());
}

Routine carOnPercentageReward::closethisSection() {
    if (SaveData::Instance->vibration) Device::vibrate();
    co_await seconds(kCloseSeconds);
    gameObject().setActive(false);
}
