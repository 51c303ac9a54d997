// One engine frame of a busy scene: 1,000 objects, some of them moving every frame, and 100 routines.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"

namespace {

// Changes a transform in every frame update: with a delta of 1/60 s, 90 degrees per second is a
// turn of 1.5 degrees.
struct Spinner : Component {
    float degreesPerSecond = 90.0f;
    void update() override { transform().rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }
};

struct Drifter : Component {
    void fixedUpdate() override { transform().translate({0.0f, 0.0f, 0.5f * Time::deltaTime()}); }
};

struct Blinker : Component {
    Routine blink() {
        // Has no exit, so the routine never finishes by itself and alternates between a timed wait
        // and a one-frame wait.
        for (;;) {
            co_await seconds(0.25f);
            co_await nextFrame();
        }
    }
    void start() override { startRoutine(blink()); }
};

struct Idle : Component {};

// Lays objects out in rows of 40, so object 85 stands at column 5, row 2. Of 1,000 objects, 250
// spin, 250 drift and 500 are idle; the first `routines` of them also get a Blinker, whatever
// their kind.
void buildScene(Engine& engine, int objects, int routines) {
    Engine::BuildScope scope(engine);
    for (int i = 0; i < objects; ++i) {
        auto& o = GameObject::create("object");
        const int row = i / 40;
        o.transform().setPosition({float(i % 40), 0.0f, float(row)});
        switch (i % 4) {
            case 0:
                o.addComponent<Spinner>();
                break;
            case 1:
                o.addComponent<Drifter>();
                break;
            default:
                o.addComponent<Idle>();
                break;
        }
        if (i < routines) o.addComponent<Blinker>();
    }
}

void BM_TickThousandObjectsHundredRoutines(benchmark::State& state) {
    Engine engine;
    buildScene(engine, 1000, 100);
    for (int i = 0; i < 10; ++i) engine.tick(1.0f / 60.0f);  // past start()
    for (auto _ : state) engine.tick(1.0f / 60.0f);
    state.counters["routines"] = double(engine.routines().runningCount());
}
BENCHMARK(BM_TickThousandObjectsHundredRoutines)->Unit(benchmark::kMicrosecond);

// The scene is built with 0 routines, so no object carries a Blinker and the search measured is
// one that has no match to find.
void BM_FindObjectOfType(benchmark::State& state) {
    Engine engine;
    buildScene(engine, 1000, 0);
    for (auto _ : state) benchmark::DoNotOptimize(findObjectOfType<Blinker>());
}
BENCHMARK(BM_FindObjectOfType)->Unit(benchmark::kMicrosecond);

}  // namespace
