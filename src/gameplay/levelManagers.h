#pragma once
// levelManagers: builds the level to play from its template by the saved level index, holds the level's
// vehicles, counts the ones that stand on their spots, decides when the level is won and hands it to the
// level flow; also puts every vehicle back home for a retry or a new route.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/ui/Text.h"

class GDK_MainMenu;

class levelManagers : public Component {
public:
    static levelManagers* Instance();
    // The cached live levelManagers of this run, empty until Instance() finds it or after a reload.
    static Ref<levelManagers>& instance();

    std::vector<Template> Levels;
    std::vector<Ref<GameObject>> Planes;
    std::vector<Ref<GameObject>> HelpingCars;
    bool debugLevel = false;
    int levelnum = 0;
    int totalStars = 0;
    int planesArrived = 0;
    Ref<GameObject> LevelTutorial;
    Template TouchPArticleTrailRed;
    Template TouchPArticleTrailBlue;
    Template TouchPArticleTrailYellow;
    Template TouchPArticleTrailGreen;
    Ref<GameObject> Currentlevel;
    Ref<GDK_MainMenu> mainmenu;
    Ref<Text> plansArrived;

    void awake() override;
    void fixedUpdate() override;

    void Playlevel();
    void PlaneArrivedIncrease();
    void PlaneArrivedecrease();
    Routine callForCheckLevelComplete();
    void checkLevelComplete();
    Routine gamecarsStartTo();
    Routine gameCompleteCall();
    void ResetAllPlanes();
    void ResetAllPlanesPositions();
    void ButtonPressed();

    // Starts callForCheckLevelComplete() on this component: each arrival and departure judges the
    // count kSettleSeconds after it.
    void startCompletionCheck();

    static constexpr int kLevelCount = 30;
    // How long the count of parked vehicles must hold before it is judged.
    static constexpr float kSettleSeconds = 0.2f;
    // From the level being won to the result flow (plus one frame).
    static constexpr float kHandOverSeconds = 0.5f;
    // Asked of the platform at every physics step.
    static constexpr int kTargetFrameRate = 60;

private:
    bool completionStarted_ = false;
};
