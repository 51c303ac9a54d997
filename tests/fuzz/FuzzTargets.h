#pragma once
// FuzzTargets: one entry per file the game reads, each taking a whole file's bytes as libFuzzer hands
// them over. The fuzz programs (build/fuzz, `./run fuzz`) call them, and so does FuzzRegressionTest with
// every input kept under tests/fuzz/regressions/, so a fault once found stays fixed in the plain test run.
// Each entry checks more than "no crash": what was accepted must hold the reader's promises, and a
// broken promise aborts, which libFuzzer reports like a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace FuzzTargets {

struct Target {
    std::string_view name;   // the folder of its kept inputs, tests/fuzz/regressions/NAME
    std::string_view seeds;  // its seeds: the repo's own files of that kind (./run fuzz names the same)
    int (*run)(const std::uint8_t* data, std::size_t size);
};

// The save file, through the real load: refusal, the kept copy, defaults written and verified.
int saveFile(const std::uint8_t* data, std::size_t size);
// The preference store's file, read on first use by a fresh run.
int prefs(const std::uint8_t* data, std::size_t size);
// A level file; an accepted level writes out and reads back to the same text.
int levelFile(const std::uint8_t* data, std::size_t size);
// An input script; an accepted one stays within the event and time caps.
int inputScript(const std::uint8_t* data, std::size_t size);
// An input script played on a bare board for a bounded number of frames: whatever its strokes through
// named points draw out, it stays within the event and time caps, and a step that cannot be played is
// named.
int scriptPlay(const std::uint8_t* data, std::size_t size);
// The kit settings asset.
int kitSettings(const std::uint8_t* data, std::size_t size);
// A downloaded promotion file; an accepted one names only https addresses, and at least one picture.
int promoFile(const std::uint8_t* data, std::size_t size);
// A downloaded or cached picture; a decoded one is as large as it says and within the limits. A valid
// picture within the promotion's limits, made from the input's first bytes, decodes to its own pixels.
int pngPicture(const std::uint8_t* data, std::size_t size);

inline constexpr Target kTargets[] = {
    {"save", "tests/fuzz/seeds/save", saveFile},
    {"prefs", "tests/fuzz/seeds/prefs", prefs},
    {"level", "data/levels", levelFile},
    {"script", "docs/examples", inputScript},
    {"play", "docs/examples", scriptPlay},
    {"settings", "data/resources/TalvikDevKit", kitSettings},
    {"promo", "tests/fuzz/seeds/promo", promoFile},
    {"png", "tests/fuzz/seeds/png", pngPicture},
};

}  // namespace FuzzTargets
