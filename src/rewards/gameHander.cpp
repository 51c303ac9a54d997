#include "rewards/gameHander.h"

#include "kit/GDK_SoundController.h"
#include "platform/core/SceneInstance.h"
#include "platform/log/Trace.h"
#include "platform/ui/ScreenFader.h"
#include "services/admanager.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"

gameHander* gameHander::Instance() {
    return sceneInstance<gameHander>(true);
}

Ref<gameHander>& gameHander::instance() {
    return sceneInstanceRef<gameHander>();
}

void gameHander::startPlay() {
    gameStart_ = true;
}

void gameHander::waitForPlay() {
    gameStart_ = false;
}

void gameHander::win() {
    gameComplete_ = true;
}

void gameHander::stop() {
    gameStart_ = false;
    gameComplete_ = true;
}

bool gameHander::leave() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

PlayFlow gameHander::playFlow() const {
    if (leaving_) return PlayFlow::Leaving;
    if (gameComplete_) return gameStart_ ? PlayFlow::Won : PlayFlow::Stopped;
    return gameStart_ ? PlayFlow::Playing : PlayFlow::Waiting;
}

void gameHander::start() {
    // Enough for the vehicles of a level at once; more are made if ever needed, and kept.
    coinSounds.prepare(CoinCollectSound, 12);
    hurdleSounds.prepare(HurdleHitSound, 2);
    crashSounds.prepare(PlaneCrashWithPlane, 2);
    arrivalSounds.prepare(PlaneReachDestination, 4);
    blastSounds.prepare(ConfeteBlastSound, 2);
    crashSparks.prepare(PlaneHitParticle, 2, CopyPool::Hide::AfterItsLastFrame);
    // The run's fader made now (a launch through the splash screen has it already), so that leaving the
    // level makes no objects in that frame.
    ScreenFader::prepare();
    const SaveData& save = Progress::record();
    if (save.userKeys >= kMaxKeys && result.NewEnvironmentGiftScreen)
        result.NewEnvironmentGiftScreen->setActive(true);
    if (result.PercentageofCar) result.PercentageofCar->setFillAmount(save.userCarPercentage);
    if (CurrentLevel) CurrentLevel->text = std::to_string(save.LevelUnlocked + 1);
    // The coin counter and the keys follow the record: shown now, and again whenever it changes.
    showBalance();
    updatekeysinShowRoom();
    Progress::follow(*this, [this](const SaveData&) {
        showBalance();
        updatekeysinShowRoom();
    });
}

void gameHander::showBalance() {
    const int balance = Progress::record().UserCoins;
    if (!TotalCoins || balance == coinsShown_) return;
    coinsShown_ = balance;
    TotalCoins->text = std::to_string(balance);
}

void gameHander::UpdateCoins() {
    coinSounds.showForSeconds(kPickupSoundSeconds);
    ++TotalcoinsCollected;
}

void gameHander::UpdateKeys() {
    coinSounds.showForSeconds(kPickupSoundSeconds);
    ++totalkeyscollected;
    // A key picked up at the cap is counted but not credited, so a take-back must not cost one. A verified
    // save may hold more than the cap (any 32-bit count): it comes back to the cap.
    if (Progress::creditKey(kMaxKeys)) ++keysCredited_;
}

void gameHander::callbackkeys() {
    if (keysCredited_ > 0 || totalkeyscollected > 0)
        Trace::event("key.takenBack",
                     {{"keys", std::int64_t(totalkeyscollected)}, {"credited", std::int64_t(keysCredited_)}});
    // Only what this attempt credited, and from a count that may be any 32-bit value: down to zero at most.
    const int credited = keysCredited_;
    totalkeyscollected = 0;
    keysCredited_ = 0;
    Progress::takeBackKeys(credited);
}

void gameHander::updatekeysinShowRoom() {
    const int held = Progress::record().userKeys;
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i]) Keys[i]->sprite = static_cast<int>(i) < held ? yellowkey : whitekey;
    }
}

void gameHander::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

void gameHander::WatchVideotoGetFithTimeMore() {
    ButtonPressed();
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(Reward::FiveFoldCoins);
}

void gameHander::SkipLevelTheRewardVideo() {
    ButtonPressed();
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(Reward::SkipLevel);
}
