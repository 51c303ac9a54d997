#include "gameplay/pathcreator.h"

#include <limits>
#include <optional>

#include "gameplay/BoardHint.h"
#include "gameplay/GlyphMark.h"
#include "gameplay/Tags.h"
#include "gameplay/VehicleParts.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/RunContext.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "rewards/gameHander.h"
#include "shell/GDK_MainMenu.h"
#include "state/GameManager.h"

namespace {
// What the finger points at: the first object on the main camera's ray through the pointer. Every
// vehicle asks in the same frame, and nothing a ray can hit moves in between (vehicles, markers and
// trails are not hit), so the frame's first answer serves them all.
struct PointerRay {
    int frame = -1;
    glm::vec2 pointer{0.0f};
    std::optional<RaycastHit> hit;
};

std::optional<RaycastHit> pointerHit() {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    PointerRay& last = RunContext::current().get<PointerRay>();
    const glm::vec2 pointer = Input::pointerPosition();
    if (last.frame != Time::frameCount() || last.pointer != pointer) {
        last.frame = Time::frameCount();
        last.pointer = pointer;
        last.hit = Physics::raycast(cam->screenPointToRay(pointer));
    }
    return last.hit;
}

// Markers and the trail look up at this point, as the board's art expects.
constexpr glm::vec3 kMarkerFacePoint{0.0f, 1.0f, 0.0f};
// The trail's child that faces that point as the finger moves.
constexpr int kTrailFacingChild = 1;
}  // namespace

void pathcreator::awake() {
    linerenderer = getComponentInChildren<LineRenderer>(true);
    if (auto* box = getComponent<BoxCollider>()) box->isTrigger = enabled();
}

void pathcreator::start() {
    // Shown until the timed destroy of a new one would have ended it, through that frame's drawing.
    trails_.prepare(trailTemplate(), kTrailsMadeAhead, CopyPool::Hide::AfterItsLastFrame);
    if (!cube.valid()) return;
    spareMarkers_.reserve(kMarkersMadeAhead);
    pointsOnLine_.reserve(kMarkersMadeAhead);
    if (linerenderer) linerenderer->reservePositions(kMarkersMadeAhead);
    if (auto* follower = getComponent<pathfollowScript>()) follower->reserve(kMarkersMadeAhead);
    const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
    while (static_cast<int>(spareMarkers_.size()) < kMarkersMadeAhead) {
        GameObject& marker = instantiate(cube, transform().position(), level);
        marker.setActive(false);
        spareMarkers_.push_back(&marker);
    }
}

void pathcreator::update() {
    gameHander* flow = gameHander::Instance();
    if (!flow || !flow->GameStart || flow->gameComplete || GameManager::Instance().ResultPending) return;

    const bool pressed = Input::buttonDown("Fire1");
    const bool held = Input::button("Fire1");
    if (pressed) {
        auto hit = pointerHit();
        if (hit && startPoint && hit->gameObject == startPoint.get()) beginRoute();
    }

    // The frame of the press draws even when the finger is up again by its end (a quick click, a slow
    // frame): a tap on the start point places its one marker there, and its release below sets off.
    if (held || pressed) {
        // One ray serves every test of this frame: the pointer and the board do not move in between.
        auto hit = pointerHit();
        if (!hit) return;
        GameObject* target = hit->gameObject;
        bool ownStart = startPoint && target == startPoint.get();
        if (target->compareTag(Tags::StartPoint) && !ownStart && canDraw_) {
            canDraw_ = false;
            Trace::event("route.ended", {{"vehicle", gameObject().name}, {"why", "hand-over"}});
        }
        if (ownStart) restartAtStartPoint();
        if (canDraw_) {
            bool onSpot = target->compareTag(Tags::endpoints);
            // The point where the finger reaches a spot always joins the route: without it the route
            // can end up to `difference` short of the spot, and the car then stops before it.
            float distance = DistanceToLastPoint(hit->point);
            if (distance > difference || (onSpot && distance > 0.0f)) addMarker(hit->point);
            if (onSpot || target->compareTag(Tags::sand)) {
                canDraw_ = false;
                Trace::event("route.ended",
                             {{"vehicle", gameObject().name}, {"why", onSpot ? "spot" : "sand"}});
                tellWhyTheLineEnded(*target, onSpot, hit->point);
                startRun();
            }
        }
    }
    if (!held && Input::buttonUp("Fire1") && canDraw_) {
        canDraw_ = false;
        Trace::event("route.ended", {{"vehicle", gameObject().name}, {"why", "release"}});
        startRun();
        VehicleParts(gameObject()).setKinematic(true);
        flow->DrawLineSoundDelete();
    }
}

float pathcreator::DistanceToLastPoint(const glm::vec3& point) const {
    if (pointsOnLine_.empty()) return std::numeric_limits<float>::infinity();
    float y = transform().position().y;
    glm::vec3 last = pointsOnLine_.back();
    return glm::distance(glm::vec3(last.x, y, last.z), glm::vec3(point.x, y, point.z));
}

void pathcreator::deleteAll() {
    auto* follower = getComponent<pathfollowScript>();
    if (!follower) return;
    // Hidden and kept for the next route: drawing one makes no objects once the longest route was drawn.
    for (auto& marker : follower->pointsToFollow2) {
        if (!marker || marker->isDestroyed() || !marker->activeSelf()) continue;  // kept already
        marker->setActive(false);
        spareMarkers_.push_back(marker);
    }
}

GameObject& pathcreator::takeMarker(const glm::vec3& at) {
    const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
    while (!spareMarkers_.empty()) {
        Ref<GameObject> spare = spareMarkers_.back();
        spareMarkers_.pop_back();
        if (!spare || spare->isDestroyed()) continue;
        spare->transform().setPositionAndRotation(at, level);
        spare->setActive(true);
        return *spare;
    }
    return instantiate(cube, at, level);
}

void pathcreator::eraseRoute() {
    deleteAll();
    if (auto* follower = getComponent<pathfollowScript>()) follower->eraseRoute();
    pointsOnLine_.clear();
}

void pathcreator::beginRoute() {
    if (GDK_MainMenu* menu = GDK_MainMenu::Instance(); menu && menu->promo) menu->promo->setActive(false);
    if (levelManagers* manager = levelManagers::Instance()) manager->ResetAllPlanesPositions();
    if (trailTemplate().valid()) TrailParticle = trails_.showForSeconds(kTrailSeconds);
    if (gameHander* flow = gameHander::Instance()) flow->DrawLineSoundCreate();

    VehicleParts parts(gameObject());
    eraseRoute();
    if (parts.controller) {
        parts.controller->resetHurdles();
        parts.controller->resetCoins();
    }
    // Kinematic before the move home; the heading is the route's own, not the start point's.
    parts.setKinematic(true);
    parts.goToStartPoint(VehicleParts::Heading::Keep);
    canDraw_ = true;
    transform().setEulerAngles({0.0f, rotationAmount, 0.0f});
    Trace::event("route.begun", {{"vehicle", gameObject().name}});
}

void pathcreator::restartAtStartPoint() {
    // The body keeps its mode: a vehicle still thrown by a hurdle is taken back by its own reset.
    if (linerenderer) linerenderer->setEnabled(true);
    eraseRoute();
    VehicleParts(gameObject()).goToStartPoint(VehicleParts::Heading::StartPoint);
    canDraw_ = true;
}

void pathcreator::addMarker(const glm::vec3& hitPoint) {
    float height = PlaneonDraw ? PlaneonDraw->transform().position().y : transform().position().y;
    glm::vec3 at{hitPoint.x, height, hitPoint.z};
    GameObject& marker = takeMarker(at);
    if (TrailParticle) {
        TrailParticle->transform().setPosition(at);
        if (Transform* facing = TrailParticle->transform().child(kTrailFacingChild)) {
            facing->lookAt(kMarkerFacePoint);
        }
    }
    if (auto* follower = getComponent<pathfollowScript>()) follower->addMarker(marker);
    marker.transform().lookAt(kMarkerFacePoint);
    // A marker used before carries its shape as it lay then: level again over the marker's new place.
    if (auto* mark = marker.getComponentInChildren<GlyphMark>(true)) mark->layLevel();
    pointsOnLine_.push_back(marker.transform().position());
    Trace::event("route.marker", {{"vehicle", gameObject().name},
                                  {"marker", std::int64_t(pointsOnLine_.size())},
                                  {"position", marker.transform().position()}});
    if (linerenderer) {
        linerenderer->setPositionCount(static_cast<int>(pointsOnLine_.size()));
        linerenderer->setPositions(pointsOnLine_);
    }
}

void pathcreator::tellWhyTheLineEnded(const GameObject& target, bool onSpot, const glm::vec3& at) const {
    BoardHint* hint = BoardHint::Instance();
    if (!hint) return;
    if (!onSpot) {
        hint->sandEndedLine(at);
    } else if (auto* spot = target.getComponent<endPointHolder>()) {
        hint->lineEndedOnSpot(gameObject(), *spot);
    }
}

void pathcreator::startRun() {
    if (auto* follower = getComponent<pathfollowScript>()) follower->drive();
    startAllPlanesToogather();
}

void pathcreator::startAllPlanesToogather() {
    levelManagers* manager = levelManagers::Instance();
    if (!manager) return;
    manager->planesArrived = 0;
    // Everyone starts from home, so no one stands on a spot: the arrival flags agree with the zeroed
    // count and the exits that the move home causes take nothing more off it.
    for (auto& v : manager->Planes) {
        if (v) VehicleParts(*v).setOff();
    }
    for (auto& v : manager->HelpingCars) {
        if (v) VehicleParts(*v).setOff();
    }
}

void pathcreator::ResetMeNew() {
    if (gameHander* flow = gameHander::Instance()) flow->callbackkeys();
    eraseRoute();
    if (linerenderer) linerenderer->setEnabled(false);
    // Under the game's control again before it moves home.
    VehicleParts parts(gameObject());
    parts.takeBackFromPhysics();
    parts.goToStartPoint(VehicleParts::Heading::StartPoint);
    canDraw_ = false;
    Trace::event("vehicle.home", {{"vehicle", gameObject().name}});
}

const Template& pathcreator::trailTemplate() const {
    static const Template kNone;
    levelManagers* manager = levelManagers::Instance();
    if (!manager) return kNone;
    auto* controller = getComponent<planeController>();
    planecolors colour = controller ? controller->planecolor : planecolors::yellow;
    switch (colour) {
        case planecolors::red:
            return manager->TouchPArticleTrailRed;
        case planecolors::blue:
            return manager->TouchPArticleTrailBlue;
        case planecolors::green:
            return manager->TouchPArticleTrailGreen;
        case planecolors::yellow:
            return manager->TouchPArticleTrailYellow;
    }
    // Not one of the four: the yellow trail, unless the vehicle already has one.
    return TrailParticle ? kNone : manager->TouchPArticleTrailYellow;
}
