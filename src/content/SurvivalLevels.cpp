/*
 * Supplies survival levels by seed from a short list kept in the run's context. prepare() makes a
 * level ahead of time through the registered maker or the hand-made fallback, and levelFor() hands
 * it out, making it on the spot if needed. The level handed out last stays first in the list,
 * which prepare() relies on when it drops an older prepared one.
 */
#include "content/SurvivalLevels.h"

#include <algorithm>
#include <string>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"

namespace {

// Levels are found by seed alone. Asking for a kept seed with another difficulty returns the level
// already made.
struct Made {
    std::uint64_t seed;
    int difficulty;
    LevelSpec level;
};

struct SurvivalLevelState {
    SurvivalLevelMaker maker;
    std::vector<LevelSpec> handMade;
    // The level in play and the one prepared after it: two at most.
    std::vector<Made> kept;
};

SurvivalLevelState& state() {
    return RunContext::current().get<SurvivalLevelState>();
}

// Tries the maker first, then the hand-made list, and ends with an empty LevelSpec, so the caller
// gets a value in each case.
LevelSpec make(std::uint64_t seed, int difficulty) {
    SurvivalLevelState& s = state();
    difficulty = std::clamp(difficulty, 1, 10);
    if (s.maker) {
        if (std::optional<LevelSpec> level = s.maker(seed, difficulty)) return *std::move(level);
        Log::warning("SurvivalLevels: no level for seed " + std::to_string(seed) + " at difficulty " +
                     std::to_string(difficulty) + "; a hand-made one is played");
    }
    if (std::optional<LevelSpec> level = SurvivalLevels::handMade(s.handMade, seed, difficulty))
        return *level;
    Log::error("SurvivalLevels: no hand-made level to fall back on; the board is empty");
    return LevelSpec{};
}

}  // namespace

void SurvivalLevels::setMaker(SurvivalLevelMaker maker) {
    state().maker = std::move(maker);
}

void SurvivalLevels::setHandMade(std::vector<LevelSpec> levels) {
    state().handMade = std::move(levels);
}

LevelSpec SurvivalLevels::levelFor(std::uint64_t seed, int difficulty) {
    std::vector<Made>& kept = state().kept;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Made& m) { return m.seed == seed; });
    if (found == kept.end()) {
        prepare(seed, difficulty);
        // prepare() changes the vector, so the old iterator is no longer valid; the new level is
        // the last entry.
        found = kept.end() - 1;
    }
    // What came before it is not played again.
    kept.erase(kept.begin(), found);
    return kept.front().level;
}

void SurvivalLevels::prepare(std::uint64_t seed, int difficulty) {
    std::vector<Made>& kept = state().kept;
    if (prepared(seed)) return;
    Made made{seed, difficulty, make(seed, difficulty)};
    Trace::event("survival.prepared", {{"seed", std::to_string(seed)},
                                       {"difficulty", std::int64_t(difficulty)},
                                       {"level", std::string_view(made.level.name)}});
    // The first entry may be in play, so it stays. With A and B kept, preparing C leaves A and C.
    if (kept.size() > 1) kept.erase(kept.begin() + 1, kept.end());
    kept.push_back(std::move(made));
}

bool SurvivalLevels::prepared(std::uint64_t seed) {
    const std::vector<Made>& kept = state().kept;
    return std::any_of(kept.begin(), kept.end(), [&](const Made& m) { return m.seed == seed; });
}

std::optional<LevelSpec> SurvivalLevels::handMade(const std::vector<LevelSpec>& levels, std::uint64_t seed,
                                                  int difficulty) {
    if (levels.empty()) return std::nullopt;
    constexpr int kPerStep = 3;
    const int step = std::clamp(difficulty, 1, 10) - 1;
    // Difficulty 4 with seed 11 gives step 3 and index 3 * 3 + 2 = 11, the twelfth level. A list
    // of only 10 levels gives its last one instead.
    const int index = step * kPerStep + static_cast<int>(seed % kPerStep);
    return levels[static_cast<std::size_t>(std::min(index, static_cast<int>(levels.size()) - 1))];
}
