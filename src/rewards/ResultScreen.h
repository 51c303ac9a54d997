#pragma once
// ResultScreen: the result screen of a won level, the second half of the play scene's controller: the
// coins credited, confetti, the stars, the unlock bar's fill, the surprise box on every fifth level, the
// five-fold coins and the skip by rewarded video with the count down to the next level, the gift
// screens' closes, and leaving for the next level, a replay or home behind the screen fader. It lives
// inside gameHander, whose entry points forward here, and runs its routines on it.

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/RewardReceiver.h"

class gameHander;
class GameObject;

class ResultScreen {
public:
    explicit ResultScreen(gameHander& flow);

    Ref<GameObject> GameCompletePanel;
    Ref<GameObject> star1;
    Ref<GameObject> star2;
    Ref<GameObject> star3;
    std::vector<Ref<GameObject>> ConfettiParticle;
    Ref<GameObject> CarGiftScreen;
    Ref<GameObject> NewEnvironmentGiftScreen;
    Ref<Image> PercentageofCar;
    Ref<Text> showEarnedCoins;
    Ref<GameObject> ClaimRewardButton;
    Ref<GameObject> nothanksButton;
    // Where NEXT was, once five-fold coins are paid: "NEXT LEVEL IN 2", counting down to the move on.
    Ref<Text> nextLevelCountdown;
    Ref<GameObject> PercentageBasedRewardPanel;
    Ref<GameObject> surpriseBoxPanel;

    // What the level manager tells of the level won: its counted vehicles (one confetti blast for each
    // two) and the level's own confetti effect, which the surprise box shows.
    void setLevel(int vehicleCount, Ref<GameObject> confetti);
    int levelVehicleCount() const { return levelVehicleCount_; }
    const Ref<GameObject>& levelConfetti() const { return levelConfetti_; }

    // The level is won: credit the attempt's coins (saved at once), show the screen with confetti, start
    // the unlock progress and, on every fifth level index, open the surprise box. Only the first call
    // of a visit takes effect.
    void show();
    int completedCount() const { return completed_; }
    int wonIndex() const;

    void addpercentage();
    void OpenSurpriseBox();
    void CloseSurpriseBoxPanel();
    void MakeCoinsFiveTimes();
    void CompleteMethodskiplevel();
    // next, replay or home: the first of them begins the reload, later presses change nothing.
    void leaveFor(bool raiseLevel, bool continues);
    void OffEnvironmentGiftScreen();
    void OffCarGiftScreen();

    // "+N", as the earned-coin texts show an amount.
    static std::string plusText(int amount);
    // "NEXT LEVEL IN N".
    static const std::string& countdownText(int seconds);

    // Timings of the result screen, in game seconds.
    static constexpr float kConfettiSeconds = 0.5f;         // between two blasts
    static constexpr float kBlastSoundSeconds = 2.0f;       // a blast sound is kept this long
    static constexpr float kNextAfterRewardSeconds = 2.0f;  // five-fold coins shown, then the next level
    static constexpr float kGiftCloseSeconds = 0.6f;        // a gift screen's close animation
    static constexpr float kCoverSeconds = 0.5f;            // the fader covers the board
    static constexpr float kRevealSeconds = 0.4f;           // and uncovers the new one
    static constexpr float kProgressStep = 0.01f;           // one frame of the unlock bar
    static constexpr int kProgressSteps = 11;
    static constexpr float kUnlockOfferAbove = 0.95f;
    static constexpr float kUnlockOfferDelaySeconds = 1.0f;
    static constexpr int kSurpriseEvery = 5;
    static constexpr float kStarWaitSeconds = 0.9f;
    static constexpr float kStarStepSeconds = 0.5f;

private:
    Routine addpercentageRoutine();
    Routine BlastConfetti();
    Routine ContinuetoNextLevel();
    Routine showFilledStar();
    Routine closeAfter(Ref<GameObject> screen);
    void closeGiftScreen(const Ref<GameObject>& screen);

    gameHander& flow_;
    int levelVehicleCount_ = 0;
    Ref<GameObject> levelConfetti_;
    int completed_ = 0;
    int wonIndex_ = 0;
    int coinsMultiplied_ = 0;  // five-fold rewards paid in this visit (at most one counts)
    RewardReceiver skipLevel_;
    RewardReceiver fiveFoldCoins_;
};
