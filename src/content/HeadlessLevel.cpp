#include "content/HeadlessLevel.h"

#include <algorithm>
#include <cmath>

#include "content/BoardCamera.h"
#include "content/LevelBuilder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathfollowScript.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "rewards/gameHander.h"
#include "state/GameManager.h"
#include "state/PrivateProgress.h"
#include "state/SaveLoadManager.h"

namespace {

// The finger's path of one stroke, one point a frame: the press on the vehicle's pad, then no more than
// a metre a frame along each leg, and the lift on the last point (as the autoplayer's input script does).
std::vector<glm::vec3> fingerPath(const RouteSpec& stroke) {
    std::vector<glm::vec3> path;
    if (stroke.points.empty()) return path;
    glm::vec3 last = stroke.points.front();
    last.y = LevelBuilder::kPadHeight;  // the press lands on the top of the pad
    path.push_back(last);
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const glm::vec3 next = stroke.points[i];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(last, next))));
        for (int s = 1; s <= steps; ++s) path.push_back(glm::mix(last, next, float(s) / float(steps)));
        last = next;
    }
    return path;
}

// The smallest play scene: a camera that frames the board, the level-flow controller and the level
// manager, which builds the one level at once. No menu, sound controller, ads or result screen.
void buildScene(const LevelSpec& level) {
    Engine::BuildScope scope(Engine::current());
    GameObject& cameraObject = GameObject::create("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    cameraObject.addComponent<Camera>();
    cameraObject.addComponent<BoardCamera>();
    GameObject::create("GameHandler").addComponent<gameHander>();
    auto& manager = GameObject::create("LevelManager").addComponent<levelManagers>();
    manager.debugLevel = true;
    manager.levelnum = 0;
    manager.Levels = {LevelBuilder::makeTemplate(level)};
    manager.TouchPArticleTrailRed = LevelBuilder::trailTemplate(planecolors::red);
    manager.TouchPArticleTrailBlue = LevelBuilder::trailTemplate(planecolors::blue);
    manager.TouchPArticleTrailYellow = LevelBuilder::trailTemplate(planecolors::yellow);
    manager.TouchPArticleTrailGreen = LevelBuilder::trailTemplate(planecolors::green);
}

// What the vehicles are doing now.
struct Board {
    bool thrown = false;  // a vehicle is dynamic: a crash or a hurdle threw it
    bool anyMoving = false;
};

Board look(levelManagers& manager) {
    Board b;
    for (auto* list : {&manager.Planes, &manager.HelpingCars}) {
        for (const Ref<GameObject>& v : *list) {
            if (!v) continue;
            if (auto* body = v->getComponent<Rigidbody>(); body && !body->isKinematic()) b.thrown = true;
            if (auto* f = v->getComponent<pathfollowScript>(); f && f->moving && !f->pointsToFollow2.empty())
                b.anyMoving = true;
        }
    }
    return b;
}

}  // namespace

HeadlessLevel::Outcome HeadlessLevel::play(const LevelSpec& level) {
    return play(level, level.solution);
}

HeadlessLevel::Outcome HeadlessLevel::play(const LevelSpec& level, const std::vector<RouteSpec>& strokes) {
    Outcome out;
    // The record first and the engine after it, so that the engine's objects are gone before the
    // player's record comes back.
    PrivateProgress record;
    Engine engine;
    engine.setFramesDrawn(false);
    SaveLoadManager::KeepInMemory();
    Prefs::keepInMemory();  // the board's lessons are taught here too, and must not count as the player's
    buildScene(level);
    gameHander* flow = gameHander::Instance();
    levelManagers* manager = levelManagers::Instance();
    if (!flow || !manager) return out;
    flow->startPlay();
    engine.tick(kFrameSeconds);  // every piece started, the camera on the board

    const double begin = Time::time();
    auto failed = [&] {
        if (!look(*manager).thrown) return false;
        (GameManager::Instance().ResultPending ? out.crashed : out.hitHurdle) = true;
        return true;
    };
    auto frame = [&] {
        engine.tick(kFrameSeconds);
        return !failed() && !flow->gameComplete;
    };
    auto finger = [](glm::vec3 world, int kind) {
        Camera* cam = Camera::main();
        const glm::vec2 pixel = cam ? glm::vec2(cam->worldToScreenPoint(world)) : glm::vec2(0.0f);
        if (kind == 0) {
            Input::simulatePointerDown(pixel);
        } else if (kind == 1) {
            Input::simulatePointerMove(pixel);
        } else {
            Input::simulatePointerUp(pixel);
        }
    };
    bool going = true;
    for (const RouteSpec& stroke : strokes) {
        const std::vector<glm::vec3> path = fingerPath(stroke);
        for (std::size_t i = 0; going && i < path.size(); ++i) {
            finger(path[i], i == 0 ? 0 : 1);
            going = frame();
        }
        if (going && !path.empty()) {
            finger(path.back(), 2);
            going = frame() && frame();
        }
        if (!going) break;
    }
    // The run: until the win, a crash or hurdle, or the board standing still past the settle time.
    constexpr double kStillSeconds = 0.6;
    double stillSince = Time::time();
    while (going && Time::time() - begin < kTimeLimitSeconds) {
        going = frame();
        if (look(*manager).anyMoving) {
            stillSince = Time::time();
        } else if (Time::time() - stillSince > kStillSeconds) {
            break;
        }
    }
    out.won = flow->gameComplete && !out.crashed && !out.hitHurdle;
    out.seconds = Time::time() - begin;
    out.coins = flow->TotalcoinsCollected;
    out.keys = flow->totalkeyscollected;
    return out;
}
