#pragma once
// GenerateLevels: `waymark --generate N --seed S --difficulty D --out DIR`: makes N levels, each proven
// winnable by the real game before it is written, as DIR/gen-0001.json and on, and prints a table: the
// seed each was made from, the difficulty asked and measured, its vehicles and crossings, the time to
// make and prove it, and the seeds thrown away on the way; then a summary. Level k (from 0) starts from
// seed S + k and, without --difficulty, asks for difficulty 1 + k % 10.

#include <cstdio>

struct AppOptions;

class GenerateLevels {
public:
    // 0 when every level was made and written; 1 when one could not be made within its budget; 2 when
    // the folder cannot be made or written.
    static int run(const AppOptions& options, std::FILE* out = stdout);

    // Wall time for one level, its throw-aways included, before it counts as not made.
    static constexpr double kBudgetMs = 5000.0;
};
