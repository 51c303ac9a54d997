#pragma once
// FreshRun: a new game as the program starts one, for the level check, tests and benchmarks: a new
// engine (a fresh world: run state, settings, device, prefs, random source) on an emptied save folder,
// a default progress record, and the scenes opened as the program opens them.
// The progress record is the one piece of the run that is not the engine's: SaveData::Instance is a
// class-wide record, so start() replaces it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelSpec.h"
#include "platform/core/Engine.h"

class FreshRun {
public:
    struct Options {
        // The save folder, emptied first; when empty, the usual one, untouched.
        std::string dataDir = {};
        // A level index from 0 saved before any scene opens, as an earlier run would have left it.
        std::optional<int> savedLevel = {};
        std::string dataRoot = {};               // levels and resources; empty: the usual search
        std::optional<std::uint64_t> seed = {};  // the random source's; unset: the game's fixed seed
    };

    // The new engine, current, with no scene yet.
    static std::unique_ptr<Engine> start(const Options& options);
    // The play scene on these levels, built now, playing at once as after --level; afterBuild (when set)
    // runs after each build of it.
    static void openPlayScene(Engine& engine, std::vector<LevelSpec> levels,
                              std::function<void()> afterBuild = {});
    // The game's whole build list, the play scene built now (playing at once, as after --level).
    static void openGameScenes(Engine& engine, std::vector<LevelSpec> levels);
};
