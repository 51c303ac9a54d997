#include "rewards/gameHander.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/GDK_SoundController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Trace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/carOnPercentageReward.h"
#include "rewards/carselection.h"
#include "rewards/chestboxScript.h"
#include "rewards/surpriseboxpanel.h"
#include "services/RewardDispatch.h"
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

void gameHander::awake() {
    // The façade pays each rewarded video through the panel that is live when the reward comes.
    RewardDispatch::setReceiver(surpriseboxpanel::kRewardIndex, [] {
        if (auto* box = surpriseboxpanel::Instance()) box->CompleteMethod();
    });
    RewardDispatch::setReceiver(carselection::kRewardIndex, [] {
        if (auto* selection = carselection::Instance()) selection->CompleteMethod();
    });
    RewardDispatch::setReceiver(chestboxScript::kRewardIndex, [] {
        if (auto* chests = chestboxScript::Instance()) chests->CompleteMethod();
    });
    RewardDispatch::setReceiver(carOnPercentageReward::kRewardIndex, [] {
        if (auto* offer = carOnPercentageReward::Instance()) offer->CompleteMethod();
    });
    RewardDispatch::setReceiver(4, [] {
        if (auto* flow = gameHander::Instance()) flow->CompleteMethodskiplevel();
    });
    RewardDispatch::setReceiver(5, [] {
        if (auto* flow = gameHander::Instance()) flow->CompleteMethodmakecoinsfivetime();
    });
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
    if (save.userKeys >= kMaxKeys && NewEnvironmentGiftScreen) NewEnvironmentGiftScreen->setActive(true);
    if (PercentageofCar) PercentageofCar->setFillAmount(save.userCarPercentage);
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

std::string gameHander::countdownText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "NEXT LEVEL IN %d", seconds);
    return text;
}

std::string gameHander::plusText(int amount) {
    // Formatted, not "+" + to_string(): GCC 12 at -O3 warns falsely about that concatenation.
    char text[16];
    std::snprintf(text, sizeof text, "+%d", amount);
    return text;
}

namespace {
void show(const Ref<GameObject>& o, bool shown = true) {
    if (o) o->setActive(shown);
}
}  // namespace

void gameHander::GameCompleted() {
    // Two last arrivals close together can each finish the level; it is won and credited once.
    if (completed_++ > 0) return;
    // The win is kept the moment it happens: the index of the level to play is raised and saved now, so
    // a game closed or killed on the result screen opens the next level. The rules of the result screen
    // read the index of the level just won.
    wonIndex_ = Progress::record().LevelUnlocked;
    Trace::event("level.completed", {{"levelIndex", std::int64_t(wonIndex_)},
                                     {"coins", std::int64_t(TotalcoinsCollected)},
                                     {"keys", std::int64_t(totalkeyscollected)}});
    addpercentage();
    startRoutine(BlastConfetti());
    show(GameCompletePanel);
    // Saved now, not when the bar has filled: a game closed on the result screen keeps its coins and
    // its win.
    Progress::winLevel(TotalcoinsCollected);
    if (showEarnedCoins) showEarnedCoins->text = plusText(TotalcoinsCollected);
    startRoutine(showFilledStar());
    if (wonIndex_ >= 1 && wonIndex_ % kSurpriseEvery == 0) OpenSurpriseBox();
}

void gameHander::addpercentage() {
    startRoutine(addpercentageRoutine());
}

Routine gameHander::addpercentageRoutine() {
    co_await seconds(0.001f);
    for (int step = 1; PercentageofCar; ++step) {
        PercentageofCar->setFillAmount(PercentageofCar->fillAmount() + kProgressStep);
        if (step >= kProgressSteps) break;
        co_await seconds(0.001f);
    }
    Progress::setUnlockProgress(PercentageofCar ? PercentageofCar->fillAmount()
                                                : Progress::record().userCarPercentage);
    // Interstitials follow won indexes 4, 6, ... 28.
    bool interstitial = wonIndex_ >= 4 && wonIndex_ % 2 == 0;
    if (Progress::record().userCarPercentage > kUnlockOfferAbove) {
        co_await seconds(kUnlockOfferDelaySeconds);
        show(PercentageBasedRewardPanel);
        Progress::setUnlockProgress(0.0f);
    }
    if (interstitial) {
        if (auto* ads = admanager::instance()) ads->ShowGenericVideoAd();
    }
}

Routine gameHander::BlastConfetti() {
    const int n = levelVehicleCount;
    for (int i = 0; i < n; i += 2) {
        auto at = [this](int k) -> GameObject* {
            if (k < 0 || k >= static_cast<int>(ConfettiParticle.size())) return nullptr;
            return ConfettiParticle[static_cast<std::size_t>(k)].get();
        };
        if (GameObject* first = at(i)) {
            first->setActive(true);
            if (Camera* cam = Camera::main()) {
                glm::vec3 p = cam->transform().position();
                first->transform().setPosition({p.x, p.y - 10.0f, p.z});
            }
        }
        blastSounds.showForSeconds(kBlastSoundSeconds);
        if (GameObject* second = at(i + 1)) second->setActive(true);
        co_await seconds(kConfettiSeconds);
    }
}

Routine gameHander::showFilledStar() {
    co_await seconds(kStarWaitSeconds);
    if (TotalcoinsCollected == 1) show(star1);
    if (TotalcoinsCollected == 2) {
        show(star1);
        co_await seconds(kStarStepSeconds);
        show(star2);
        co_await seconds(kStarStepSeconds);
    }
    if (TotalcoinsCollected > 2 || wonIndex() == 0) {
        show(star1);
        co_await seconds(kStarStepSeconds);
        show(star2);
        co_await seconds(kStarStepSeconds);
        show(star3);
    }
}

void gameHander::OpenSurpriseBox() {
    ButtonPressed();
    blastSounds.showForSeconds(kBlastSoundSeconds);
    show(surpriseBoxPanel);
}

void gameHander::CloseSurpriseBoxPanel() {
    show(surpriseBoxPanel, false);
}

void gameHander::WatchVideotoGetFithTimeMore() {
    ButtonPressed();
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(5);
}

void gameHander::CompleteMethodmakecoinsfivetime() {
    MakeCoinsFiveTimes();
}

void gameHander::MakeCoinsFiveTimes() {
    // Only a won level's coins multiply, and only once: a second reward report, or one arriving after
    // the player moved on, pays nothing.
    if (completed_ == 0 || coinsMultiplied_ > 0 || leaving_) return;
    ++coinsMultiplied_;
    if (showEarnedCoins) showEarnedCoins->text = plusText(5 * TotalcoinsCollected);
    // Four times more on top: the attempt's coins are a level's few, the balance may be near the limit.
    Progress::creditCoins(4 * TotalcoinsCollected);
    ScreenNotice::show("VIDEO REWARD: " + plusText(5 * TotalcoinsCollected) + " COINS");
    show(ClaimRewardButton, false);
    show(nothanksButton, false);
    startRoutine(ContinuetoNextLevel());
}

Routine gameHander::ContinuetoNextLevel() {
    // The level moves on by itself: the card says so, second by second, where NEXT was.
    if (nextLevelCountdown) nextLevelCountdown->gameObject().setActive(true);
    for (float left = kNextAfterRewardSeconds; left > 0.0f; left -= 1.0f) {
        if (nextLevelCountdown) nextLevelCountdown->text = countdownText(static_cast<int>(std::ceil(left)));
        co_await seconds(std::min(left, 1.0f));
    }
    NextLevelContinue();
}

void gameHander::SkipLevelTheRewardVideo() {
    ButtonPressed();
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(4);
}

void gameHander::CompleteMethodskiplevel() {
    ButtonPressed();
    if (!leaving_) ScreenNotice::show("VIDEO REWARD: LEVEL SKIPPED");
    NextLevelContinue();
}

void gameHander::NextLevelContinue() {
    leaveFor(true, true);
}

void gameHander::ReplayGame() {
    leaveFor(false, true);
}

void gameHander::goToHome() {
    leaveFor(true, false);
}

void gameHander::leaveFor(bool raiseLevel, bool continues) {
    // One reload per visit: a second press while the fader covers the board changes nothing more.
    if (leaving_) return;
    leaving_ = true;
    ButtonPressed();
    if (completed_ > 0) {
        // The win raised the index already; a replay is the player's choice to play the won level again.
        if (!raiseLevel && Progress::record().LevelUnlocked != wonIndex_) Progress::setLevel(wonIndex_);
    } else if (raiseLevel) {
        // A level skipped for a video, not won.
        Progress::raiseLevel();
    }
    GameManager::Instance().ContinuesGame = continues;
    ScreenFader::instance().coverLoadReveal(kCoverSeconds, "Level1", kRevealSeconds);
}

void gameHander::OffEnvironmentGiftScreen() {
    closeGiftScreen(NewEnvironmentGiftScreen);
    startRoutine(closeEnvironmentGift());
}

void gameHander::OffCarGiftScreen() {
    closeGiftScreen(CarGiftScreen);
    startRoutine(closecarGift());
}

void gameHander::closeGiftScreen(const Ref<GameObject>& screen) {
    if (!screen) return;
    if (auto* animator = screen->getComponentInChildren<Animator>()) animator->setTrigger("close");
}

Routine gameHander::closeEnvironmentGift() {
    co_await closeAfter(NewEnvironmentGiftScreen);
}

Routine gameHander::closecarGift() {
    co_await closeAfter(CarGiftScreen);
}

Routine gameHander::closeAfter(Ref<GameObject> screen) {
    co_await seconds(kGiftCloseSeconds);
    show(screen, false);
}
