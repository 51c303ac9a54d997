/*
 * Keeps the survival scene's labels, life icons and panels in step with SurvivalRun::current(),
 * the one run its methods share. After start() fills the labels, update() waits for the win and
 * then handles it once, while vehicleMishap() takes a life and passes to showRunOver() when none
 * is left. NewRun() and GoHome() first ask gameHander for leave, then set the run and
 * GameManager's flags before the fader loads a scene.
 */
#include "rewards/SurvivalRunScreen.h"

#include <string>

#include "kit/TextCatalog.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/Time.h"
#include "platform/ui/ScreenFader.h"
#include "rewards/ResultScreen.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/SurvivalRun.h"

namespace {

void leaveFor(const char* scene) {
    ScreenFader::instance().coverLoadReveal(ResultScreen::kCoverSeconds, scene, ResultScreen::kRevealSeconds);
}

}  // namespace

SurvivalRunScreen* SurvivalRunScreen::Instance() {
    return sceneInstance<SurvivalRunScreen>(true);
}

std::string SurvivalRunScreen::livesText(int lives) {
    return TextCatalog::count("mode.lives", lives);
}

void SurvivalRunScreen::start() {
    const SurvivalRun& run = SurvivalRun::current();
    // runLevel counts from 0, so an endless run's runLevel 2 is shown as 3.
    if (runLabel)
        runLabel->text =
            run.daily() ? TextCatalog::text("mode.daily") : TextCatalog::number("mode.level", runLevel + 1);
    showBest();
    showLives();
}

void SurvivalRunScreen::showBest() {
    if (!bestLabel) return;
    bestLabel->text =
        SurvivalRun::current().daily()
            ? TextCatalog::text(SurvivalRun::dailyWonToday() ? "mode.won_today" : "mode.not_won_yet")
            : TextCatalog::number("mode.best", SurvivalRun::bestRun());
}

void SurvivalRunScreen::update() {
    gameHander* flow = gameHander::Instance();
    // Winning is not enough: completedCount() must also have left 0. The prepared_ flag then keeps
    // this per-frame method from repeating the work below.
    if (prepared_ || !flow || flow->playFlow() != PlayFlow::Won || flow->completedCount() == 0) return;
    prepared_ = true;
    for (auto& balloon : balloons) {
        if (balloon) balloon->setActive(true);
    }
    const SurvivalRun& run = SurvivalRun::current();
    // Written again because start() filled the label before this win could change the best or the
    // day's result.
    showBest();
    if (resultRunLine) {
        resultRunLine->text =
            run.daily()
                ? TextCatalog::text("mode.daily_won")
                : TextCatalog::fill("mode.run_best", {{"run", std::to_string(run.levelsWon())},
                                                      {"best", std::to_string(SurvivalRun::bestRun())}});
    }
    // A daily run has no next level, as leaveLevel() ends it either way, so nothing is prepared.
    if (!run.daily()) startRoutine(prepareAfterAFrame());
}

Routine SurvivalRunScreen::prepareAfterAFrame() {
    // Not in the frame of the win, which shows the result screen: the frame after.
    co_await nextFrame();
    if (prepareNext) prepareNext();
}

void SurvivalRunScreen::showLives() {
    const int lives = SurvivalRun::current().lives();
    for (std::size_t i = 0; i < lifeIcons.size(); ++i) {
        // With 2 lives and three icons, icons 0 and 1 get lifeColour and icon 2 lostLifeColour.
        // The cast keeps the comparison signed, so a count below zero would light none.
        if (lifeIcons[i]) lifeIcons[i]->color = static_cast<int>(i) < lives ? lifeColour : lostLifeColour;
    }
}

void SurvivalRunScreen::vehicleMishap() {
    gameHander* flow = gameHander::Instance();
    // A mishap outside Playing, such as one after the win, costs no life.
    if (!flow || flow->playFlow() != PlayFlow::Playing) return;
    const bool over = SurvivalRun::current().loseLife(Time::frameCount());
    showLives();
    if (over) showRunOver();
}

void SurvivalRunScreen::showRunOver() {
    SurvivalRun& run = SurvivalRun::current();
    // The texts below read daily(), levelsWon() and newBest() after this call, so end() has to
    // leave them readable.
    run.end();
    if (gameHander* flow = gameHander::Instance()) flow->stop();
    if (runOverTitle)
        runOverTitle->text = TextCatalog::text(run.daily() ? "mode.out_of_lives" : "mode.run_over");
    if (runOverLength) {
        runOverLength->text = run.daily() ? TextCatalog::text("mode.daily_not_won")
                                          : TextCatalog::count("mode.parked", run.levelsWon());
    }
    if (runOverBest) {
        runOverBest->text = run.daily()
                                ? TextCatalog::text("mode.try_again_today")
                                : TextCatalog::number(run.newBest() ? "mode.new_best" : "mode.best_is",
                                                      SurvivalRun::bestRun());
    }
    if (RunOverPanel) RunOverPanel->setActive(true);
}

void SurvivalRunScreen::NewRun() {
    gameHander* flow = gameHander::Instance();
    // A refused leave() returns before the run, the flags or the scene are touched. With no
    // gameHander the button still works.
    if (flow && !flow->leave()) return;
    if (flow) flow->ButtonPressed();
    SurvivalRun& run = SurvivalRun::current();
    run.begin(run.kind());
    GameManager::Instance().ContinuesGame = true;
    leaveFor(SurvivalRun::kSceneName);
}

void SurvivalRunScreen::GoHome() {
    gameHander* flow = gameHander::Instance();
    if (flow && !flow->leave()) return;
    if (flow) flow->ButtonPressed();
    leaveLevel(false);
}

// Doesn't ask gameHander for leave itself; GoHome() does so before calling it.
void SurvivalRunScreen::leaveLevel(bool goOn) {
    SurvivalRun& run = SurvivalRun::current();
    GameManager& manager = GameManager::Instance();
    // A goOn of true isn't sufficient: a daily or inactive run still falls through to the ending
    // below and loads Level1.
    if (goOn && run.active() && !run.daily()) {
        manager.ContinuesGame = true;
        leaveFor(SurvivalRun::kSceneName);
        return;
    }
    run.end();
    manager.CurrentGameMode = GameMode::LevelMode;
    manager.ContinuesGame = false;
    leaveFor("Level1");
}
