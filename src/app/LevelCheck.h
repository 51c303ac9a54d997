#pragma once
// LevelCheck: `waymark --check-levels`: validates every level file and plays every reference solution
// headless, each level in a fresh game with its own save folder; prints a table.

#include <cstdio>
#include <string>

class LevelCheck {
public:
    // 0 when every level is valid and won with the coins and keys its solution expects; 2 when a file
    // is broken; 1 when a level is not won as it should be.
    // The games play in a throw-away folder, or in dataDir/check-levels when a data folder is given
    // (made fresh for each level; nothing else in dataDir is touched).
    static int run(const std::string& dataDir = {}, std::FILE* out = stdout);
    // `waymark --check-levels DIR`: every *.json file of the folder, in name order, read through the level
    // reader and proven headless in a world of its own (HeadlessLevel); the same table and statuses. A
    // folder that cannot be read, or holds no level file, is status 2.
    static int runFolder(const std::string& folder, std::FILE* out = stdout);
    static constexpr const char* kKeptFolder = "check-levels";
};
