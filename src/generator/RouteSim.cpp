/*
 * Forecasts how a set of drawn strokes plays out on a level, without running the game. A stroke is
 * first replayed as finger points and thinned into spaced markers, or ends in the fault that cut
 * it. The vehicles then glide from marker to marker in fixed time steps, all moved before their
 * oriented boxes are tested against one another and the hurdles. The first fault found ends the
 * run and becomes the verdict; if none comes up, the routed vehicles that count must rest on a
 * spot of their own colour.
 */
#include "generator/RouteSim.h"

#include <algorithm>
#include <cmath>

namespace {

using V = glm::dvec2;

V flat(const glm::vec3& p) {
    return {p.x, p.z};
}

// Heading in degrees about y as a forward vector in (x, z): 0 faces +z, 90 faces +x.
V forwardOf(float degrees) {
    // Adding 720 keeps fmod from going negative for headings down to -720: -90 becomes 630, then
    // 270, and gives (-1, 0). Quarter turns skip sin and cos, which would leave a tiny stray
    // component instead of an exact 0.
    const double d = std::fmod(static_cast<double>(degrees) + 720.0, 360.0);
    if (d == 0.0) return {0.0, 1.0};
    if (d == 90.0) return {1.0, 0.0};
    if (d == 180.0) return {0.0, -1.0};
    if (d == 270.0) return {-1.0, 0.0};
    const double r = glm::radians(d);
    return {std::sin(r), std::cos(r)};
}

// Facing +z (0, 1) this gives +x (1, 0); facing +x it gives -z. A unit vector stays a unit vector.
V rightOf(V forward) {
    return {forward.y, -forward.x};
}

// An oriented rectangle in world (x, z).
struct Rect {
    V centre, forward, half;  // half.x across (right), half.y along forward
};

// The box is given in the owner's own frame and need not be centred on it, so its middle is turned
// with the heading and added to the position. The margin goes on all four sides, so the full width
// and length grow by twice its value.
Rect placed(const RouteSim::Box& box, V at, V forward, double margin) {
    const V mid{(box.lo.x + box.hi.x) * 0.5, (box.lo.y + box.hi.y) * 0.5};
    const V half{(box.hi.x - box.lo.x) * 0.5 + margin, (box.hi.y - box.lo.y) * 0.5 + margin};
    return {at + rightOf(forward) * mid.x + forward * mid.y, forward, half};
}

Rect centred(V at, float headingDegrees, V half) {
    return {at, forwardOf(headingDegrees), half};
}

// Compares the distance between centres along the axis with the sum of both rectangles'
// half-extents on it. The test is strict, so rectangles that just touch count as overlapping.
bool separatedOn(const Rect& a, const Rect& b, V axis) {
    auto reach = [&](const Rect& r) {
        return std::abs(glm::dot(rightOf(r.forward), axis)) * r.half.x +
               std::abs(glm::dot(r.forward, axis)) * r.half.y;
    };
    return std::abs(glm::dot(b.centre - a.centre, axis)) > reach(a) + reach(b);
}

// Separating axis test: two rectangles are apart exactly when a gap shows along one of their edge
// directions, so these four axes are enough.
bool overlap(const Rect& a, const Rect& b) {
    for (V axis : {a.forward, rightOf(a.forward), b.forward, rightOf(b.forward)}) {
        if (separatedOn(a, b, axis)) return false;
    }
    return true;
}

bool inside(const Rect& r, V p) {
    const V d = p - r.centre;
    return std::abs(glm::dot(d, rightOf(r.forward))) <= r.half.x &&
           std::abs(glm::dot(d, r.forward)) <= r.half.y;
}

// The nearest point of the rectangle, found in its own axes; half must not be negative, as
// std::clamp needs its low bound no higher than its high one.
V clampInto(const Rect& r, V p) {
    const V d = p - r.centre, right = rightOf(r.forward);
    const double x = std::clamp(glm::dot(d, right), -r.half.x, r.half.x);
    const double y = std::clamp(glm::dot(d, r.forward), -r.half.y, r.half.y);
    return r.centre + right * x + r.forward * y;
}

// The boxes the finger meets, from LevelBuilder's sizes.
constexpr double kPadHalfX = 1.6, kPadHalfZ = 2.1;
constexpr double kSpotHalfX = 1.3, kSpotHalfZ = 1.6;
// The camera looks at the board from its -z side and down at 62 degrees: the top of a spot's volume
// (1 m) hides up to 0.53 m of ground beyond its +z side.
constexpr double kSpotShadow = 0.55;
// How far the finger keeps from what would cut its drawing.
constexpr double kFingerMargin = 0.8;
constexpr double kMarkerSpacing = 3.0;  // pathcreator's `difference`

// A negative margin shrinks the spot, which run() uses for its parking test.
Rect spotRect(const SpotSpec& s, double margin) {
    Rect r = centred(flat(s.position), s.heading, {kSpotHalfX + margin, kSpotHalfZ + margin});
    return r;
}

// A spot's region as the finger finds it: its volume and the ground its top hides.
bool onSpot(const SpotSpec& s, V p, double margin) {
    Rect r = spotRect(s, margin);
    if (inside(r, p)) return true;
    // Moving the point back by the shadow is the same as moving the region towards +z, whatever
    // the spot's heading. With a spot at the origin, heading 0 and no margin, z = 2.0 lies outside
    // the 1.6 half length, but 2.0 - 0.55 = 1.45 is on it.
    return inside(r, p - V(0.0, kSpotShadow));
}

Rect padRect(const VehicleSpec& v, double margin) {
    return centred(flat(v.start), v.startHeading, {kPadHalfX + margin, kPadHalfZ + margin});
}

// One index covers both lists, vehicles first: with 3 vehicles and 2 helpers, 3 is the first
// helper and 5 gives null. The pointer reaches into the level, so it lasts only as long as the
// level's lists are left alone.
const VehicleSpec* vehicleAt(const LevelSpec& level, int index) {
    if (index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (i < level.vehicles.size()) return &level.vehicles[i];
    if (i - level.vehicles.size() < level.helpers.size()) return &level.helpers[i - level.vehicles.size()];
    return nullptr;
}

// The turn a vehicle may make in one physics step: 40 degrees a second times 1.4, so 1.12 degrees;
// its sine and cosine from their series, the same on every machine.
constexpr double kTurnRadians = 1.12 * 3.14159265358979323846 / 180.0;
constexpr double kTurnSin = kTurnRadians - kTurnRadians * kTurnRadians * kTurnRadians / 6.0 +
                            kTurnRadians * kTurnRadians * kTurnRadians * kTurnRadians * kTurnRadians / 120.0;
constexpr double kTurnCos = 1.0 - kTurnRadians * kTurnRadians / 2.0 +
                            kTurnRadians * kTurnRadians * kTurnRadians * kTurnRadians / 24.0;

// Expects a unit forward. Within one step's turn it snaps to the wanted direction, so it cannot
// swing past and back; otherwise it turns by the full step, to the side given by the sign of the
// cross product. A dead opposite direction gives 0 and takes the positive side: 180 degrees need
// 161 steps. Normalising again stops rounding from building up.
V turnTowards(V forward, V direction) {
    const double length = glm::length(direction);
    if (length <= 1e-5) return forward;
    const V want = direction / length;
    if (glm::dot(forward, want) >= kTurnCos) return want;
    const double side = forward.x * want.y - forward.y * want.x;
    const double s = side >= 0.0 ? kTurnSin : -kTurnSin;
    const V turned{forward.x * kTurnCos - forward.y * s, forward.x * s + forward.y * kTurnCos};
    return turned / glm::length(turned);
}

// A driver without markers never moves, but its box still stands in the way of the others. While
// moving is true, node is a valid index into markers.
struct Driver {
    V at, forward;
    std::vector<V> markers;
    std::size_t node = 0;
    bool moving = false;
    double reach = 1.0;
    RouteSim::Box box;
};

// Vehicles keep this much apart, and from hurdles, in the forecast.
constexpr double kVehicleMargin = 0.35;
constexpr double kHurdleMargin = 0.3;
// How much of a spot's volume the parked vehicle must cover.
constexpr double kParkedDepth = 0.3;

}  // namespace

RouteSim::Box RouteSim::vehicleBox(bool truck) {
    // The hulls of LevelBuilder (the box around the first model), a little rounded up.
    if (truck) return {{-1.2f, -3.1f}, {1.2f, 3.1f}};
    return {{-1.1f, -2.1f}, {1.1f, 2.1f}};
}

// A width of 3 gives a box from -1.55 to 1.55 across and 0.8 deep.
RouteSim::Box RouteSim::hurdleBox(float width) {
    return {{-0.5f * width - 0.05f, -0.4f}, {0.5f * width + 0.05f, 0.4f}};
}

RouteSim::Drawing RouteSim::draw(const LevelSpec& level, const RouteSpec& stroke) {
    Drawing out;
    // Set before the first check, so an unknown vehicle or an empty stroke comes back as Lifted
    // with no markers. For a helper, run() takes that as standing still.
    out.fault = Fault::Lifted;
    const VehicleSpec* own = vehicleAt(level, stroke.vehicle);
    if (!own || stroke.points.empty()) return out;
    const int counted = static_cast<int>(level.vehicles.size());
    const V half{level.boardSize.x * 0.5 - 0.3, level.boardSize.y * 0.5 - 0.3};

    // The finger's points, one a frame, as HeadlessLevel and the autoplayer move it (in float).
    std::vector<glm::vec3> finger;
    glm::vec3 last = stroke.points.front();
    last.y = 0.1f;
    finger.push_back(last);
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const glm::vec3 next = stroke.points[i];
        // Steps are at most 1 long: a stretch of 2.5 gets 3. The minimum of 1 keeps a repeated
        // point from dividing by zero.
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(last, next))));
        for (int s = 1; s <= steps; ++s) finger.push_back(glm::mix(last, next, float(s) / float(steps)));
        last = next;
    }

    const Rect ownPad = padRect(*own, 0.0);
    bool drawing = false;
    // Points no more than 3 from the last marker are dropped, so a straight line in steps of
    // exactly 1 leaves markers at 0, 4 and 8. The end of a stroke can be dropped in the same way.
    auto place = [&](V p) {
        if (out.markers.empty() || glm::distance(V(out.markers.back()), p) > kMarkerSpacing)
            out.markers.push_back(glm::vec2(p));
    };
    for (const glm::vec3& f : finger) {
        const V p = flat(f);
        // Each point on the own pad starts the route afresh, so the first marker is the last point
        // before the finger leaves, and coming back discards what was drawn. The continue also
        // skips the other checks while on the pad.
        if (inside(ownPad, p)) {
            out.markers.assign(1, glm::vec2(p));
            drawing = true;
            continue;
        }
        // Tested before the drawing check below, so another vehicle's pad ends the stroke even if
        // the finger has not yet touched its own. Helpers' pads count too.
        for (int i = 0; i < counted + static_cast<int>(level.helpers.size()); ++i) {
            if (i != stroke.vehicle && inside(padRect(*vehicleAt(level, i), kFingerMargin), p)) {
                out.fault = Fault::OtherPad;
                return out;
            }
        }
        if (!drawing) continue;
        for (const SpotSpec& s : level.spots) {
            // Only a counted vehicle has a goal: for a helper even a spot of its own colour cuts
            // the drawing. The goal is tested without the finger margin, while other spots already
            // cut from 0.8 away.
            if (stroke.vehicle < counted && s.colour == own->colour) {
                if (!onSpot(s, p, 0.0)) continue;
                // A point in the ground hidden behind the spot is pulled back to its edge, so the
                // route aims at the spot itself.
                place(clampInto(spotRect(s, 0.0), p));
                out.fault = Fault::None;
                return out;
            }
            if (onSpot(s, p, kFingerMargin)) {
                out.fault = Fault::WrongSpot;
                return out;
            }
        }
        for (const AreaSpec& a : level.sand) {
            if (inside(centred(flat(a.center), 0.0f, V(a.size) * 0.5 + kFingerMargin), p)) {
                out.fault = Fault::Sand;
                return out;
            }
        }
        if (std::abs(p.x) > half.x || std::abs(p.y) > half.y) {
            out.fault = Fault::OffBoard;
            return out;
        }
        place(p);
    }
    // The markers stay in the result, since a helper's route may end anywhere.
    out.fault = Fault::Lifted;
    return out;
}

// Works in three stages: draw the routes, drive them step by step, then check the parking. Routes
// are drawn in index order, not stroke order, so with several bad drawings the lowest index is
// reported.
RouteSim::Verdict RouteSim::run(const LevelSpec& level, const std::vector<RouteSpec>& strokes,
                                bool keepPaths) {
    Verdict verdict;
    const int counted = static_cast<int>(level.vehicles.size());
    const int all = counted + static_cast<int>(level.helpers.size());
    std::vector<Driver> drivers(static_cast<std::size_t>(all));
    for (int i = 0; i < all; ++i) {
        const VehicleSpec& v = *vehicleAt(level, i);
        Driver& d = drivers[static_cast<std::size_t>(i)];
        d.at = flat(v.start);
        d.forward = forwardOf(v.startHeading);
        d.reach = v.nextNodeDiffr;
        d.box = vehicleBox(v.truck);
    }
    // A vehicle's last stroke is its route.
    std::vector<const RouteSpec*> route(static_cast<std::size_t>(all), nullptr);
    for (const RouteSpec& s : strokes) {
        if (s.vehicle >= 0 && s.vehicle < all) route[static_cast<std::size_t>(s.vehicle)] = &s;
    }
    for (int i = 0; i < all; ++i) {
        if (!route[static_cast<std::size_t>(i)]) continue;
        Drawing drawn = draw(level, *route[static_cast<std::size_t>(i)]);
        // A helper's route ends where the finger lifts; a counted vehicle's must end on its spot.
        if (drawn.fault != Fault::None && !(i >= counted && drawn.fault == Fault::Lifted)) {
            verdict.fault = drawn.fault;
            verdict.vehicle = i;
            return verdict;
        }
        Driver& d = drivers[static_cast<std::size_t>(i)];
        for (glm::vec2 m : drawn.markers) d.markers.emplace_back(m.x, m.y);
        d.moving = !d.markers.empty();
    }

    std::vector<Rect> hurdles;
    std::vector<int> hurdleIndex;
    for (std::size_t h = 0; h < level.hurdles.size(); ++h) {
        const HurdleSpec& spec = level.hurdles[h];
        if (spec.kind == HurdleSpec::Kind::Placeable) continue;  // only reported, never in the way
        hurdles.push_back(placed(hurdleBox(spec.width), flat(spec.position), forwardOf(spec.heading), 0.0));
        // Skipped hurdles shift the positions in the list, so the index into level.hurdles is kept
        // for the verdict: if hurdle 0 is Placeable, entry 0 stands for hurdle 1.
        hurdleIndex.push_back(static_cast<int>(h));
    }
    if (keepPaths) verdict.paths.assign(static_cast<std::size_t>(all), {});

    const int longest = static_cast<int>(kLongestRunSeconds / kStepSeconds);
    // The share of the remaining gap closed in one step, so vehicles slow down as they near a
    // marker. With a step of 0.02 s it is 0.2: a gap of 10 shrinks by 2.
    const double glide = std::clamp(10.0 * kStepSeconds, 0.0, 1.0);
    const double farGlide = std::clamp(10.0 / 6.0 * kStepSeconds, 0.0, 1.0);
    std::vector<Rect> bodies(static_cast<std::size_t>(all));
    int step = 0;
    for (; step < longest; ++step) {
        bool anyMoving = false;
        for (Driver& d : drivers) {
            if (!d.moving) continue;
            anyMoving = true;
            const bool last = d.node + 1 == d.markers.size();
            const V marker = d.markers[d.node];
            // Zero makes the last marker use the faster glide however far off it is; for the
            // others a gap above 17 uses the one six times slower.
            const double far = last ? 0.0 : glm::distance(d.at, marker);
            d.at += (marker - d.at) * (far > 17.0 ? farGlide : glide);
            // The heading follows the movement and does not steer it: the position goes straight
            // to the marker, and the turn only changes how the box lies in the overlap tests.
            d.forward = turnTowards(d.forward, marker - d.at);
            if (glm::distance(d.at, marker) <= d.reach) {
                if (last) {
                    d.moving = false;
                } else {
                    ++d.node;
                }
            }
        }
        // Boxes are placed only after all drivers have moved, so the pairs are compared at the
        // same moment.
        for (int i = 0; i < all; ++i) {
            const Driver& d = drivers[static_cast<std::size_t>(i)];
            bodies[static_cast<std::size_t>(i)] = placed(d.box, d.at, d.forward, kVehicleMargin);
            if (keepPaths) verdict.paths[static_cast<std::size_t>(i)].push_back(d.at);
        }
        for (int i = 0; i < all; ++i) {
            for (int j = i + 1; j < all; ++j) {
                if (overlap(bodies[static_cast<std::size_t>(i)], bodies[static_cast<std::size_t>(j)])) {
                    verdict.fault = Fault::Crash;
                    verdict.vehicle = i;
                    verdict.other = j;
                    verdict.seconds = step * kStepSeconds;
                    return verdict;
                }
            }
            const Driver& d = drivers[static_cast<std::size_t>(i)];
            // Built anew because hurdles use a smaller margin than the one in bodies.
            const Rect body = placed(d.box, d.at, d.forward, kHurdleMargin);
            for (std::size_t h = 0; h < hurdles.size(); ++h) {
                if (overlap(body, hurdles[h])) {
                    verdict.fault = Fault::Hurdle;
                    verdict.vehicle = i;
                    verdict.other = hurdleIndex[h];
                    verdict.seconds = step * kStepSeconds;
                    return verdict;
                }
            }
        }
        // Comes after the overlap tests, so a level where nothing moves is still checked once.
        if (!anyMoving) break;
    }
    verdict.seconds = step * kStepSeconds;
    // Reached only when the loop ran out without its break, so something was still moving in the
    // last step.
    if (step >= longest) {
        verdict.fault = Fault::TooLong;
        return verdict;
    }
    for (int i = 0; i < counted; ++i) {
        const Driver& d = drivers[static_cast<std::size_t>(i)];
        // A counted vehicle without a stroke is not judged here, and helpers are left out by the
        // loop's bound.
        if (!route[static_cast<std::size_t>(i)]) continue;
        const Rect body = placed(d.box, d.at, d.forward, 0.0);
        bool parked = false;
        for (const SpotSpec& s : level.spots) {
            if (s.colour == level.vehicles[static_cast<std::size_t>(i)].colour &&
                overlap(body, spotRect(s, -kParkedDepth)))
                parked = true;
        }
        if (!parked) {
            verdict.fault = Fault::Short;
            verdict.vehicle = i;
            return verdict;
        }
    }
    return verdict;
}
