#include "gameplay/BoardHint.h"

#include "gameplay/VehicleParts.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/storage/Prefs.h"
#include "rewards/gameHander.h"

namespace {
// One event reported twice in a frame (both cars of a crash, a car's two contact volumes) is one mark
// when the two places are this close, in metres.
constexpr float kSamePlaceMetres = 4.0f;
// A car that stops this close to where sand ended its line stops because of it: that mark says why.
constexpr float kCauseMetres = 8.0f;
// A vehicle counts as at the end of its route this far beyond its follower's own radius (rounding).
constexpr float kRouteEndSlackMetres = 0.05f;

bool isTeaching(BoardMarkKind kind) {
    return kind == BoardMarkKind::TeachSand || kind == BoardMarkKind::TeachCrossing;
}

float horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Stopped where its route ends (not sent home by a new route, not thrown by a crash or a hurdle).
bool atEndOfRoute(const VehicleParts& parts) {
    const pathfollowScript& follower = *parts.follower;
    const auto& route = follower.pointsToFollow2;
    if (route.empty() || follower.CurrentNode != static_cast<int>(route.size()) - 1) return false;
    if (!route.back()) return false;
    return horizontal(parts.object.transform().position(), route.back()->transform().position()) <=
           follower.nextNodeDiffr + kRouteEndSlackMetres;
}
}  // namespace

BoardHint* BoardHint::Instance() {
    return sceneInstance<BoardHint>(true);
}

void BoardHint::start() {
    // Made shown, so that they woke with the level: hidden before the first frame is drawn.
    for (auto& mark : marks) {
        if (mark) mark->hide();
    }
    // The counted vehicles only: a helping one is never counted, wherever it stops.
    if (levelManagers* manager = levelManagers::Instance()) {
        watched_.reserve(manager->Planes.size());
        for (auto& v : manager->Planes) watched_.push_back({v, false});
    }
    for (auto* spot : findObjectsOfType<endPointHolder>()) spots_.emplace_back(spot);
}

void BoardHint::update() {
    // A won level has nothing left to tell, and its result screen comes over the board.
    if (gameHander* flow = gameHander::Instance(); flow && flow->gameComplete) {
        for (auto& mark : marks) {
            if (mark && mark->showing()) mark->hide();
        }
        return;
    }
    // A lesson stays until the player's next touch, as the level's tutorial does.
    if (Input::buttonDown("Fire1")) {
        for (auto& mark : marks) {
            if (mark && mark->showing() && isTeaching(mark->kind())) mark->hide();
        }
    }
    teachWhatIsNew();
    watchForStops();
}

void BoardHint::teachWhatIsNew() {
    if (teachingDone_) return;
    gameHander* flow = gameHander::Instance();
    // Not under the title view: taught when the level can be played.
    if (!flow || !flow->GameStart || flow->gameComplete) return;
    teachingDone_ = true;
    const std::pair<const std::optional<glm::vec3>&, std::pair<BoardMarkKind, std::string_view>> lessons[] = {
        {sandToTeach, {BoardMarkKind::TeachSand, kTaughtSandKey}},
        {crossingToTeach, {BoardMarkKind::TeachCrossing, kTaughtCrossingKey}},
    };
    // One lesson a level: two boards at once cover each other and the board's spots; the other is taught
    // the next time a level has it.
    for (const auto& [where, lesson] : lessons) {
        if (!where || Prefs::getInt(lesson.second) != 0) continue;
        show(lesson.first, *where);
        Prefs::setInt(lesson.second, 1);
        break;
    }
}

void BoardHint::watchForStops() {
    for (Watched& w : watched_) {
        if (!w.vehicle) continue;
        // Every frame for every vehicle: only its follower is looked up until it stops.
        const auto* follower = w.vehicle->getComponent<pathfollowScript>();
        if (!follower) continue;
        const bool driving = follower->moving && !follower->pointsToFollow2.empty();
        const bool stopped = w.driving && !driving;
        w.driving = driving;
        if (!stopped) continue;
        VehicleParts parts(*w.vehicle);
        if (parts.controller && parts.controller->Arrived) continue;
        // Thrown by a crash or a hurdle: that mark says it.
        if (parts.body && !parts.body->isKinematic()) continue;
        if (!atEndOfRoute(parts)) continue;
        const glm::vec3 at = w.vehicle->transform().position();
        const endPointHolder* spot = spotUnder(*w.vehicle);
        if (spot && spot->endpointcolor != colourOf(*w.vehicle)) {
            show(BoardMarkKind::WrongSpot, spot->transform().position(), towards(*w.vehicle));
        } else if (!toldWhyNear(at)) {
            show(BoardMarkKind::StoppedShort, at, towards(*w.vehicle));
        }
    }
}

bool BoardHint::toldWhyNear(const glm::vec3& at) const {
    const BoardMark* sand = shown(BoardMarkKind::Sand);
    return sand && horizontal(sand->where(), at) <= kCauseMetres;
}

void BoardHint::sandEndedLine(const glm::vec3& at) {
    show(BoardMarkKind::Sand, at);
}

void BoardHint::lineEndedOnSpot(const GameObject& vehicle, const endPointHolder& spot) {
    if (spot.endpointcolor == colourOf(vehicle)) return;
    // A helping vehicle has no spot of its own to be sent to.
    levelManagers* manager = levelManagers::Instance();
    if (!manager) return;
    bool counted = false;
    for (auto& v : manager->Planes) counted = counted || v.get() == &vehicle;
    if (counted) show(BoardMarkKind::WrongSpot, spot.transform().position(), towards(vehicle));
}

void BoardHint::crashed(const glm::vec3& at) {
    show(BoardMarkKind::Crash, at);
}

void BoardHint::hitHurdle(const GameObject& vehicle) {
    show(BoardMarkKind::Hurdle, vehicle.transform().position());
}

const BoardMark* BoardHint::shown(BoardMarkKind kind) const {
    for (auto& mark : marks) {
        if (mark && mark->showing() && mark->kind() == kind) return mark.get();
    }
    return nullptr;
}

void BoardHint::show(BoardMarkKind kind, const glm::vec3& at, std::string_view advice) {
    const Message& message = messages[static_cast<std::size_t>(kind)];
    const double now = Time::time();
    BoardMark* again = nullptr;   // the same thing at the same place: told afresh
    BoardMark* hidden = nullptr;  // else a mark not in use
    BoardMark* oldest = nullptr;  // else the event mark that has shown longest (a lesson stays)
    for (auto& mark : marks) {
        if (!mark) continue;
        if (!mark->showing()) {
            if (!hidden) hidden = mark.get();
            continue;
        }
        if (mark->kind() == kind && horizontal(mark->where(), at) <= kSamePlaceMetres) {
            // The same event told twice in one frame: the mark already says it.
            if (mark->shownAt() == now) return;
            if (!again) again = mark.get();
        }
        if (!isTeaching(mark->kind()) && (!oldest || mark->shownAt() < oldest->shownAt()))
            oldest = mark.get();
    }
    BoardMark* chosen = again ? again : hidden ? hidden : oldest;
    if (!chosen) return;
    const std::string_view said = advice.empty() ? std::string_view(message.advice) : advice;
    chosen->show(kind, message.headline, said, at, message.seconds, message.colour);
    Trace::event("board.mark", {{"kind", nameOf(kind)},
                                {"headline", std::string_view(message.headline)},
                                {"advice", said},
                                {"position", at}});
}

const endPointHolder* BoardHint::spotUnder(const GameObject& vehicle) const {
    // Touching, as the spot's own trigger would see it: the vehicle's volume over the spot's area.
    auto* volume = vehicle.getComponent<MeshCollider>();
    const glm::vec3 at = vehicle.transform().position();
    const Bounds mine = volume ? volume->bounds() : Bounds{at, glm::vec3(0.0f)};
    for (auto& spot : spots_) {
        if (!spot) continue;
        auto* area = spot->getComponent<BoxCollider>();
        if (!area) continue;
        const Bounds b = area->bounds();
        if (mine.min().x <= b.max().x && mine.max().x >= b.min().x && mine.min().z <= b.max().z &&
            mine.max().z >= b.min().z)
            return spot.get();
    }
    return nullptr;
}

planecolors BoardHint::colourOf(const GameObject& vehicle) const {
    auto* controller = vehicle.getComponent<planeController>();
    return controller ? controller->planecolor : planecolors::blue;
}

std::string_view BoardHint::towards(const GameObject& vehicle) const {
    const auto index = static_cast<std::size_t>(colourOf(vehicle));
    return index < towardsSpot.size() ? std::string_view(towardsSpot[index]) : std::string_view();
}
