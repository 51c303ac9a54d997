#pragma once
// SurvivalRun: the run of the survival mode that outlives its scene loads: endless (levels of rising
// difficulty) or the day's level (the same for every player on a date), the lives left, the levels won,
// and what is kept in the preferences: the best run's length and the date of the last daily win.
// The save record is not touched: a run's coins go through Progress as a level's do, and the level index
// of the levels stays where it is.
// Needs: one run per engine (the RunContext); a broken preference reads as nothing won.
// How: counts here, the preferences written the moment they change, so a game killed on a result keeps it.

#include <cstdint>

class SurvivalRun {
public:
    enum class Kind { Endless, Daily };

    static SurvivalRun& current();
    // Whether the game is in a survival run now: the mode chosen, a run on and its scene open.
    static bool playing();

    // A new run of this kind: three lives, nothing won, a seed of its own (the date's for the daily).
    void begin(Kind kind);
    // The run is over (out of lives, or the player went home); its length counts for the best.
    void end();
    bool active() const { return active_; }
    Kind kind() const { return kind_; }
    bool daily() const { return kind_ == Kind::Daily; }

    int lives() const { return lives_; }
    int levelsWon() const { return levelsWon_; }
    // The level being played, from 0 in the run.
    int levelNumber() const { return levelsWon_; }
    // 1 to 10: one more for each level won in the run; the day's level is always kDailyDifficulty.
    int difficulty() const;
    // The seed of the run's level `levelNumber`: the same run gives the same levels.
    std::uint64_t levelSeed(int levelNumber) const;

    // A crash or a hurdle in play. Several in one physics step (the two vehicles of a crash) cost one
    // life. True when this one took the last life: the run is then over.
    bool loseLife(int step);
    // The level is won: counted for the run, the best and (for the day's level) the day.
    void winLevel();
    // Whether this run ended with a new best.
    bool newBest() const { return newBest_; }

    // What the preferences keep; a value that cannot be one (below zero, a date that is none) reads 0.
    static int bestRun();
    static int dailyWonDate();
    static bool dailyWonToday();

    // Today's date as YYYYMMDD, UTC; setDate() fixes it for the run (tests, --date).
    static int today();
    static void setDate(int yyyymmdd);
    // Whether yyyymmdd is a calendar date from 2000 to 2999.
    static bool validDate(int yyyymmdd);
    // The day's seed: the date through a fixed hash, so every player on that date plays the same level.
    static std::uint64_t dailySeed(int yyyymmdd);

    static constexpr int kLives = 3;
    static constexpr int kMaxDifficulty = 10;
    static constexpr int kDailyDifficulty = 5;
    // The scene of the mode.
    static constexpr const char* kSceneName = "Survival";
    // The preference keys.
    static constexpr const char* kBestRunKey = "SurvivalBestRun";
    static constexpr const char* kDailyWonKey = "DailyWonDate";
    static constexpr const char* kRunCountKey = "SurvivalRunCount";

private:
    bool active_ = false;
    Kind kind_ = Kind::Endless;
    int lives_ = kLives;
    int levelsWon_ = 0;
    int lastLostStep_ = -1;
    bool newBest_ = false;
    std::uint64_t seed_ = 0;
};
