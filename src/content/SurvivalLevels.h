#pragma once
// SurvivalLevels: where the survival mode's levels come from. The program registers a maker (a level from
// a seed and a difficulty of 1 to 10); the mode asks for each level of a run ahead of its time, while the
// result screen of the one before shows, so that NEXT only loads what is made already.
// Needs: a level whatever the maker does: with none registered, or one that gives nothing, the mode
//   plays a hand-made level of about that difficulty and says so in the log.
// How: the run's levels are kept by seed in the run's context, the one in play and the one prepared.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/LevelSpec.h"

using SurvivalLevelMaker = std::function<std::optional<LevelSpec>(std::uint64_t seed, int difficulty)>;

class SurvivalLevels {
public:
    // The maker of this run (an empty one: the hand-made levels alone).
    static void setMaker(SurvivalLevelMaker maker);
    // The hand-made levels, in order: the fallback of any maker.
    static void setHandMade(std::vector<LevelSpec> levels);

    // The level of this seed and difficulty: the one prepared for it, else made now.
    static LevelSpec levelFor(std::uint64_t seed, int difficulty);
    // Makes the level of this seed and difficulty now and keeps it for levelFor(); the one kept before
    // is dropped unless it is the one in play.
    static void prepare(std::uint64_t seed, int difficulty);
    // Whether the level of this seed is made already.
    static bool prepared(std::uint64_t seed);

    // A copy of a hand-made level of about this difficulty: three levels a step (difficulty 1 is among
    // levels 1 to 3, 10 among 28 to 30), the seed choosing among them. Empty when there are none.
    static std::optional<LevelSpec> handMade(const std::vector<LevelSpec>& levels, std::uint64_t seed,
                                             int difficulty);
};
