#include "state/SurvivalRun.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "platform/core/RunContext.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Trace.h"
#include "platform/storage/Prefs.h"
#include "state/GameManager.h"

namespace {

struct SurvivalState {
    SurvivalRun run;
    int date = 0;  // set by setDate(); 0: the clock's
};

SurvivalState& state() {
    return RunContext::current().get<SurvivalState>();
}

std::uint64_t mix(std::uint64_t x) {
    // splitmix64's finaliser: every input bit reaches every output bit.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

SurvivalRun& SurvivalRun::current() {
    return state().run;
}

bool SurvivalRun::playing() {
    // In the mode's own scene only: a way out of it that forgets the run (a reset from the settings)
    // must not carry the run's rules into the levels.
    return current().active() && GameManager::Instance().CurrentGameMode == GameMode::SurvivalMode &&
           SceneManager::instance().activeSceneName() == kSceneName;
}

void SurvivalRun::begin(Kind kind) {
    active_ = true;
    kind_ = kind;
    lives_ = kLives;
    levelsWon_ = 0;
    lastLostStep_ = -1;
    newBest_ = false;
    if (kind == Kind::Daily) {
        seed_ = dailySeed(today());
    } else {
        // Each endless run of a player has levels of its own; the same folder replays the same runs.
        const int runs = std::max(Prefs::getInt(kRunCountKey), 0) + 1;
        Prefs::setInt(kRunCountKey, runs);
        seed_ = mix(static_cast<std::uint64_t>(runs));
    }
    Trace::event("survival.begun", {{"daily", daily()}, {"seed", std::to_string(seed_)}});
}

void SurvivalRun::end() {
    if (!active_) return;
    active_ = false;
    Trace::event("survival.ended", {{"daily", daily()}, {"levelsWon", std::int64_t(levelsWon_)}});
}

int SurvivalRun::difficulty() const {
    if (daily()) return kDailyDifficulty;
    return std::min(1 + levelsWon_, kMaxDifficulty);
}

std::uint64_t SurvivalRun::levelSeed(int levelNumber) const {
    return mix(seed_ ^ mix(static_cast<std::uint64_t>(std::max(levelNumber, 0))));
}

bool SurvivalRun::loseLife(int step) {
    if (!active_ || lives_ <= 0 || step == lastLostStep_) return false;
    lastLostStep_ = step;
    --lives_;
    Trace::event("survival.lifeLost", {{"lives", std::int64_t(lives_)}});
    return lives_ == 0;
}

void SurvivalRun::winLevel() {
    if (!active_) return;
    ++levelsWon_;
    if (daily()) {
        Prefs::setInt(kDailyWonKey, today());
        return;
    }
    if (levelsWon_ > bestRun()) {
        Prefs::setInt(kBestRunKey, levelsWon_);
        newBest_ = true;
    }
}

int SurvivalRun::bestRun() {
    return std::max(Prefs::getInt(kBestRunKey), 0);
}

int SurvivalRun::dailyWonDate() {
    const int date = Prefs::getInt(kDailyWonKey);
    return validDate(date) ? date : 0;
}

bool SurvivalRun::dailyWonToday() {
    return dailyWonDate() == today();
}

int SurvivalRun::today() {
    if (int fixed = state().date) return fixed;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

void SurvivalRun::setDate(int yyyymmdd) {
    state().date = validDate(yyyymmdd) ? yyyymmdd : 0;
}

bool SurvivalRun::validDate(int yyyymmdd) {
    const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
    if (year < 2000 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29) return leap;
    return day <= kDays[month - 1];
}

std::uint64_t SurvivalRun::dailySeed(int yyyymmdd) {
    // FNV-1a over the date's eight digits, then mixed: a fixed function of the date alone.
    const std::string digits = std::to_string(yyyymmdd);
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (char c : digits) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return mix(h);
}
