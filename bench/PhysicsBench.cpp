// Physics step and ray casts on a board like a level's: 8 kinematic vehicles driving back and
// forth through 60 coin triggers over 20 static ground boxes.

#include <atomic>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include "AllocationCount.h"

namespace {

constexpr float kStep = 0.02f;

// Drives along x between -limit and +limit at a steady speed, as a vehicle on its route would.
struct Shuttle : Component {
    float speedPerStep = 0.12f;
    float limit = 11.0f;
    void fixedUpdate() override {
        glm::vec3 p = transform().position();
        p.x += speedPerStep;
        if (p.x > limit || p.x < -limit) speedPerStep = -speedPerStep;
        transform().setPosition(p);
    }
};

struct Coin : Component {
    int touched = 0;
    void onTriggerEnter(Collider&) override { ++touched; }
};

constexpr int kGroundLayer = 8;
constexpr int kVehicleLayer = 9;

void buildBoard() {
    for (int i = 0; i < 20; ++i) {  // ground tiles, 5 x 4
        auto& tile = GameObject::create("tile");
        const int row = i / 5;
        tile.transform().setPosition(
            {-10.0f + 5.0f * static_cast<float>(i % 5), -0.5f, 2.0f + 5.0f * static_cast<float>(row)});
        tile.layer = kGroundLayer;
        tile.addComponent<BoxCollider>().size = {5.0f, 1.0f, 5.0f};
    }
    for (int i = 0; i < 60; ++i) {  // coins, 10 x 6
        auto& coin = GameObject::create("coin");
        coin.tag = "coins";
        const int row = i / 10;
        coin.transform().setPosition(
            {-9.0f + 2.0f * static_cast<float>(i % 10), 0.5f, 2.0f + 2.5f * static_cast<float>(row)});
        auto& trigger = coin.addComponent<SphereCollider>();
        trigger.radius = 0.4f;
        trigger.isTrigger = true;
        coin.addComponent<Coin>();
    }
    for (int i = 0; i < 8; ++i) {  // vehicles, one lane each
        auto& car = GameObject::create("car");
        car.tag = "Player";
        car.layer = kVehicleLayer;
        car.transform().setPosition(
            {-10.0f + 2.5f * static_cast<float>(i), 0.5f, 2.0f + 2.0f * static_cast<float>(i)});
        car.addComponent<BoxCollider>().size = {1.0f, 1.0f, 1.6f};  // resting on the ground tiles
        car.addComponent<Rigidbody>().setIsKinematic(true);
        car.addComponent<Shuttle>();
    }
}

void fixedSteps(benchmark::State& state, bool groundIgnored) {
    Engine engine;
    if (groundIgnored) Physics::ignoreLayerCollision(kGroundLayer, kVehicleLayer);
    buildBoard();
    for (int i = 0; i < 500; ++i) engine.tick(kStep);  // past start-up and every pool's first growth
    long long steps = engine.system<PhysicsWorld>().stepCount();
    long long before = AllocationCount::now();
    for (auto _ : state) engine.tick(kStep);
    long long after = AllocationCount::now();
    steps = engine.system<PhysicsWorld>().stepCount() - steps;
    state.counters["allocs_per_step"] = static_cast<double>(after - before) / static_cast<double>(steps);
    state.counters["steps_per_tick"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    int touched = 0;
    for (Coin* c : engine.findObjectsOfType<Coin>()) touched += c->touched;
    state.counters["coin_enters"] = touched;
}

void BM_FixedStep(benchmark::State& state) {
    fixedSteps(state, false);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

// The same board with the vehicles on a layer that ignores the ground's: those pairs never form.
void BM_FixedStepGroundIgnored(benchmark::State& state) {
    fixedSteps(state, true);
}
BENCHMARK(BM_FixedStepGroundIgnored)->Unit(benchmark::kMicrosecond);

// A fan of rays from a camera above the board, as pointer rays would come.
void castRays(benchmark::State& state, bool autoSync) {
    Engine engine;
    buildBoard();
    for (int i = 0; i < 50; ++i) engine.tick(kStep);
    Physics::setAutoSyncTransforms(autoSync);
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        const int row = i / 40;
        glm::vec3 target(-12.0f + 24.0f * static_cast<float>(i % 40) / 39.0f, 0.0f,
                         17.0f * static_cast<float>(row) / 24.0f);
        rays.emplace_back(glm::vec3(0.0f, 20.0f, -10.0f), target - glm::vec3(0.0f, 20.0f, -10.0f));
    }
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& ray : rays) {
            auto hit = Physics::raycast(ray);
            hits += hit ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hit_share"] =
        static_cast<double>(hits) / (1000.0 * static_cast<double>(state.iterations()));
}

// Each cast first reads moved transforms (the default).
void BM_Raycast1000(benchmark::State& state) {
    castRays(state, true);
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

// Casts against the state of the last step, as with autoSyncTransforms off.
void BM_Raycast1000NoSync(benchmark::State& state) {
    castRays(state, false);
}
BENCHMARK(BM_Raycast1000NoSync)->Unit(benchmark::kMicrosecond);

}  // namespace
