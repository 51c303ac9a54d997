#include "rewards/ResultScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/log/Trace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/SurvivalRunScreen.h"
#include "rewards/gameHander.h"
#include "services/admanager.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SurvivalRun.h"

namespace {
void showObject(const Ref<GameObject>& o, bool shown = true) {
    if (o) o->setActive(shown);
}
}  // namespace

ResultScreen::ResultScreen(gameHander& flow)
    : flow_(flow),
      skipLevel_(Reward::SkipLevel,
                 [] {
                     if (auto* flow = gameHander::Instance()) flow->CompleteMethodskiplevel();
                 }),
      fiveFoldCoins_(Reward::FiveFoldCoins, [] {
          if (auto* flow = gameHander::Instance()) flow->CompleteMethodmakecoinsfivetime();
      }) {}

void ResultScreen::setLevel(int vehicleCount, Ref<GameObject> confetti) {
    levelVehicleCount_ = vehicleCount;
    levelConfetti_ = std::move(confetti);
}

int ResultScreen::wonIndex() const {
    return completed_ > 0 ? wonIndex_ : SaveData::Instance->LevelUnlocked;
}

const std::string& ResultScreen::countdownText(int seconds) {
    return TextCatalog::number("result.countdown", seconds);
}

std::string ResultScreen::plusText(int amount) {
    // Formatted, not "+" + to_string(): GCC 12 at -O3 warns falsely about that concatenation.
    char text[16];
    std::snprintf(text, sizeof text, "+%d", amount);
    return text;
}

void ResultScreen::show() {
    // Two last arrivals close together can each finish the level; it is won and credited once.
    if (completed_++ > 0) return;
    // The win is kept the moment it happens: the index of the level to play is raised and saved now, so
    // a game closed or killed on the result screen opens the next level. The rules of the result screen
    // read the index of the level just won.
    // A survival run's level is not one of the levels: the rules read its place in the run, and the
    // level index of the levels stays where it is.
    const bool survival = SurvivalRun::playing();
    wonIndex_ = survival ? SurvivalRun::current().levelsWon() : Progress::record().LevelUnlocked;
    const int coins = flow_.TotalcoinsCollected;
    Trace::event("level.completed", {{"levelIndex", std::int64_t(wonIndex_)},
                                     {"coins", std::int64_t(coins)},
                                     {"keys", std::int64_t(flow_.totalkeyscollected)}});
    addpercentage();
    flow_.startRoutine(BlastConfetti());
    showObject(GameCompletePanel);
    // Saved now, not when the bar has filled: a game closed on the result screen keeps its coins and
    // its win.
    if (survival) {
        Progress::creditCoins(coins);
        SurvivalRun::current().winLevel();
    } else {
        Progress::winLevel(coins);
    }
    if (showEarnedCoins) showEarnedCoins->text = plusText(coins);
    flow_.startRoutine(showFilledStar());
    if (wonIndex_ >= 1 && wonIndex_ % kSurpriseEvery == 0) OpenSurpriseBox();
}

void ResultScreen::addpercentage() {
    flow_.startRoutine(addpercentageRoutine());
}

Routine ResultScreen::addpercentageRoutine() {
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
        showObject(PercentageBasedRewardPanel);
        Progress::setUnlockProgress(0.0f);
    }
    if (interstitial) {
        if (auto* ads = admanager::instance()) ads->ShowGenericVideoAd();
    }
}

Routine ResultScreen::BlastConfetti() {
    const int n = levelVehicleCount_;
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
        flow_.blastSounds.showForSeconds(kBlastSoundSeconds);
        if (GameObject* second = at(i + 1)) second->setActive(true);
        co_await seconds(kConfettiSeconds);
    }
}

Routine ResultScreen::showFilledStar() {
    co_await seconds(kStarWaitSeconds);
    const int coins = flow_.TotalcoinsCollected;
    if (coins == 1) showObject(star1);
    if (coins == 2) {
        showObject(star1);
        co_await seconds(kStarStepSeconds);
        showObject(star2);
        co_await seconds(kStarStepSeconds);
    }
    if (coins > 2 || wonIndex() == 0) {
        showObject(star1);
        co_await seconds(kStarStepSeconds);
        showObject(star2);
        co_await seconds(kStarStepSeconds);
        showObject(star3);
    }
}

void ResultScreen::OpenSurpriseBox() {
    flow_.ButtonPressed();
    flow_.blastSounds.showForSeconds(kBlastSoundSeconds);
    showObject(surpriseBoxPanel);
}

void ResultScreen::CloseSurpriseBoxPanel() {
    showObject(surpriseBoxPanel, false);
}

void ResultScreen::MakeCoinsFiveTimes() {
    // Only a won level's coins multiply, and only once: a second reward report, or one arriving after
    // the player moved on, pays nothing.
    if (completed_ == 0 || coinsMultiplied_ > 0 || flow_.leaving()) return;
    ++coinsMultiplied_;
    const int coins = flow_.TotalcoinsCollected;
    if (showEarnedCoins) showEarnedCoins->text = plusText(5 * coins);
    // Four times more on top: the attempt's coins are a level's few, the balance may be near the limit.
    Progress::creditCoins(4 * coins);
    ScreenNotice::show(TextCatalog::number("message.video_coins", 5 * coins));
    showObject(ClaimRewardButton, false);
    showObject(nothanksButton, false);
    flow_.startRoutine(ContinuetoNextLevel());
}

Routine ResultScreen::ContinuetoNextLevel() {
    // The level moves on by itself: the card says so, second by second, where NEXT was.
    if (nextLevelCountdown) nextLevelCountdown->gameObject().setActive(true);
    for (float left = kNextAfterRewardSeconds; left > 0.0f; left -= 1.0f) {
        if (nextLevelCountdown) nextLevelCountdown->text = countdownText(static_cast<int>(std::ceil(left)));
        co_await seconds(std::min(left, 1.0f));
    }
    flow_.NextLevelContinue();
}

void ResultScreen::CompleteMethodskiplevel() {
    flow_.ButtonPressed();
    if (!flow_.leaving()) ScreenNotice::show(TextCatalog::text("message.video_skip"));
    flow_.NextLevelContinue();
}

void ResultScreen::leaveFor(bool raiseLevel, bool continues) {
    // One reload per visit: a second press while the fader covers the board changes nothing more.
    if (!flow_.leave()) return;
    flow_.ButtonPressed();
    if (SurvivalRun::playing()) {
        // Replay and skip are not offered in a run: the level won or not, the run goes on.
        SurvivalRunScreen::leaveLevel(continues);
        return;
    }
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

void ResultScreen::OffEnvironmentGiftScreen() {
    closeGiftScreen(NewEnvironmentGiftScreen);
    flow_.startRoutine(closeAfter(NewEnvironmentGiftScreen));
}

void ResultScreen::OffCarGiftScreen() {
    closeGiftScreen(CarGiftScreen);
    flow_.startRoutine(closeAfter(CarGiftScreen));
}

void ResultScreen::closeGiftScreen(const Ref<GameObject>& screen) {
    if (!screen) return;
    if (auto* animator = screen->getComponentInChildren<Animator>()) animator->setTrigger("close");
}

Routine ResultScreen::closeAfter(Ref<GameObject> screen) {
    co_await seconds(kGiftCloseSeconds);
    showObject(screen, false);
}
