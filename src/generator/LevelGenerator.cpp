#include "generator/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/HeadlessLevel.h"
#include "content/LevelFile.h"
#include "generator/GeneratorRandom.h"
#include "generator/RouteSim.h"

namespace {

using V = glm::dvec2;

// What each difficulty asks for.
struct Knobs {
    int vehicles, inversions, sand, hurdles, gaps, helpers, trucks, coins, keys;
    double gapSlack;  // metres of room beside a vehicle in a narrow gap, both sides together
};

Knobs knobsFor(int d) {
    static constexpr std::array<Knobs, 10> kTable{{
        {1, 0, 0, 0, 0, 0, 0, 2, 0, 0.0},
        {1, 0, 1, 0, 0, 0, 0, 2, 0, 0.0},
        {2, 0, 0, 1, 0, 0, 0, 3, 0, 0.0},
        {2, 1, 1, 0, 0, 0, 0, 3, 0, 0.0},
        {3, 1, 1, 1, 0, 0, 0, 3, 1, 0.0},
        {3, 2, 1, 1, 0, 0, 1, 4, 1, 0.0},
        {3, 2, 1, 0, 1, 0, 1, 4, 1, 2.6},
        {4, 2, 1, 1, 0, 0, 1, 4, 1, 0.0},
        {4, 3, 1, 1, 1, 0, 2, 5, 1, 2.4},
        {4, 4, 1, 0, 1, 1, 2, 5, 2, 2.2},
    }};
    return kTable[static_cast<std::size_t>(std::clamp(d, 1, 10) - 1)];
}

constexpr std::array<planecolors, 4> kColours{planecolors::blue, planecolors::green, planecolors::yellow,
                                              planecolors::red};

const char* colourName(planecolors c) {
    switch (c) {
        case planecolors::blue:
            return "Blue";
        case planecolors::green:
            return "Green";
        case planecolors::yellow:
            return "Yellow";
        case planecolors::red:
            return "Red";
    }
    return "Grey";
}

// Something the routes go round, in the plan's own frame (pads at the bottom, spots at the top).
struct Obstacle {
    enum class Kind { Sand, Hurdle, Helper } kind;
    V centre;
    V half;
    HurdleSpec::Kind hurdleKind = HurdleSpec::Kind::Fixed;
    int gapOwner = -1;  // one of a narrow gap's two hurdles: the vehicle whose route goes through it
};

// A level before it is turned into the board's frame: the board is mirrored and turned by sx and sz.
struct Plan {
    double width = 20.0, height = 32.0;
    int sx = 1, sz = 1;
    int n = 1;
    std::vector<double> columns;
    std::vector<int> target;  // spot column of each vehicle
    std::vector<planecolors> colours;
    std::vector<bool> trucks;
    std::vector<Obstacle> obstacles;
    // Each vehicle's route between leaving its pad and its approach to the spot.
    std::vector<std::vector<V>> middles;
    std::vector<int> delays;  // legs of waiting at the start of the route
    std::vector<double> approach;
    double padZ() const { return -height * 0.5 + 3.5; }
    double spotZ() const { return height * 0.5 - 3.5; }
};

// A route that waits goes up and down its lane to this far above its pad: each leg more than twice the
// markers' spacing, so that every leg leaves a marker or two to drive.
constexpr double kWaitTop = 9.75;
constexpr int kMostWaitLegs = 6;

std::vector<V> routeOf(const Plan& p, int i, bool withDelays, const std::vector<V>& middle) {
    const double a = p.columns[static_cast<std::size_t>(i)];
    const double b = p.columns[static_cast<std::size_t>(p.target[static_cast<std::size_t>(i)])];
    std::vector<V> r{{a, p.padZ()}, {a, p.padZ() + 3.0}};
    const int delays = withDelays ? p.delays[static_cast<std::size_t>(i)] : 0;
    // Waiting: up and down its own lane, a marker at each turn, clear of its pad (a finger back on the
    // pad would begin the route again).
    for (int k = 0; k < delays; ++k) {
        r.push_back({a, p.padZ() + kWaitTop});
        r.push_back({a, p.padZ() + 3.25});
    }
    for (const V& m : middle) r.push_back(m);
    r.push_back({b, p.spotZ() - 4.5 - p.approach[static_cast<std::size_t>(i)]});
    r.push_back({b, p.spotZ()});
    return r;
}

glm::vec3 world(const Plan& p, V local) {
    return {static_cast<float>(p.sx * local.x), 0.0f, static_cast<float>(p.sz * local.y)};
}

std::string hex(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The level as the board holds it, without pickups, and its solution.
LevelSpec assemble(const Plan& p, const std::vector<std::vector<V>>& routes) {
    LevelSpec s;
    s.boardSize = {static_cast<float>(p.width), static_cast<float>(p.height)};
    const float heading = p.sz > 0 ? 0.0f : 180.0f;
    for (int i = 0; i < p.n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        VehicleSpec v;
        v.colour = p.colours[u];
        v.truck = p.trucks[u];
        v.boxVolume = v.truck;
        v.name = std::string(colourName(v.colour)) + (v.truck ? "Truck" : "Car");
        v.start = world(p, {p.columns[u], p.padZ()});
        v.startHeading = v.rotationAmount = heading;
        v.nextNodeDiffr = 0.6f;  // close to its last marker, which the drawing leaves at the spot's edge
        s.vehicles.push_back(v);
        SpotSpec spot;
        spot.colour = v.colour;
        spot.position = world(p, {p.columns[static_cast<std::size_t>(p.target[u])], p.spotZ()});
        spot.heading = heading;
        s.spots.push_back(spot);
    }
    int helpers = 0;
    for (const Obstacle& o : p.obstacles) {
        if (o.kind == Obstacle::Kind::Sand) {
            s.sand.push_back({world(p, o.centre), glm::vec2(o.half * 2.0)});
        } else if (o.kind == Obstacle::Kind::Hurdle) {
            HurdleSpec h;
            h.position = world(p, o.centre);
            h.width = static_cast<float>(o.half.x * 2.0);
            h.kind = o.hurdleKind;
            s.hurdles.push_back(h);
        } else {
            VehicleSpec v;
            v.name = "HelperCar" + std::to_string(++helpers);
            v.colour = kColours[static_cast<std::size_t>(helpers) % kColours.size()];
            v.start = world(p, o.centre);
            v.startHeading = v.rotationAmount = heading;
            s.helpers.push_back(v);
        }
    }
    for (int i = 0; i < p.n; ++i) {
        RouteSpec r;
        r.vehicle = i;
        for (const V& q : routes[static_cast<std::size_t>(i)]) r.points.push_back(world(p, q));
        s.solution.push_back(std::move(r));
    }
    return s;
}

std::vector<std::vector<V>> allRoutes(const Plan& p, bool withDelays) {
    std::vector<std::vector<V>> out;
    out.reserve(static_cast<std::size_t>(p.n));
    for (int i = 0; i < p.n; ++i)
        out.push_back(routeOf(p, i, withDelays, p.middles[static_cast<std::size_t>(i)]));
    return out;
}

int inversions(const std::vector<int>& t) {
    int count = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        for (std::size_t j = i + 1; j < t.size(); ++j) count += t[i] > t[j] ? 1 : 0;
    }
    return count;
}

// A spot order with `wanted` pairs swapped (or as close as the count of vehicles allows).
std::vector<int> spotOrder(int n, int wanted, GeneratorRandom& rng) {
    std::vector<int> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = i;
    std::vector<std::vector<int>> matching, all;
    do {
        all.push_back(t);
        if (inversions(t) == std::min(wanted, n * (n - 1) / 2)) matching.push_back(t);
    } while (std::next_permutation(t.begin(), t.end()));
    const auto& from = matching.empty() ? all : matching;
    return from[static_cast<std::size_t>(rng.range(0, static_cast<int>(from.size()) - 1))];
}

double directX(const Plan& p, int i, double z) {
    const double a = p.columns[static_cast<std::size_t>(i)];
    const double b = p.columns[static_cast<std::size_t>(p.target[static_cast<std::size_t>(i)])];
    const double f = std::clamp((z - p.padZ()) / (p.spotZ() - p.padZ()), 0.0, 1.0);
    return a + (b - a) * f;
}

double quarter(double v) {
    return std::round(v * 4.0) / 4.0;
}

// How far a route passes beside an obstacle of each kind: the finger round sand, a vehicle round a hurdle
// or a parked helper.
double clearance(Obstacle::Kind k) {
    switch (k) {
        case Obstacle::Kind::Sand:
            return 1.5;
        case Obstacle::Kind::Hurdle:
            return 3.6;
        case Obstacle::Kind::Helper:
            return 3.8;
    }
    return 3.0;
}

// How near a route comes to an obstacle: its legs walked in quarter metres.
struct Near {
    double distance;
    double x;  // the route's x where it comes nearest
};

Near nearest(const std::vector<V>& route, const Obstacle& o) {
    Near best{1e9, 0.0};
    for (std::size_t i = 1; i < route.size(); ++i) {
        const V a = route[i - 1], b = route[i];
        const int steps = std::max(1, static_cast<int>(glm::distance(a, b) * 4.0));
        for (int k = 0; k <= steps; ++k) {
            const V q = a + (b - a) * (static_cast<double>(k) / steps);
            const V out = glm::max(glm::abs(q - o.centre) - o.half, V(0.0));
            const double d = glm::length(out);
            if (d < best.distance) best = {d, q.x};
        }
    }
    return best;
}

// The route of vehicle i bent round every obstacle it would come too near, nearest the pad first.
void steerClear(Plan& p, int i, GeneratorRandom& rng) {
    auto& middle = p.middles[static_cast<std::size_t>(i)];
    const double edge = p.width * 0.5 - 2.0;
    for (int round = 0; round < 8; ++round) {
        const std::vector<V> route = routeOf(p, i, true, middle);
        const Obstacle* hit = nullptr;
        Near at{};
        for (const Obstacle& o : p.obstacles) {
            if (o.hurdleKind == HurdleSpec::Kind::Placeable && o.kind == Obstacle::Kind::Hurdle) continue;
            if (o.gapOwner == i) continue;
            const Near n = nearest(route, o);
            if (n.distance < clearance(o.kind) - 0.25 && (!hit || o.centre.y < hit->centre.y)) {
                hit = &o;
                at = n;
            }
        }
        if (!hit) return;
        int side = at.x > hit->centre.x ? 1 : at.x < hit->centre.x ? -1 : rng.sign();
        double passX = hit->centre.x + side * (hit->half.x + clearance(hit->kind));
        if (std::abs(passX) > edge) passX = hit->centre.x - side * (hit->half.x + clearance(hit->kind));
        passX = quarter(std::clamp(passX, -edge, edge));
        const double lo = quarter(hit->centre.y - hit->half.y - 3.0),
                     hi = quarter(hit->centre.y + hit->half.y + 3.0);
        std::erase_if(middle, [&](const V& m) { return m.y >= lo - 0.5 && m.y <= hi + 0.5; });
        middle.push_back({passX, lo});
        middle.push_back({passX, hi});
        std::stable_sort(middle.begin(), middle.end(), [](const V& a, const V& b) { return a.y < b.y; });
    }
}

// One random plan for the difficulty: the vehicles, their spots, the obstacles on their straight lines and
// each route's way round them.
Plan randomPlan(int difficulty, GeneratorRandom& rng) {
    const Knobs k = knobsFor(difficulty);
    Plan p;
    p.n = k.vehicles;
    p.sx = rng.sign();
    p.sz = rng.sign();
    p.width = 12.0 + 7.0 * p.n - (p.n == 1 ? 0.0 : 2.0);
    const int obstacles = k.sand + k.hurdles + k.gaps + k.helpers;
    const int slots = std::max(obstacles + k.gaps, 1);  // a gap's lead-in takes a second band
    p.height = std::min(LevelFile::kMaxBoardSide - 2.0, 27.5 + 7.0 * slots);
    const double spacing = (p.width - 6.0) / p.n;
    for (int i = 0; i < p.n; ++i) p.columns.push_back(-p.width * 0.5 + 3.0 + spacing * (i + 0.5));
    p.target = spotOrder(p.n, k.inversions, rng);
    std::vector<planecolors> colours(kColours.begin(), kColours.end());
    for (std::size_t i = colours.size(); i > 1; --i)
        std::swap(colours[i - 1], colours[static_cast<std::size_t>(rng.range(0, static_cast<int>(i) - 1))]);
    p.colours.assign(colours.begin(), colours.begin() + p.n);
    p.trucks.assign(static_cast<std::size_t>(p.n), false);
    for (int t = 0; t < k.trucks; ++t) p.trucks[static_cast<std::size_t>(rng.range(0, p.n - 1))] = true;
    p.middles.assign(static_cast<std::size_t>(p.n), {});
    p.delays.assign(static_cast<std::size_t>(p.n), 0);
    p.approach.assign(static_cast<std::size_t>(p.n), 0.0);

    // Obstacles in bands of the middle, one a band, each on a vehicle's straight line.
    std::vector<Obstacle::Kind> kinds;
    kinds.reserve(static_cast<std::size_t>(k.sand) + static_cast<std::size_t>(k.hurdles) +
                  static_cast<std::size_t>(k.helpers) + static_cast<std::size_t>(k.gaps));
    for (int i = 0; i < k.sand; ++i) kinds.push_back(Obstacle::Kind::Sand);
    for (int i = 0; i < k.hurdles; ++i) kinds.push_back(Obstacle::Kind::Hurdle);
    for (int i = 0; i < k.helpers; ++i) kinds.push_back(Obstacle::Kind::Helper);
    std::vector<bool> gapBand(kinds.size() + static_cast<std::size_t>(k.gaps), false);
    for (int g = 0; g < k.gaps; ++g) kinds.push_back(Obstacle::Kind::Hurdle);
    const double bands = static_cast<double>(kinds.size() + static_cast<std::size_t>(k.gaps));
    for (std::size_t i = kinds.size() - static_cast<std::size_t>(k.gaps); i < kinds.size(); ++i)
        gapBand[i] = true;
    // Bands in a random order.
    std::vector<std::size_t> order(kinds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(rng.range(0, static_cast<int>(i) - 1))]);
    const double bandLo = p.padZ() + kWaitTop + 2.5, bandHi = p.spotZ() - 8.0;
    const double band = (bandHi - bandLo) / std::max(1.0, bands);
    const double edge = p.width * 0.5 - 2.0;
    struct Pass {
        double z, x;
    };
    std::vector<std::vector<Pass>> passes(static_cast<std::size_t>(p.n));
    double cursor = 0.0;  // bands used so far
    for (std::size_t slot = 0; slot < kinds.size(); ++slot) {
        const std::size_t which = order[slot];
        const Obstacle::Kind kind = kinds[which];
        const int owner = rng.range(0, p.n - 1);
        const double lead = gapBand[which] ? 1.0 : 0.0;
        const double z = quarter(bandLo + band * (cursor + lead + 0.5));
        cursor += 1.0 + lead;
        const double x = quarter(directX(p, owner, z));
        const auto o = static_cast<std::size_t>(owner);
        if (gapBand[which]) {
            // Two hurdles with the owner's route straight through the gap between them.
            const double carHalf = RouteSim::vehicleBox(p.trucks[o]).hi.x;
            const double gapHalf = carHalf + knobsFor(difficulty).gapSlack * 0.5;
            const double w = rng.grid(3.0, 4.5, 0.5);
            for (int s : {-1, 1}) {
                Obstacle h{
                    Obstacle::Kind::Hurdle, {quarter(x + s * (gapHalf + w * 0.5)), z}, {w * 0.5, 0.35}};
                h.gapOwner = owner;
                p.obstacles.push_back(h);
            }
            // A long straight lead-in: the vehicle turns slowly, and must be square to the gap in it.
            passes[o].push_back({z - 8.5, x});
            passes[o].push_back({z + 3.0, x});
            continue;
        }
        Obstacle ob{kind, {x, z}, {1.0, 1.0}};
        if (kind == Obstacle::Kind::Sand) {
            ob.half = {rng.grid(1.5, 2.5, 0.25), rng.grid(1.25, 2.0, 0.25)};
        } else if (kind == Obstacle::Kind::Hurdle) {
            ob.half = {rng.grid(1.5, 2.5, 0.5), 0.35};
            ob.hurdleKind = rng.chance(0.5) ? HurdleSpec::Kind::Editable : HurdleSpec::Kind::Fixed;
        } else {
            ob.half = {1.6, 2.1};
        }
        p.obstacles.push_back(ob);
        int side = rng.sign();
        double passX = x + side * (ob.half.x + clearance(kind));
        if (std::abs(passX) > edge) {
            side = -side;
            passX = x + side * (ob.half.x + clearance(kind));
        }
        passX = quarter(std::clamp(passX, -edge, edge));
        passes[o].push_back({z - ob.half.y - 3.0, passX});
        passes[o].push_back({z + ob.half.y + 3.0, passX});
    }
    // A placeable hurdle now and then: it stands in the scenery and stops nothing.
    if (difficulty >= 4 && rng.chance(0.5)) {
        Obstacle h{Obstacle::Kind::Hurdle, {quarter(rng.sign() * (p.width * 0.5 - 1.5)), 0.0}, {1.0, 0.35}};
        h.hurdleKind = HurdleSpec::Kind::Placeable;
        p.obstacles.push_back(h);
    }
    for (int i = 0; i < p.n; ++i) {
        auto& mine = passes[static_cast<std::size_t>(i)];
        std::stable_sort(mine.begin(), mine.end(), [](const Pass& a, const Pass& b) { return a.z < b.z; });
        auto& middle = p.middles[static_cast<std::size_t>(i)];
        if (mine.empty()) {
            // A bend or two, so that no two levels draw alike.
            const int bends = rng.range(0, 2);
            for (int b = 0; b < bends; ++b) {
                const double z = quarter(bandLo + (bandHi - bandLo) * (b + 1) / (bends + 1));
                const double x =
                    std::clamp(quarter(directX(p, i, z) + rng.grid(-3.0, 3.0, 0.5)), -edge, edge);
                middle.push_back({x, z});
            }
        }
        for (const Pass& m : mine) middle.push_back({m.x, quarter(m.z)});
        steerClear(p, i, rng);
    }
    return p;
}

LevelSpec withRoutes(const Plan& p, bool withDelays = true) {
    return assemble(p, allRoutes(p, withDelays));
}

// The approach to the spot moved back until the forecast parks the vehicle on it.
bool fitApproach(Plan& p, int i) {
    for (double back = 0.0; back <= 4.0; back += 0.25) {
        p.approach[static_cast<std::size_t>(i)] = back;
        const LevelSpec s = withRoutes(p);
        const RouteSim::Verdict v = RouteSim::run(s, {s.solution[static_cast<std::size_t>(i)]});
        if (v.won()) return true;
        if (v.fault != RouteSim::Fault::Short) return false;
    }
    return false;
}

// The share of a sample of plausible drawings that the forecast says would not win.
double failingShare(const Plan& p, const LevelSpec& level, GeneratorRandom& rng) {
    std::vector<std::vector<RouteSpec>> sample;
    auto strokes = [&](const std::vector<std::vector<V>>& routes) {
        std::vector<RouteSpec> out;
        for (int i = 0; i < p.n; ++i) {
            RouteSpec r;
            r.vehicle = i;
            for (const V& q : routes[static_cast<std::size_t>(i)]) r.points.push_back(world(p, q));
            out.push_back(std::move(r));
        }
        return out;
    };
    // Straight from each pad to its spot.
    std::vector<std::vector<V>> straight;
    for (int i = 0; i < p.n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        straight.push_back(
            {{p.columns[u], p.padZ()}, {p.columns[static_cast<std::size_t>(p.target[u])], p.spotZ()}});
    }
    sample.push_back(strokes(straight));
    sample.push_back(strokes(allRoutes(p, false)));
    constexpr int kWobbly = 10;
    for (int w = 0; w < kWobbly; ++w) {
        auto routes = allRoutes(p, true);
        for (auto& r : routes) {
            for (std::size_t q = 2; q + 2 < r.size(); ++q)
                r[q] += V(rng.grid(-1.5, 1.5, 0.25), rng.grid(-1.5, 1.5, 0.25));
        }
        sample.push_back(strokes(routes));
    }
    int failing = 0;
    for (const auto& s : sample) failing += RouteSim::run(level, s).won() ? 0 : 1;
    return static_cast<double>(failing) / static_cast<double>(sample.size());
}

double measured(const Plan& p, const LevelSpec& level, int crossings, int waits, GeneratorRandom& rng) {
    int sand = 0, hurdles = 0;
    for (const Obstacle& o : p.obstacles) {
        if (o.kind == Obstacle::Kind::Sand) ++sand;
        if (o.kind == Obstacle::Kind::Hurdle && o.hurdleKind != HurdleSpec::Kind::Placeable) ++hurdles;
    }
    int gaps = 0;
    for (const Obstacle& o : p.obstacles) gaps += o.gapOwner >= 0 ? 1 : 0;
    const double held = 1.0 * (p.n - 1) + 0.7 * crossings + 0.8 * waits + 0.5 * sand +
                        0.4 * (hurdles - gaps) + 0.4 * gaps + 0.5 * static_cast<double>(level.helpers.size());
    const double share = failingShare(p, level, rng);
    const double score = std::clamp(0.35 * share + 0.65 * std::min(1.0, held / 14.0), 0.0, 1.0);
    return std::round((1.0 + 9.0 * score) * 100.0) / 100.0;
}

// Coins and keys on the solution's roads, where the winning run picks every one of them up.
void addPickups(LevelSpec& level, const Knobs& k, GeneratorRandom& rng) {
    const RouteSim::Verdict v = RouteSim::run(level, level.solution, true);
    std::vector<glm::vec3> placed;
    auto place = [&](std::vector<glm::vec3>& into, int count) {
        for (int c = 0, tries = 0; c < count && tries < 40; ++tries) {
            const auto& path =
                v.paths[static_cast<std::size_t>(rng.range(0, static_cast<int>(level.vehicles.size()) - 1))];
            if (path.size() < 10) continue;
            const auto at = static_cast<std::size_t>(
                rng.range(static_cast<int>(path.size() / 5), static_cast<int>(path.size() * 3 / 4)));
            const glm::vec3 p{static_cast<float>(quarter(path[at].x)), 0.0f,
                              static_cast<float>(quarter(path[at].y))};
            bool apart = true;
            for (const glm::vec3& q : placed) apart = apart && glm::distance(p, q) >= 2.5f;
            if (!apart) continue;
            placed.push_back(p);
            into.push_back(p);
            ++c;
        }
    };
    place(level.coins, k.coins);
    place(level.keys, k.keys);
    level.expectedCoins = static_cast<int>(level.coins.size());
    level.expectedKeys = static_cast<int>(level.keys.size());
}

void addLooks(LevelSpec& level, std::uint64_t seed, int difficulty, GeneratorRandom& rng) {
    static constexpr std::array<glm::vec4, 5> kGrounds{{{0.42f, 0.62f, 0.36f, 1.0f},
                                                        {0.49f, 0.62f, 0.37f, 1.0f},
                                                        {0.61f, 0.62f, 0.41f, 1.0f},
                                                        {0.36f, 0.55f, 0.42f, 1.0f},
                                                        {0.55f, 0.58f, 0.35f, 1.0f}}};
    level.groundColour =
        kGrounds[static_cast<std::size_t>(rng.range(0, static_cast<int>(kGrounds.size()) - 1))];
    level.sceneries = rng.range(1, 4);
    // Spinning stars in the corners, beside the play.
    const float hx = level.boardSize.x * 0.5f - 1.0f, hz = level.boardSize.y * 0.5f - 1.0f;
    const std::array<glm::vec3, 4> corners{
        {{-hx, 0.8f, -hz}, {hx, 0.8f, -hz}, {-hx, 0.8f, hz}, {hx, 0.8f, hz}}};
    const int stars = rng.range(2, 4);
    const int first = rng.range(0, 3);
    for (int s = 0; s < stars; ++s) level.stars.push_back(corners[static_cast<std::size_t>((first + s) % 4)]);
    // One level in four opens with balloons rising past the board (from the seed's own bits, so that the
    // numbers drawn for the rest of the level stay as they are).
    level.balloons = (seed >> 3) % 4 == 0 ? 3 : 0;
    char name[64];
    std::snprintf(name, sizeof name, "gen d%02d %s", difficulty, hex(seed).c_str());
    level.name = name;
}

}  // namespace

int LevelGenerator::crossings(const LevelSpec& level) {
    // Where two legs of different routes meet; meetings within a couple of metres of each other (two
    // legs on either side of a bend) are one place.
    std::vector<V> places;
    auto cross = [](V a, V b) { return a.x * b.y - a.y * b.x; };
    for (std::size_t i = 0; i < level.solution.size(); ++i) {
        for (std::size_t j = i + 1; j < level.solution.size(); ++j) {
            const RouteSpec &a = level.solution[i], &b = level.solution[j];
            if (a.vehicle == b.vehicle) continue;
            for (std::size_t m = 1; m < a.points.size(); ++m) {
                for (std::size_t q = 1; q < b.points.size(); ++q) {
                    const V p0{a.points[m - 1].x, a.points[m - 1].z},
                        r = V{a.points[m].x, a.points[m].z} - p0;
                    const V q0{b.points[q - 1].x, b.points[q - 1].z},
                        s = V{b.points[q].x, b.points[q].z} - q0;
                    const double d = cross(r, s);
                    if (std::abs(d) < 1e-9) continue;
                    const double t = cross(q0 - p0, s) / d, u = cross(q0 - p0, r) / d;
                    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) continue;
                    const V at = p0 + r * t;
                    bool known = false;
                    for (const V& k : places) known = known || glm::distance(k, at) < 2.0;
                    if (!known) places.push_back(at);
                }
            }
        }
    }
    return static_cast<int>(places.size());
}

std::optional<LevelGenerator::Made> LevelGenerator::make(std::uint64_t seed, int difficulty) {
    difficulty = std::clamp(difficulty, kMinDifficulty, kMaxDifficulty);
    GeneratorRandom rng(GeneratorRandom::forDifficulty(seed, difficulty));
    const Knobs knobs = knobsFor(difficulty);
    constexpr int kPlans = 24, kWaitTries = 12;
    for (int attempt = 0; attempt < kPlans; ++attempt) {
        Plan p = randomPlan(difficulty, rng);
        bool fits = true;
        for (int i = 0; i < p.n && fits; ++i) fits = fitApproach(p, i);
        if (!fits) continue;
        int waits = 0;
        bool won = false;
        for (int t = 0; t < kWaitTries; ++t) {
            const LevelSpec s = withRoutes(p);
            const RouteSim::Verdict v = RouteSim::run(s, s.solution);
            if (v.won()) {
                won = true;
                break;
            }
            if (v.fault != RouteSim::Fault::Crash || v.other >= p.n) break;
            // One of the two waits for the other: more legs of waiting in its lane, or the other one waits.
            const int first = p.delays[static_cast<std::size_t>(v.vehicle)] > 0 ? v.vehicle
                              : p.delays[static_cast<std::size_t>(v.other)] > 0 ? v.other
                              : rng.chance(0.5)                                 ? v.vehicle
                                                                                : v.other;
            const int who = p.delays[static_cast<std::size_t>(first)] < kMostWaitLegs ? first
                            : first == v.vehicle                                      ? v.other
                                                                                      : v.vehicle;
            auto& legs = p.delays[static_cast<std::size_t>(who)];
            if (legs >= kMostWaitLegs) break;
            if (legs == 0) ++waits;
            legs += 1;
            if (!fitApproach(p, who)) break;
        }
        if (!won) continue;
        Made made;
        made.level = withRoutes(p);
        addPickups(made.level, knobs, rng);
        addLooks(made.level, seed, difficulty, rng);
        made.crossings = crossings(made.level);
        made.waits = waits;
        made.difficultyMeasured = measured(p, made.level, made.crossings, waits, rng);
        // Through the level file and back: what a file of it would hold is what is played.
        LevelFile::Result again = LevelFile::parse("generated.json", LevelFile::write(made.level));
        if (!again.ok()) continue;
        made.level = again.spec();
        return made;
    }
    return std::nullopt;
}

std::optional<GeneratedLevel> makeProvenLevel(std::uint64_t seed, int difficulty, double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    auto msSince = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    difficulty = std::clamp(difficulty, LevelGenerator::kMinDifficulty, LevelGenerator::kMaxDifficulty);
    int thrown = 0;
    for (std::uint64_t s = seed; msSince(began) < budgetMs; s = GeneratorRandom::following(s)) {
        const auto making = Clock::now();
        std::optional<LevelGenerator::Made> made = LevelGenerator::make(s, difficulty);
        const double makeMs = msSince(making);
        if (!made) {
            ++thrown;
            continue;
        }
        const auto proving = Clock::now();
        const HeadlessLevel::Outcome outcome = HeadlessLevel::play(made->level);
        const double proveMs = msSince(proving);
        if (!outcome.proven(made->level)) {
            ++thrown;
            continue;
        }
        const int vehicles = static_cast<int>(made->level.vehicles.size());
        return GeneratedLevel{std::move(made->level),
                              s,
                              difficulty,
                              made->difficultyMeasured,
                              vehicles,
                              made->crossings,
                              makeMs,
                              proveMs,
                              thrown};
    }
    return std::nullopt;
}
