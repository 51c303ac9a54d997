#pragma once
// gameHander: the level-flow controller of the play scene: the two play flags that drawing and driving
// obey, the coins and golden keys of the current attempt, the play screen's level, coin and key
// indicators, and the sound and effect templates that vehicle contacts play. Its second half is the
// result screen of a won level: the coins credited, confetti, the unlock progress, the surprise box on
// every fifth level, the five-fold coins and the skip by rewarded video, and going on, replaying or home
// behind the screen fader.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/CopyPool.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SaveData.h"

class gameHander : public Component {
public:
    static gameHander* Instance();
    // The cached live gameHander of this run, empty until Instance() finds it or after a reload.
    static Ref<gameHander>& instance();

    int TotalcoinsCollected = 0;
    bool GameStart = false;
    bool gameComplete = false;
    Ref<GameObject> GameCompletePanel;
    Ref<GameObject> star1;
    Ref<GameObject> star2;
    Ref<GameObject> star3;
    Template CoinCollectSound;
    Template HurdleHitSound;
    Template PlaneCrashWithPlane;
    Template PlaneReachDestination;
    Template PlaneHitParticle;
    Ref<Text> CurrentLevel;
    Ref<Text> TotalCoins;
    std::vector<Ref<GameObject>> ConfettiParticle;
    Template ConfeteBlastSound;
    // The sounds above, made as the level starts and reused, so that no pickup, hit or arrival makes
    // an object in its frame (the particles stay copies of their own).
    CopyPool coinSounds, hurdleSounds, crashSounds, arrivalSounds, blastSounds;
    // Sparks where two vehicles touched, one for each of them; seen, so drawn through their last frame.
    CopyPool crashSparks;
    Ref<GameObject> CarGiftScreen;
    Ref<GameObject> NewEnvironmentGiftScreen;
    std::vector<Ref<Image>> Keys;
    std::string whitekey;
    std::string yellowkey;
    Ref<Image> PercentageofCar;
    Ref<Text> showEarnedCoins;
    Ref<GameObject> ClaimRewardButton;
    Ref<GameObject> nothanksButton;
    // Where NEXT was, once five-fold coins are paid: "NEXT LEVEL IN 2", counting down to the move on.
    Ref<Text> nextLevelCountdown;
    Ref<GameObject> PercentageBasedRewardPanel;
    Ref<GameObject> surpriseBoxPanel;
    Ref<Canvas> canva;
    int totalkeyscollected = 0;

    // Set by the level manager when it builds the level: the counted vehicles (one confetti blast for
    // each two) and the level's own confetti effect, which the surprise box shows.
    int levelVehicleCount = 0;
    Ref<GameObject> levelConfetti;

    void awake() override;
    void start() override;
    // Writes the balance into TotalCoins when it differs from what the counter shows. The counter and
    // the keys follow the progress record from start() on: every change to it shows in its frame.
    void showBalance();

    void UpdateCoins();
    void UpdateKeys();
    void callbackkeys();
    void updatekeysinShowRoom();
    void ButtonPressed();
    void DrawLineSoundCreate() {}
    void DrawLineSoundDelete() {}

    // The level is won: credit its coins (saved at once), show the result screen with confetti, start
    // the unlock progress and, on every fifth level index, open the surprise box.
    void GameCompleted();
    // Times GameCompleted() was called in this visit of the scene; only the first takes effect.
    int completedCount() const { return completed_; }
    void addpercentage();
    void OpenSurpriseBox();
    void CloseSurpriseBoxPanel();
    void WatchVideotoGetFithTimeMore();
    void CompleteMethodmakecoinsfivetime();
    void MakeCoinsFiveTimes();
    void SkipLevelTheRewardVideo();
    void CompleteMethodskiplevel();
    void GetTheReward() { CompleteMethodskiplevel(); }
    void NextLevelContinue();
    void ReplayGame();
    void goToHome();
    void OffEnvironmentGiftScreen();
    void OffCarGiftScreen();
    // "+N", as the earned-coin texts show an amount.
    static std::string plusText(int amount);
    // "NEXT LEVEL IN N".
    static std::string countdownText(int seconds);
    // The index of the level this visit plays: the one won, once it is won (the record then holds the
    // next one).
    int wonIndex() const { return completed_ > 0 ? wonIndex_ : SaveData::Instance->LevelUnlocked; }
    // Whether one of next, replay or home has begun the reload; later presses change nothing.
    bool leaving() const { return leaving_; }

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

    static constexpr int kMaxKeys = 3;
    // How long the sound of a coin or key picked up is kept.
    static constexpr float kPickupSoundSeconds = 1.0f;

private:
    Routine addpercentageRoutine();
    Routine BlastConfetti();
    Routine ContinuetoNextLevel();
    Routine closeEnvironmentGift();
    Routine closecarGift();
    Routine showFilledStar();
    Routine closeAfter(Ref<GameObject> screen);
    void closeGiftScreen(const Ref<GameObject>& screen);
    void leaveFor(bool raiseLevel, bool continues);

    int completed_ = 0;
    int wonIndex_ = 0;
    int keysCredited_ = 0;     // keys of this attempt that raised the balance (not those at the cap)
    int coinsMultiplied_ = 0;  // five-fold rewards paid in this visit (at most one counts)
    bool leaving_ = false;
    int coinsShown_ = -1;  // the balance TotalCoins shows; -1 before it is first written
};
