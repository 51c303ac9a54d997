#pragma once
// gameHander: the level-flow controller of the play scene: the two play flags that drawing and driving
// obey, the coins and golden keys of the current attempt, the play screen's level, coin and key
// indicators, and the sound and effect templates that vehicle contacts play.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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
    Ref<GameObject> CarGiftScreen;
    Ref<GameObject> NewEnvironmentGiftScreen;
    std::vector<Ref<Image>> Keys;
    std::string whitekey;
    std::string yellowkey;
    Ref<Image> PercentageofCar;
    Ref<Text> showEarnedCoins;
    Ref<GameObject> ClaimRewardButton;
    Ref<GameObject> nothanksButton;
    Ref<GameObject> PercentageBasedRewardPanel;
    Ref<GameObject> surpriseBoxPanel;
    Ref<Canvas> canva;
    int totalkeyscollected = 0;

    void start() override;

    void UpdateCoins();
    void UpdateKeys();
    void callbackkeys();
    void updatekeysinShowRoom();
    void ButtonPressed();
    void DrawLineSoundCreate() {}
    void DrawLineSoundDelete() {}

    // The level is won: credit its coins, move on to the next level, save and play it.
    void GameCompleted();
    // Times GameCompleted() was called in this visit of the scene; only the first takes effect.
    int completedCount() const { return completed_; }

    static constexpr int kMaxKeys = 3;
    // How long the sound of a coin or key picked up is kept.
    static constexpr float kPickupSoundSeconds = 1.0f;

private:
    int completed_ = 0;
};
