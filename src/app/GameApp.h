#pragma once
// GameApp: the waymark program: sets up the engine and the game's scenes, then runs the frame loop
// in a window or headless on the virtual clock.

#include <optional>
#include <vector>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "app/WindowRunner.h"
#include "content/LevelSpec.h"
#include "content/SurvivalLevels.h"

class Engine;

class GameApp {
public:
    // Returns the process exit status.
    static int run(const AppOptions& options);
    // The game with these levels and a step before each frame (an input script, autoplay) that may
    // end the run.
    static int run(const AppOptions& options, std::vector<LevelSpec> levels,
                   const WindowRunner::BeforeFrame& beforeFrame);

    // What every way of running the game reads before it starts: the levels, and the input script that
    // --script names. A broken level or script, or --script with --autoplay, is said on stderr and the
    // exit status comes back.
    struct Inputs {
        std::vector<LevelSpec> levels;
        std::optional<InputScript> script;
        // The options the run starts with: the command line's, with what a recording says of how its
        // session began (start level, ad settings) where the command line says nothing of it.
        AppOptions options;
    };
    static std::optional<int> readInputs(const AppOptions& options, Inputs& inputs);

    // The scenes of the game and the run's settings from the options (ads, start level, promotion),
    // up to the first scene loaded: what every way of running the game does first. A scene asked for
    // that the build does not have is said on stderr, and the exit status comes back.
    static std::optional<int> startScenes(Engine& engine, const AppOptions& options,
                                          std::vector<LevelSpec> levels);

    // Where the program's survival levels come from: the maker startScenes() registers, so that tools
    // and tests meet the levels a player meets.
    static SurvivalLevelMaker survivalLevelMaker();
    // The wall time a survival level may take to be made and proven, between two frames while a result
    // screen shows (a four-vehicle level takes a few milliseconds; a hard seed thrown away costs more).
    static constexpr double kSurvivalBudgetMs = 40.0;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr double kDefaultHeadlessSeconds = 10.0;
};
