/*
 * Plays the glide scene in a fresh engine and measures its build time, frame times, heap
 * allocations and event counts. play has the scene built, then ticks the engine: enabled Gliders
 * run their rule on the physics steps, trigger callbacks add to one shared Tally, and the Pointer
 * stamps the clock once a frame and may cast a ray. After the last tick the tally, the rules'
 * counters and the sorted intervals are gathered into one result. replayRule starts from the same
 * route and start position but needs no engine, so its counts can be held against the scene's.
 */
#include "GlideScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "AllocationCount.h"
#include "GlideRule.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr glm::vec4 kCoinGold{1.0f, 0.78f, 0.18f, 1.0f};

// The peer's layers 1, 2 and 4 (board, vehicles, triggers) as our layer indices. The peer's areas
// watch the vehicle layer only: here the trigger layer ignores the board and itself, and the
// trigger components still look at the other side's layer, as the vehicle's own box and its sensor
// are one body.
constexpr int kBoardLayer = 8;
constexpr int kVehicleLayer = 9;
constexpr int kTriggerLayer = 10;
// Layers are indices and the ray wants a bit mask: 8, 9 and 10 give 256 + 512 + 1024 = 1792.
constexpr int kRayLayers = (1 << kBoardLayer) | (1 << kVehicleLayer) | (1 << kTriggerLayer);

// Lane centres lie 4 apart and each zigzag reaches 1 to either side, so neighbouring routes stay
// at least 2 apart. A smaller lane or a larger amplitude can bring vehicles into each other's
// sensors and change the crash count.
constexpr double kLane = 4.0;  // between routes (x)
constexpr double kAmp = 1.0;   // zigzag half-amplitude (x)
constexpr double kDz = 1.5;    // between markers (z)
// The box is 0.5 high, so its underside rides at 0.05, just clear of the board's top at y = 0. The
// rule takes its goal at the vehicle's own height, so this value holds for the whole play.
constexpr float kVehicleY = 0.3f;
// Shorter than the 0.02 s physics step: on average six frames carry five steps, so some frames run
// no fixedUpdate.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kViewportWidth = 576;
constexpr int kViewportHeight = 1024;
constexpr float kFieldOfViewDegrees = 70.0f;
constexpr float kNearClip = 0.05f;
// Allocations are counted after the first tenth of the frames (at least a second): by then every
// component has started, each vehicle has run its route end to end several times, and the physics
// lists and pools have grown to what the scene needs.
constexpr int kWarmFrames = 60;
constexpr int kWarmFraction = 10;

// What the scene's callbacks and the pointer count.
struct Tally {
    // Each ray hit is also counted as a vehicle or an area where it is one; what remains of
    // rayHits is the bare board.
    long pickups = 0, arrivals = 0, wrongSpot = 0, departures = 0, crashes = 0;
    long rayCasts = 0, rayHits = 0, rayHitVehicles = 0, rayHitAreas = 0;
};

// Yaw 0 leaves the vehicle's long side along z, which matches the rule's "0 faces +z". The angle
// is narrowed to float only here; the rule goes on with its double.
glm::quat yawRotation(double yawRadians) {
    return glm::angleAxis(static_cast<float>(yawRadians), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Drives its vehicle along the route, one rule step per physics step.
class Glider : public Component {
public:
    std::vector<glm::vec3> markers;
    bool writeTransform = true;  // false: the rule runs on a private copy and the vehicle stays put
    GlideRule rule;

    void awake() override {
        // Points at this component's own vector, so the route may be assigned after this call, but
        // the component must stay where it is in memory.
        rule.markers = &markers;
        // build places the vehicle before it adds this component, so the private copy begins at
        // the same start position that replayRule uses.
        simPosition_ = transform().position();
    }

    void fixedUpdate() override {
        // The scene's counts can equal replayRule's only while this is the 0.02f that replayRule
        // passes.
        const float dt = Time::deltaTime();
        if (!writeTransform) {
            // The copy moves just as the vehicle would, so the laps and markers counted are the
            // same as with moving vehicles, while the transform, and with it the colliders, is
            // left alone.
            rule.step(simPosition_, dt);
            simRotation_ = yawRotation(rule.yaw);
            return;
        }
        Transform& t = transform();
        glm::vec3 p = t.position();
        rule.step(p, dt);
        t.setPositionAndRotation(p, yawRotation(rule.yaw));
    }

private:
    glm::vec3 simPosition_{0.0f};
    glm::quat simRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A coin stays armed: every vehicle that enters it counts as a pickup.
class Coin : public Component {
public:
    Tally* tally = nullptr;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().layer == kVehicleLayer) ++tally->pickups;
    }
};

// A parking spot counts its own vehicle's arrivals and departures, and any other vehicle.
class Spot : public Component {
public:
    Tally* tally = nullptr;
    Ref<GameObject> vehicle;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().layer != kVehicleLayer) return;
        // Identity is the object's address. The vehicle's box sits on the vehicle object itself,
        // while its sensor is a child object with another address.
        if (&other.gameObject() == vehicle.get()) {
            ++tally->arrivals;
        } else {
            ++tally->wrongSpot;
        }
    }
    void onTriggerExit(Collider& other) override {
        if (&other.gameObject() == vehicle.get()) ++tally->departures;
    }
};

// A vehicle's own trigger volume: another vehicle inside it is a crash.
class Sensor : public Component {
public:
    Tally* tally = nullptr;
    Ref<GameObject> vehicle;
    // When two vehicles meet, each one's sensor can report the other's box, so a single meeting
    // may add two crashes.
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().layer == kVehicleLayer && &other.gameObject() != vehicle.get())
            ++tally->crashes;
    }
};

// Times every frame and casts the pointer ray: the finger wanders over the board in a Lissajous
// figure, seen through the camera, as one drawing a route would.
class Pointer : public Component {
public:
    Tally* tally = nullptr;
    Ref<Camera> camera;
    glm::vec2 boardHalf{0.0f};
    bool castRay = true;
    // Borrowed from play and sized before the run: N frames need N - 1 slots, and update writes
    // without a bounds check.
    std::vector<std::int64_t>* intervals = nullptr;
    std::int64_t firstNanos = 0, lastNanos = 0, firstEpochNanos = 0;
    long frame = 0;

    void update() override {
        // Read before the ray is cast, so an interval runs from one update to the next and
        // includes the earlier frame's ray. The steady clock is used because the wall clock can be
        // set back or forward during a run.
        const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        if (frame == 0) {
            firstNanos = now;
            // The wall clock is read once, to place the first frame in real time; no interval is
            // computed from it.
            firstEpochNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        } else {
            (*intervals)[static_cast<std::size_t>(frame - 1)] = now - lastNanos;
        }
        lastNanos = now;
        if (castRay) cast();
        ++frame;
    }

private:
    void cast() {
        const double f = static_cast<double>(frame);
        // Driven by the frame number and not by time, so each play casts along the same path. The
        // factor 0.9 keeps the point inside the board, and y = 0 is the board's top face.
        const glm::vec3 onBoard(static_cast<float>(0.9 * boardHalf.x * std::sin(f * 0.031)), 0.0f,
                                static_cast<float>(0.9 * boardHalf.y * std::sin(f * 0.047)));
        Camera& cam = *camera;
        // Goes to the screen and back, as a real touch would need; the conversion to vec2 drops
        // the depth.
        const Ray ray = cam.screenPointToRay(glm::vec2(cam.worldToScreenPoint(onBoard)));
        ++tally->rayCasts;
        auto hit = Physics::raycast(ray, cam.farClipPlane, kRayLayers);
        if (!hit) return;
        ++tally->rayHits;
        // Tested first because a vehicle's sensor is a trigger too, and would otherwise be counted
        // as an area.
        if (hit->rigidbody) {
            ++tally->rayHitVehicles;  // the body or its trigger volume
        } else if (hit->collider->isTrigger) {
            ++tally->rayHitAreas;  // a coin or a spot
        }
    }
};

// Expects h in [0, 1). The hue circle has six sectors: h = 0.25 gives i = 1 and f = 0.5, and with
// s = 0.8 and v = 0.9 the colour is (0.54, 0.9, 0.18).
glm::vec4 hsv(float h, float s, float v) {
    const float i = std::floor(h * 6.0f), f = h * 6.0f - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

GameObject& meshObject(GameObject& o, const MeshPtr& mesh, const glm::vec4& color) {
    o.addComponent<MeshFilter>().mesh = mesh;
    o.addComponent<MeshRenderer>().color = color;
    return o;
}

// Four vehicles give 4 * 4 / 2 + 4 = 12, while the outermost markers lie at x = 7 and -7. Counting
// at least one lane keeps a board under the coin grid when there are no vehicles.
double boardHalfX(const GlideSettings& s) {
    return std::max(s.vehicles, 1) * kLane / 2.0 + 4.0;
}
// Leaves 4 beyond the end markers: 40 markers give 33.25 with the ends at 29.25 and -29.25. A
// vehicle starts 2 behind its first marker, so it still stands on the board.
double boardHalfZ(const GlideSettings& s) {
    return (s.markers - 1) * kDz / 2.0 + 4.0;
}

// Borrowed pointers to components in the engine; they may be used only while that engine lives.
struct Scene {
    Pointer* pointer = nullptr;
    std::vector<Glider*> gliders;
};

Scene build(const GlideSettings& s, Tally& tally, std::vector<std::int64_t>& intervals) {
    Scene scene;
    const double halfX = boardHalfX(s), halfZ = boardHalfZ(s);
    Physics::ignoreLayerCollision(kTriggerLayer, kBoardLayer);
    Physics::ignoreLayerCollision(kTriggerLayer, kTriggerLayer);

    auto& board = GameObject::create("Board");
    board.layer = kBoardLayer;
    board.transform().setPosition({0.0f, -0.5f, 0.0f});
    const glm::vec3 boardSize(static_cast<float>(halfX * 2), 1.0f, static_cast<float>(halfZ * 2));
    board.addComponent<BoxCollider>().size = boardSize;
    meshObject(board, MeshFactory::box(boardSize), {0.35f, 0.6f, 0.35f, 1.0f});

    // Above the board, tilted a little, framing it in the portrait viewport.
    auto& cameraObject = GameObject::create("Camera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.fieldOfView = kFieldOfViewDegrees;
    camera.nearClipPlane = kNearClip;
    camera.setPixelRect(
        {0.0f, 0.0f, static_cast<float>(kViewportWidth), static_cast<float>(kViewportHeight)});
    const double tanHalf = std::tan(kFieldOfViewDegrees / 2.0 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(kViewportWidth) / kViewportHeight;
    // The height at which the board's half length fits the vertical half angle and its half width
    // the narrower horizontal one, plus a tenth. With the default settings the length decides:
    // 33.25 / 0.700 = 47.5 against 12 / 0.394 = 30.5, so the height is about 52.2.
    const double height = 1.1 * std::max(halfZ / tanHalf, halfX / (tanHalf * aspect));
    // Also the length of the pointer ray, so it must reach beyond the board from the camera.
    camera.farClipPlane = static_cast<float>(height * 4.0);
    cameraObject.transform().setPosition(
        {0.0f, static_cast<float>(height), static_cast<float>(height * 0.2)});
    cameraObject.transform().lookAt(glm::vec3(0.0f));

    auto& main = GameObject::create("Main");
    scene.pointer = &main.addComponent<Pointer>();
    scene.pointer->tally = &tally;
    scene.pointer->camera = &camera;
    scene.pointer->boardHalf = glm::vec2(static_cast<float>(halfX), static_cast<float>(halfZ));
    scene.pointer->castRay = s.ray;
    scene.pointer->intervals = &intervals;

    const MeshPtr vehicleMesh = MeshFactory::box({0.8f, 0.5f, 1.6f});
    const MeshPtr spotMesh = MeshFactory::box({1.4f, 0.02f, 1.4f});
    const MeshPtr coinMesh = MeshFactory::cylinder(0.4f, 0.1f, 16, kCoinGold);

    std::vector<std::vector<glm::vec3>> routes;
    for (int i = 0; i < s.vehicles; ++i) {
        routes.push_back(GlideScene::route(s, i));
        const glm::vec4 color =
            hsv(static_cast<float>(i) / static_cast<float>(std::max(s.vehicles, 1)), 0.8f, 0.9f);

        auto& vehicle = GameObject::create("Vehicle" + std::to_string(i));
        vehicle.layer = kVehicleLayer;
        vehicle.transform().setPosition(GlideScene::start(s, i));
        // Kinematic, so that the Glider alone decides the position and neither gravity nor
        // contacts push the vehicle off its route.
        vehicle.addComponent<Rigidbody>().setIsKinematic(true);
        vehicle.addComponent<BoxCollider>().size = {0.8f, 0.5f, 1.6f};
        meshObject(vehicle, vehicleMesh, color);
        auto& glider = vehicle.addComponent<Glider>();
        glider.markers = routes.back();
        glider.writeTransform = s.glide != 2;
        // With glide 0 the rule is never stepped and its counters stay 0, which is what replayRule
        // returns for that setting.
        glider.setEnabled(s.glide != 0);
        scene.gliders.push_back(&glider);

        auto& sensorObject = GameObject::create("Sensor");
        sensorObject.layer = kTriggerLayer;
        sensorObject.transform().setParent(&vehicle.transform(), false);
        auto& sensorVolume = sensorObject.addComponent<BoxCollider>();
        // Larger than the body by 0.1 on each side in x and z, so it meets another vehicle
        // slightly before the bodies touch.
        sensorVolume.size = {1.0f, 0.6f, 1.8f};
        sensorVolume.isTrigger = true;
        auto& sensor = sensorObject.addComponent<Sensor>();
        sensor.tally = &tally;
        sensor.vehicle = &vehicle;

        // Its parking spot, on the route's last marker.
        const glm::vec3 last = routes.back().back();
        auto& spotObject = GameObject::create("Spot" + std::to_string(i));
        spotObject.layer = kTriggerLayer;
        spotObject.transform().setPosition({last.x, 0.5f, last.z});
        auto& spotVolume = spotObject.addComponent<BoxCollider>();
        spotVolume.size = {1.4f, 1.0f, 1.4f};
        spotVolume.isTrigger = true;
        auto& spot = spotObject.addComponent<Spot>();
        spot.tally = &tally;
        spot.vehicle = &vehicle;
        auto& mark = GameObject::create("Mark");
        mark.transform().setParent(&spotObject.transform(), false);
        // The spot's centre is at 0.5, so the mark's is at 0.01; being 0.02 thick, it lies right
        // on the board.
        mark.transform().setLocalPosition({0.0f, -0.49f, 0.0f});
        meshObject(mark, spotMesh, color);
    }

    // Coins: round robin over the routes, each halfway between two markers so that the vehicle
    // drives through it; on a 5-wide grid when there are no vehicles.
    for (int c = 0; c < s.coins; ++c) {
        glm::vec3 pos;
        if (s.vehicles > 0) {
            const int r = c % s.vehicles;
            const int k = c / s.vehicles;
            // The number of coins on route r, rounded up so that the first routes take the
            // remainder: 6 coins on 4 vehicles give 2, 2, 1 and 1.
            const int onRoute = (s.coins - r + s.vehicles - 1) / s.vehicles;
            // Spreads a route's coins evenly over its gaps. With 20 coins, 4 vehicles and 40
            // markers, coin 6 has r = 2, k = 1 and onRoute = 5, so j = 1.5 * 39 / 5, cut to 11:
            // between markers 11 and 12.
            int j = static_cast<int>((k + 0.5) * (s.markers - 1) / onRoute);
            // j + 1 must be a marker as well, so a route needs at least two markers here.
            j = std::clamp(j, 0, s.markers - 2);
            pos = (routes[r][j] + routes[r][j + 1]) / 2.0f;
        } else {
            const int column = c % 5, row = c / 5;
            pos =
                glm::vec3(static_cast<float>((column - 2) * 3.0), 0.0f, static_cast<float>((row - 2) * 3.0));
        }
        auto& coinObject = GameObject::create("Coin" + std::to_string(c));
        coinObject.layer = kTriggerLayer;
        coinObject.transform().setPosition({pos.x, 0.5f, pos.z});
        auto& volume = coinObject.addComponent<SphereCollider>();
        volume.radius = 0.5f;
        volume.isTrigger = true;
        meshObject(coinObject, coinMesh, MeshFactory::kWhite);
        coinObject.addComponent<Coin>().tally = &tally;
    }
    return scene;
}

std::int64_t micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

// Lanes are centred on x = 0 and markers on z = 0; even markers lie on the low x side. For vehicle
// 0 of 4 with 40 markers the lane is at -6, and the route begins (-7, 0, -29.25), (-5, 0, -27.75).
std::vector<glm::vec3> GlideScene::route(const GlideSettings& s, int i) {
    const double laneX = (i - (s.vehicles - 1) / 2.0) * kLane;
    const double z0 = -(s.markers - 1) * kDz / 2.0;
    std::vector<glm::vec3> points;
    for (int j = 0; j < s.markers; ++j) {
        const double side = j % 2 == 1 ? kAmp : -kAmp;
        points.emplace_back(static_cast<float>(laneX + side), 0.0f, static_cast<float>(z0 + j * kDz));
    }
    return points;
}

glm::vec3 GlideScene::start(const GlideSettings& s, int i) {
    const glm::vec3 first = route(s, i).front();
    // Adding the amplitude to the first marker, which is on the low side, gives the lane's centre:
    // (-6, 0.3, -31.25) for vehicle 0 of the default settings.
    return {static_cast<float>(first.x + kAmp), kVehicleY, static_cast<float>(first.z - 2.0)};
}

GlidePlay GlideScene::play(const GlideSettings& s) {
    GlidePlay out;
    Tally tally;
    std::vector<std::int64_t> intervals(static_cast<std::size_t>(std::max(s.frames - 1, 0)));
    // Declared after the tally and the intervals, which its components point to, so that it is
    // destroyed before them.
    Engine engine;
    const auto buildStart = std::chrono::steady_clock::now();
    Scene scene;
    {
        Engine::BuildScope scope(engine);
        scene = build(s, tally, intervals);
    }
    // Taken after the build scope has closed, so whatever closing it costs is part of the build
    // time.
    out.buildMicros = micros(std::chrono::steady_clock::now() - buildStart);

    // 20000 frames give 2000 warm frames. Below 120 frames the cap of one half takes over: 100
    // frames give 50, so that some frames are left to count.
    const int warm = std::min(std::max(kWarmFrames, s.frames / kWarmFraction), s.frames / 2);
    long long newBefore = 0, mallocBefore = 0;
    for (int f = 0; f < s.frames; ++f) {
        // The snapshot comes before this frame's tick, so the difference covers exactly s.frames -
        // warm ticks.
        if (f == warm) {
            newBefore = AllocationCount::byNew();
            mallocBefore = AllocationCount::byMalloc();
        }
        engine.tick(kFrameSeconds);
    }
    out.steadyByNew = AllocationCount::byNew() - newBefore;
    out.steadyByMalloc = AllocationCount::byMalloc() - mallocBefore;
    out.steadyFrames = s.frames - warm;

    const Pointer& p = *scene.pointer;
    out.firstFrameEpochNanos = p.firstEpochNanos;
    out.loopMicros = (p.lastNanos - p.firstNanos) / 1000;
    if (!intervals.empty()) {
        out.microsPerFrame = static_cast<double>(p.lastNanos - p.firstNanos) / 1000.0 / intervals.size();
        // Sorting loses the frame order, which the figures below don't need. With 19999 intervals
        // the median is at index 9999 and the 99th percentile at 19799.
        std::sort(intervals.begin(), intervals.end());
        const std::size_t n = intervals.size();
        out.p50Micros = intervals[n / 2] / 1000;
        out.p99Micros = intervals[std::min(n - 1, static_cast<std::size_t>(n * 0.99))] / 1000;
        out.maxMicros = intervals[n - 1] / 1000;
    }

    GlideCounts& c = out.counts;
    c.frames = p.frame;
    c.physicsSteps = engine.system<PhysicsWorld>().stepCount();
    c.pickups = tally.pickups;
    c.arrivals = tally.arrivals;
    c.wrongSpot = tally.wrongSpot;
    c.departures = tally.departures;
    c.crashes = tally.crashes;
    for (const Glider* g : scene.gliders) {
        c.laps += g->rule.laps;
        c.markersPassed += g->rule.markersPassed;
        c.spotVisits += g->rule.spotVisits;
    }
    c.rayCasts = tally.rayCasts;
    c.rayHits = tally.rayHits;
    c.rayHitVehicles = tally.rayHitVehicles;
    c.rayHitAreas = tally.rayHitAreas;
    c.objects = static_cast<long>(engine.objectCount());
    return out;
}

// Fills only laps, markersPassed and spotVisits; the other counts stay 0, so compare those three
// and not the whole struct. The steps should be the physicsSteps of the play it is compared with.
GlideCounts GlideScene::replayRule(const GlideSettings& s, long long steps) {
    GlideCounts c;
    if (s.glide == 0) return c;
    for (int i = 0; i < s.vehicles; ++i) {
        const std::vector<glm::vec3> markers = route(s, i);
        GlideRule rule;
        rule.markers = &markers;
        glm::vec3 pos = start(s, i);
        for (long long k = 0; k < steps; ++k) rule.step(pos, 0.02f);
        c.laps += rule.laps;
        c.markersPassed += rule.markersPassed;
        c.spotVisits += rule.spotVisits;
    }
    return c;
}
