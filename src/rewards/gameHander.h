#pragma once
// gameHander: the level-flow controller of the play scene: the play flow (waiting, playing, won, leaving)
// whose two flags drawing and driving obey, the coins and golden keys of the current attempt, the play
// screen's level, coin and key indicators, and the sound and effect templates that vehicle contacts
// play. It is the entry point of the result screen too, whose state and routines are ResultScreen's.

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
#include "rewards/ResultScreen.h"

// Where the play scene's flow stands. Drawing and driving go on while Playing; a won level (or one stopped
// under the reset's curtain) stands still; Leaving is the reload under way.
enum class PlayFlow { Waiting, Playing, Won, Stopped, Leaving };

class gameHander : public Component {
public:
    static gameHander* Instance();
    // The cached live gameHander of this run, empty until Instance() finds it or after a reload.
    static Ref<gameHander>& instance();

    int TotalcoinsCollected = 0;
    // The two play flags that drawing and driving obey, read here and changed by the transitions below.
    const bool& GameStart = gameStart_;
    const bool& gameComplete = gameComplete_;
    Template CoinCollectSound;
    Template HurdleHitSound;
    Template PlaneCrashWithPlane;
    Template PlaneReachDestination;
    Template PlaneHitParticle;
    Ref<Text> CurrentLevel;
    Ref<Text> TotalCoins;
    Template ConfeteBlastSound;
    // The sounds above, made as the level starts and reused, so that no pickup, hit or arrival makes
    // an object in its frame (the particles stay copies of their own).
    CopyPool coinSounds, hurdleSounds, crashSounds, arrivalSounds, blastSounds;
    // Sparks where two vehicles touched, one for each of them; seen, so drawn through their last frame.
    CopyPool crashSparks;
    std::vector<Ref<Image>> Keys;
    std::string whitekey;
    std::string yellowkey;
    Ref<Canvas> canva;
    int totalkeyscollected = 0;
    // The result screen of a won level, its panels and its routines.
    ResultScreen result{*this};

    // The play flow's transitions. startPlay(): the board is played (the menu's play, or a continued
    // game); waitForPlay(): the menu is shown over it; win(): the level is whole, routes and vehicles
    // stand still; stop(): the reset's curtain, nothing drawn or driven though nothing was won; leave():
    // the reload begins, false when it has begun already.
    void startPlay();
    void waitForPlay();
    void win();
    void stop();
    bool leave();
    PlayFlow playFlow() const;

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

    // The level is won: the result screen credits its coins (saved at once), shows itself with confetti,
    // starts the unlock progress and, on every fifth level index, opens the surprise box.
    void GameCompleted() { result.show(); }
    // Times GameCompleted() was called in this visit of the scene; only the first takes effect.
    int completedCount() const { return result.completedCount(); }
    void addpercentage() { result.addpercentage(); }
    void OpenSurpriseBox() { result.OpenSurpriseBox(); }
    void CloseSurpriseBoxPanel() { result.CloseSurpriseBoxPanel(); }
    void WatchVideotoGetFithTimeMore();
    void CompleteMethodmakecoinsfivetime() { MakeCoinsFiveTimes(); }
    void MakeCoinsFiveTimes() { result.MakeCoinsFiveTimes(); }
    void SkipLevelTheRewardVideo();
    void CompleteMethodskiplevel() { result.CompleteMethodskiplevel(); }
    void GetTheReward() { CompleteMethodskiplevel(); }
    void NextLevelContinue() { result.leaveFor(true, true); }
    void ReplayGame() { result.leaveFor(false, true); }
    void goToHome() { result.leaveFor(true, false); }
    void OffEnvironmentGiftScreen() { result.OffEnvironmentGiftScreen(); }
    void OffCarGiftScreen() { result.OffCarGiftScreen(); }
    // The index of the level this visit plays: the one won, once it is won (the record then holds the
    // next one).
    int wonIndex() const { return result.wonIndex(); }
    // Whether one of next, replay or home has begun the reload; later presses change nothing.
    bool leaving() const { return leaving_; }

    static constexpr int kMaxKeys = 3;
    // How long the sound of a coin or key picked up is kept.
    static constexpr float kPickupSoundSeconds = 1.0f;

private:
    bool gameStart_ = false;
    bool gameComplete_ = false;
    bool leaving_ = false;
    int keysCredited_ = 0;  // keys of this attempt that raised the balance (not those at the cap)
    int coinsShown_ = -1;   // the balance TotalCoins shows; -1 before it is first written
};
