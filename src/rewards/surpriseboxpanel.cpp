/*
 * Runs the surprise box from the request for a video to the closing of the panel.
 * claimTheRewardVideo() only asks for the video; the payment arrives later through the reward
 * receiver, which calls CompleteMethod() and so GetTheReward(). That credits the coins and starts
 * closethePanel(), which reveals them and hides the panel.
 */
#include "rewards/surpriseboxpanel.h"

#include <string>

#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneInstance.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/eachstar.h"
#include "rewards/gameHander.h"
#include "services/admanager.h"
#include "state/Progress.h"

surpriseboxpanel* surpriseboxpanel::Instance() {
    return sceneInstance<surpriseboxpanel>(true);
}

void surpriseboxpanel::start() {
    if (coinsAmount) coinsAmount->gameObject().setActive(false);
}

void surpriseboxpanel::claimTheRewardVideo() {
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(kReward);
}

void surpriseboxpanel::CompleteMethod() {
    GetTheReward();
}

void surpriseboxpanel::GetTheReward() {
    // One box per won level: a reward reported again, or for a panel not on the screen, pays nothing.
    if (opened_ || !gameObject().activeInHierarchy()) return;
    // Set before anything is paid and not cleared here, so a second report stops at the test
    // above.
    opened_ = true;
    if (claimbutton) claimbutton->setActive(false);
    if (nothanksbutton) nothanksbutton->setActive(false);
    if (box) {
        if (auto* animator = box->getComponent<Animator>()) animator->setEnabled(true);
    }
    // The upper bound is exclusive: range(250, 550) gives 250 to 549.
    coinsamountint = Random::range(kMinCoins, kMaxCoins + 1);
    // Written while the text is still hidden; closethePanel() shows it 0.6 s later.
    if (coinsAmount) coinsAmount->text = ResultScreen::plusText(coinsamountint);
    // Saved at once: the coins are on the screen, the panel's and the counter's, as they are credited.
    Progress::creditCoins(coinsamountint);
    ScreenNotice::show(TextCatalog::number("message.video_coins", coinsamountint));
    startRoutine(closethePanel());
}

Routine surpriseboxpanel::closethePanel() {
    co_await seconds(kOpenSeconds);
    gameHander* flow = gameHander::Instance();
    // Without a level controller this stays empty, and the panel still opens and closes, only
    // without confetti.
    Ref<GameObject> confetti = flow ? flow->result.levelConfetti() : Ref<GameObject>();
    if (confetti) confetti->setActive(true);
    if (coinsAmount) coinsAmount->gameObject().setActive(true);
    for (auto& coin : coins) {
        if (!coin) continue;
        if (auto* star = coin->getComponent<eachstar>()) star->scater();
    }
    co_await seconds(kShowSeconds);
    if (confetti) confetti->setActive(false);
    gameObject().setActive(false);
}
