#pragma once
// LevelCatalog: the game's 30 levels, read from data/levels/01.json to 30.json.

#include <optional>
#include <string>
#include <vector>

#include "content/LevelSpec.h"

class LevelCatalog {
public:
    static constexpr int kLevelCount = 30;

    // Every level, or the first error (file, field, what was expected).
    struct Loaded {
        std::vector<LevelSpec> levels;
        std::optional<std::string> error;
    };
    static Loaded loadAll();
    static Loaded loadAll(const std::string& folder);

    static std::string folder();
    static std::string fileName(int levelNumber);  // "07.json"
};
