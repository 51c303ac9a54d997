#pragma once
// LevelCheck: `waymark --check-levels`: validates every level file and plays every reference solution
// headless, each level in a fresh game with its own save folder; prints a table.

#include <cstdio>

class LevelCheck {
public:
    // 0 when every level is valid and won with the coins and keys its solution expects; 2 when a file
    // is broken; 1 when a level is not won as it should be.
    static int run(std::FILE* out = stdout);
};
