#pragma once
// SurvivalRunScreen: what the survival scene adds to the play screen: the run's level and best, the
// lives left, a life lost at each crash or hurdle, the run-over panel with the run's length and the best,
// and the ways out of a run (the next level, a new run, home). It asks for the next level of the run
// while the result screen shows, so that NEXT loads a level made already.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SurvivalRunScreen : public Component {
public:
    static SurvivalRunScreen* Instance();

    int runLevel = 0;     // the run's level this scene plays, from 0
    Ref<Text> runLabel;   // "LEVEL 3" of the run, or "DAILY LEVEL"
    Ref<Text> bestLabel;  // "BEST 7", or the day's result
    std::vector<Ref<Image>> lifeIcons;
    glm::vec4 lifeColour{0.9f, 0.25f, 0.3f, 1.0f};
    glm::vec4 lostLifeColour{0.35f, 0.38f, 0.45f, 0.6f};
    Ref<Text> resultRunLine;  // on the result screen: the run so far and the best
    Ref<GameObject> RunOverPanel;
    Ref<Text> runOverTitle;
    Ref<Text> runOverLength;
    Ref<Text> runOverBest;
    // Let go when the level is won.
    std::vector<Ref<GameObject>> balloons;
    // Makes the run's next level (set by the scene: the levels are content's).
    std::function<void()> prepareNext;

    void start() override;
    void update() override;

    // A vehicle crashed or was thrown by a hurdle: a life, once for all that happen in one step. At none
    // the run is over: nothing more is drawn or driven, and the run-over panel shows.
    void vehicleMishap();
    // The run-over panel's buttons: the same kind of run again, or home to the menu.
    void NewRun();
    void GoHome();

    // Leaving a run's level from its result screen: on to the next level of an endless run, or (home,
    // or after the day's level) back to the menu, the run over.
    static void leaveLevel(bool goOn);

    static std::string livesText(int lives);

private:
    void showLives();
    void showBest();
    void showRunOver();
    Routine prepareAfterAFrame();
    bool prepared_ = false;
};
