// What the renderer does on the CPU each frame, without a graphics context: gathering the draw list
// of a real level (meshes, cameras, route ribbons, particles, UI), and laying the UI out into
// triangles; with the heap allocations each makes once warm.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "content/LevelCatalog.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/PlanarShadows.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/SpriteAtlas.h"
#include "platform/render/gl/UiGeometry.h"

#include "AllocationCount.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The play scene at a level, as the program opens it, a few frames in.
struct LevelRig {
    std::unique_ptr<Engine> engine;
    LevelSpec spec;

    explicit LevelRig(int levelNumber, const char* language = "en") {
        auto catalog = LevelCatalog::loadAll();
        if (catalog.error) std::abort();
        spec = catalog.levels[std::size_t(levelNumber - 1)];
        auto dir = std::filesystem::temp_directory_path() / "waymark-bench-render";
        engine = FreshRun::start({.dataDir = dir.string(), .savedLevel = levelNumber - 1});
        TextCatalog::setFlagLanguage(language);
        FreshRun::openGameScenes(*engine, catalog.levels);
        tick(3);
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
    glm::vec2 pixel(glm::vec3 p) { return glm::vec2(Camera::main()->worldToScreenPoint(p)); }
    // Each stroke of the level's solution, lifted at 60% of its way: the last route drawn, its markers
    // and the finger's trail show.
    void drawRoutesWithoutFinishing() {
        for (const RouteSpec& stroke : spec.solution) {
            glm::vec3 first = stroke.points.front();
            first.y = LevelBuilder::kPadHeight;
            Input::simulatePointerDown(pixel(first));
            tick(1);
            float length = 0.0f;
            for (std::size_t i = 1; i < stroke.points.size(); ++i)
                length += glm::distance(stroke.points[i - 1], stroke.points[i]);
            float travelled = 0.0f;
            glm::vec3 at = stroke.points.front();
            for (std::size_t i = 1; i < stroke.points.size() && travelled < 0.6f * length; ++i) {
                glm::vec3 from = stroke.points[i - 1], to = stroke.points[i];
                float seg = glm::distance(from, to);
                for (float d = 1.0f; d <= seg && travelled + d < 0.6f * length; d += 1.0f) {
                    at = glm::mix(from, to, d / seg);
                    Input::simulatePointerMove(pixel(at));
                    tick(1);
                }
                travelled += seg;
            }
            Input::simulatePointerUp(pixel(at));
            tick(1);
        }
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    LevelRig rig(int(state.range(0)));
    if (state.range(1) != 0) rig.drawRoutesWithoutFinishing();
    DrawList list;
    list.build(*rig.engine);  // grows the buffers to the scene once
    long long before = AllocationCount::now();
    long builds = 0;
    for (auto _ : state) {
        list.build(*rig.engine);
        benchmark::DoNotOptimize(list.meshes().data());
        ++builds;
    }
    state.counters["allocs_per_build"] =
        builds ? double(AllocationCount::now() - before) / double(builds) : 0.0;
    state.counters["meshes"] = double(list.meshes().size());
    state.counters["ribbon_vertices"] = double(list.ribbonVertices().size());
    state.counters["ui_items"] = double(list.ui().size());
}
// Level 1 (one car), level 30 (the busiest), and level 30 just after a route was drawn.
BENCHMARK(BM_BuildDrawList)->Args({1, 0})->Args({30, 0})->Args({30, 1})->Unit(benchmark::kMicrosecond);

void BM_LayOutUi(benchmark::State& state) {
    // English, whose texts fit their boxes, and the pseudo-language, whose longer ones are shrunk or
    // wrapped to fit each frame.
    LevelRig rig(30, state.range(0) ? "xx-pseudo" : "en");
    DrawList list;
    list.build(*rig.engine);
    GlyphAtlas glyphs;
    if (!glyphs.load(GlyphAtlas::defaultFontPath())) std::abort();
    SpriteAtlas sprites;
    UiGeometry geometry(glyphs, sprites);
    for (const DrawUi& item : list.ui()) geometry.add(item);  // paints the sprites once
    long long before = AllocationCount::now();
    long layouts = 0;
    for (auto _ : state) {
        geometry.clear();
        for (const DrawUi& item : list.ui()) geometry.add(item);
        benchmark::DoNotOptimize(geometry.vertices().data());
        ++layouts;
    }
    state.counters["allocs_per_layout"] =
        layouts ? double(AllocationCount::now() - before) / double(layouts) : 0.0;
    state.counters["vertices"] = double(geometry.vertices().size());
}
BENCHMARK(BM_LayOutUi)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shadows' shapes of a real level: arg 1 set, every caster's made afresh each time (the sun moves
// a hair, as when all of them move); 0, the frame as the game has it with the vehicles standing still
// and the stars turning (what moved is made again).
void BM_ShadowShapes(benchmark::State& state) {
    LevelRig rig(int(state.range(0)));
    DrawList list;
    list.build(*rig.engine);
    PlanarShadows shadows;
    shadows.update(list);  // grows the buffers to the scene once
    const glm::vec3 sun = list.lighting.sunDirection;
    long long allocations = 0;
    long updates = 0;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            list.lighting.sunDirection = sun + glm::vec3(0.0f, 0.0f, (updates % 2) ? 1e-4f : 0.0f);
        } else {
            state.PauseTiming();
            rig.tick(1);
            list.build(*rig.engine);
            state.ResumeTiming();
        }
        const long long before = AllocationCount::now();
        benchmark::DoNotOptimize(shadows.update(list));
        allocations += AllocationCount::now() - before;
        ++updates;
    }
    state.counters["allocs_per_update"] = updates ? double(allocations) / double(updates) : 0.0;
    state.counters["triangles"] = double(shadows.vertices().size()) / 3.0;
}
BENCHMARK(BM_ShadowShapes)->Args({22, 0})->Args({22, 1})->Args({30, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
