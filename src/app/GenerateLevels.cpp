/*
 * Makes a batch of levels one after another, writes each as a numbered JSON file and prints a
 * table row for it, then the totals. The output folder is created first, so a bad folder is
 * reported before time goes into making levels. Each pass picks a difficulty and a seed, times
 * makeProvenLevel, and either notes a miss and goes on or writes the file and adds to the sums
 * behind the closing summary.
 */
#include "app/GenerateLevels.h"

#include <chrono>
#include <string>

#include "app/AppOptions.h"
#include "content/LevelFile.h"
#include "generator/LevelGenerator.h"
#include "platform/storage/FileSystem.h"

int GenerateLevels::run(const AppOptions& options, std::FILE* out) {
    const int count = options.generate.value_or(1);
    const std::uint64_t firstSeed = options.seed.value_or(1);
    std::string fault;
    if (!FileSystem::createDirectories(options.outDir, &fault)) {
        std::fprintf(stderr, "waymark: --out: %s: %s\n", options.outDir.c_str(), fault.c_str());
        return 2;
    }
    std::fprintf(out,
                 "level  file           seed                  asked  measured  vehicles  crossings  make ms  "
                 "prove ms  thrown\n");
    int made = 0, missed = 0;
    long thrown = 0;
    double totalMs = 0.0;
    // One slot more than the highest difficulty, so the asked difficulty is itself the index into
    // both arrays.
    double measuredByAsked[LevelGenerator::kMaxDifficulty + 1] = {};
    int countByAsked[LevelGenerator::kMaxDifficulty + 1] = {};
    for (int k = 0; k < count; ++k) {
        // With ten difficulties, k = 9 asks for 10 and k = 10 starts over at 1.
        const int asked = options.difficulty.value_or(1 + k % LevelGenerator::kMaxDifficulty);
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(k);
        char name[32];
        std::snprintf(name, sizeof name, "gen-%04d.json", k + 1);
        const auto began = std::chrono::steady_clock::now();
        std::optional<GeneratedLevel> g = makeProvenLevel(seed, asked, kBudgetMs);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        // Added before a miss is handled, so time spent on levels not made counts in the average,
        // which divides by count.
        totalMs += ms;
        if (!g) {
            ++missed;
            std::fprintf(out, "%5d  %-13s  %-20llu  %5d  NOT MADE within %.0f ms\n", k + 1, name,
                         static_cast<unsigned long long>(seed), asked, kBudgetMs);
            continue;
        }
        const std::string path = FileSystem::join(options.outDir, name);
        // A failed write ends the whole run at once; files already written stay in place.
        if (!FileSystem::writeAtomic(path, LevelFile::write(g->level), &fault)) {
            std::fprintf(stderr, "waymark: --out: %s: %s\n", path.c_str(), fault.c_str());
            return 2;
        }
        ++made;
        thrown += g->seedsThrownAway;
        measuredByAsked[asked] += g->difficultyMeasured;
        ++countByAsked[asked];
        std::fprintf(out, "%5d  %-13s  %-20llu  %5d  %8.2f  %8d  %9d  %7.1f  %8.1f  %6d\n", k + 1, name,
                     static_cast<unsigned long long>(g->seed), asked, g->difficultyMeasured, g->vehicles,
                     g->crossings, g->makeMs, g->proveMs, g->seedsThrownAway);
        std::fflush(out);
    }
    std::fprintf(out, "measured difficulty by asked:");
    for (int d = LevelGenerator::kMinDifficulty; d <= LevelGenerator::kMaxDifficulty; ++d) {
        // A difficulty with no level made is left out, which also keeps the division from a zero
        // count.
        if (countByAsked[d] > 0) std::fprintf(out, "  %d: %.2f", d, measuredByAsked[d] / countByAsked[d]);
    }
    std::fprintf(out,
                 "\n%d of %d levels made and proven; %ld seeds thrown away (%.1f%% of %ld tried); "
                 "%.1f ms a level on average\n",
                 made, count, thrown,
                 100.0 * static_cast<double>(thrown) / static_cast<double>(thrown + made), thrown + made,
                 count > 0 ? totalMs / count : 0.0);
    return missed > 0 ? 1 : 0;
}
