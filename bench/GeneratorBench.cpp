// Making and proving one generated level at each difficulty, one core: the time the next level of the
// endless play costs while the result screen is up, and the share of seeds thrown away on the way.
//   BM_MakeAndProve/D  makeProvenLevel() from a fresh seed each iteration (its throw-aways included)
//   BM_Make/D          the shaping alone (the forecast), nothing played
//   BM_Prove/D         the proof alone: the real game headless on an already made level

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "content/HeadlessLevel.h"
#include "generator/LevelGenerator.h"

namespace {

void BM_MakeAndProve(benchmark::State& state) {
    const int difficulty = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    long levels = 0, thrown = 0, vehicles = 0;
    for (auto _ : state) {
        auto g = makeProvenLevel(seed++, difficulty, 60000.0);
        benchmark::DoNotOptimize(g);
        if (!g) continue;
        ++levels;
        thrown += g->seedsThrownAway;
        vehicles += g->vehicles;
    }
    state.counters["thrown_share"] = levels + thrown ? double(thrown) / double(levels + thrown) : 0.0;
    state.counters["vehicles"] = levels ? double(vehicles) / double(levels) : 0.0;
}
BENCHMARK(BM_MakeAndProve)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_Make(benchmark::State& state) {
    const int difficulty = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    long made = 0, tried = 0;
    for (auto _ : state) {
        auto m = LevelGenerator::make(seed++, difficulty);
        benchmark::DoNotOptimize(m);
        ++tried;
        made += m ? 1 : 0;
    }
    state.counters["unshaped_share"] = tried ? double(tried - made) / double(tried) : 0.0;
}
BENCHMARK(BM_Make)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_Prove(benchmark::State& state) {
    const int difficulty = static_cast<int>(state.range(0));
    std::vector<LevelSpec> levels;
    for (std::uint64_t seed = 1; levels.size() < 16; ++seed) {
        if (auto m = LevelGenerator::make(seed, difficulty)) levels.push_back(m->level);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        HeadlessLevel::Outcome o = HeadlessLevel::play(levels[next++ % levels.size()]);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_Prove)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

}  // namespace
