/*
 * Wraps the levels in one shared, read-only list, so copies of the returned maker need no copy of
 * it.
 */
#include "app/HandMadeSurvivalLevels.h"

#include <memory>

SurvivalLevelMaker HandMadeSurvivalLevels::maker(std::vector<LevelSpec> levels) {
    auto shared = std::make_shared<const std::vector<LevelSpec>>(std::move(levels));
    return [shared](std::uint64_t seed, int difficulty) {
        return SurvivalLevels::handMade(*shared, seed, difficulty);
    };
}
