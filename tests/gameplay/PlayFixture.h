#pragma once
// Test fixture: the play scene with chosen levels, a fresh save folder, and a finger that presses,
// drags and lifts at world points through the main camera, one frame per step, as a player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "content/PlayScene.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

class PlayFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("waymark-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    }

    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A new run on an empty save folder, with no scene yet.
    void startRun(std::optional<int> savedLevel = std::nullopt) {
        engine_.reset();
        engine_ = FreshRun::start({.dataDir = dir_.string(), .savedLevel = savedLevel});
    }
    // The play scene on these levels in the run started last.
    void openScene(std::vector<LevelSpec> levels, std::function<void()> afterBuild = {}) {
        FreshRun::openPlayScene(*engine_, std::move(levels), std::move(afterBuild));
        frames(2);
    }
    // A new run whose save holds the level index (as a previous run would have left it), on the play scene.
    void open(std::vector<LevelSpec> levels, int levelIndex = 0, bool debugLevel = false, int levelnum = 0) {
        startRun(levelIndex);
        openScene(std::move(levels), [debugLevel, levelnum] {
            if (!debugLevel) return;
            auto* m = findObjectOfType<levelManagers>(true);
            m->debugLevel = true;
            m->levelnum = levelnum;
        });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->tick(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    glm::vec2 pixel(const glm::vec3& world) const {
        return glm::vec2(Camera::main()->worldToScreenPoint(world));
    }
    // The top of a start point: where the finger presses to begin a route.
    static glm::vec3 onPad(glm::vec3 p) {
        p.y = LevelBuilder::kPadHeight;
        return p;
    }

    void press(const glm::vec3& world) {
        Input::simulatePointerDown(pixel(world));
        frames(1);
    }
    void moveTo(const glm::vec3& world) {
        Input::simulatePointerMove(pixel(world));
        frames(1);
    }
    void release(const glm::vec3& world) {
        Input::simulatePointerUp(pixel(world));
        frames(1);
    }
    // A UI button, pressed and released with the finger.
    void pressButton(const std::string& name) {
        GameObject* button = GameObject::find(name);
        ASSERT_NE(button, nullptr) << name;
        Rect r = RectTransform::of(*button).screenRect();
        glm::vec2 centre = r.min() + r.size() * 0.5f;
        Input::simulatePointerDown(centre);
        frames(1);
        Input::simulatePointerUp(centre);
        frames(1);
    }
    // Press on the first point (a start point), drag through the rest, lift on the last.
    void drawRoute(const std::vector<glm::vec3>& points) {
        press(onPad(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) moveTo(points[i]);
        release(points.back());
    }
    void drawSolution(const LevelSpec& spec) {
        for (const auto& stroke : spec.solution) drawRoute(stroke.points);
    }

    GameObject& vehicle(const std::string& name) {
        GameObject* v = GameObject::find(name);
        EXPECT_NE(v, nullptr) << name;
        return *v;
    }
    pathcreator& creatorOf(const std::string& name) { return *vehicle(name).getComponent<pathcreator>(); }
    pathfollowScript& followerOf(const std::string& name) {
        return *vehicle(name).getComponent<pathfollowScript>();
    }
    planeController& controllerOf(const std::string& name) {
        return *vehicle(name).getComponent<planeController>();
    }
    glm::vec3 startOf(const std::string& name) { return creatorOf(name).startPoint->transform().position(); }
    static float horizontal(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }
    // Objects of that name in play: neither destroyed nor hidden (a route's erased markers are hidden
    // and kept for the next route).
    static std::size_t countNamed(const std::string& name) {
        std::size_t n = 0;
        for (auto& o : Engine::current().objects()) {
            if (o && !o->isDestroyed() && o->activeInHierarchy() && o->name == name) ++n;
        }
        return n;
    }
    levelManagers& manager() { return *levelManagers::Instance(); }
    gameHander& flow() { return *gameHander::Instance(); }

    std::unique_ptr<Engine> engine_;
    std::filesystem::path dir_;

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
};

// Small levels that show one thing each; the board is the default 20 x 30.
namespace fixtures {

inline VehicleSpec car(const char* name, planecolors colour, glm::vec3 start, float heading = 0.0f) {
    VehicleSpec v;
    v.name = name;
    v.colour = colour;
    v.start = start;
    v.startHeading = v.rotationAmount = heading;
    v.nextNodeDiffr = 1.0f;
    return v;
}

inline std::vector<glm::vec3> line(glm::vec3 a, glm::vec3 b, float step = 1.0f) {
    std::vector<glm::vec3> out;
    int n = std::max(1, static_cast<int>(glm::distance(a, b) / step));
    for (int i = 0; i <= n; ++i) out.push_back(glm::mix(a, b, float(i) / float(n)));
    return out;
}

// One blue car at the bottom, its spot at the top.
inline LevelSpec oneCar() {
    LevelSpec s;
    s.name = "OneCar";
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {0, 0, -10}));
    s.spots.push_back({planecolors::blue, {0, 0, 10}, 0});
    s.solution.push_back({0, line({0, 0, -10}, {0, 0, 10})});
    return s;
}

// Two cars facing each other across the middle, each with its spot beyond the other's start.
inline LevelSpec headOn() {
    LevelSpec s;
    s.name = "HeadOn";
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {-8, 0, 0}, 90));
    s.vehicles.push_back(car("RedCar", planecolors::red, {8, 0, 0}, 270));
    s.spots.push_back({planecolors::blue, {8, 0, 12}, 0});
    s.spots.push_back({planecolors::red, {-8, 0, 12}, 0});
    return s;
}

}  // namespace fixtures
