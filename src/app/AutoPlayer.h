#pragma once
// AutoPlayer: plays levels with their reference solutions through the same input a finger gives,
// moving on after each win through the result screen (its next button, after closing what opened over
// it: an interstitial, the unlock offer, the surprise box), and prints one line per level:
//   level 07  won      4.52 s  coins 2  keys 1
// A level not won within its time limit is reported and skipped.

#include <cstdio>
#include <string>
#include <vector>

#include "app/ScriptPlayer.h"
#include "content/LevelSpec.h"

class AutoPlayer {
public:
    struct LevelResult {
        int levelNumber = 0;
        bool won = false;
        double seconds = 0.0;
        int coins = 0;
        int keys = 0;
        bool saved = true;  // no save of the run so far is known to have missed the disk
    };

    // Plays level numbers from..to (1-based, inclusive).
    AutoPlayer(std::vector<LevelSpec> levels, int from, int to, std::FILE* out = stdout);

    // Before each frame; false once every level has been played.
    bool beforeFrame(float frameSeconds);

    const std::vector<LevelResult>& results() const { return results_; }
    bool allWon() const;

    static constexpr double kLevelTimeLimitSeconds = 60.0;
    // How long after the win next is pressed: the result screen has opened, its bar has filled, and
    // the unlock offer and any interstitial have come.
    static constexpr double kResultWatchSeconds = 2.0;
    static std::string line(const LevelResult& r);

private:
    enum class Phase { WaitForLevel, Playing, Done };
    void beginLevel();
    void finishLevel(bool won);
    // On the result screen: one tap a frame, top-most screen first, then next.
    void moveOn();
    // Before a level's first route: the key-chest screen, when three keys open it, is closed.
    bool clearStartScreens();

    std::vector<LevelSpec> levels_;
    int next_;
    int last_;
    std::FILE* out_;
    Phase phase_ = Phase::WaitForLevel;
    ScriptPlayer player_{InputScript{}};
    int sceneLoads_ = -1;
    double startTime_ = 0.0;
    int coinsAtWin_ = 0;
    int keysAtWin_ = 0;
    bool sawWin_ = false;
    double winTime_ = 0.0;
    bool pressedNext_ = false;
    std::vector<LevelResult> results_;
};
