/*
 * Turns the JSON text of one level into a LevelSpec and back. LevelFile::load reads the file and
 * passes its text to parse, which builds the document and gives its root to parseLevel; small
 * readers for points, pairs, colours and vehicles fill the spec from there. A reader that meets a
 * bad value reports it through its JsonReader and returns a usable fallback, so reading carries
 * on, and parse drops the spec if the document holds an error at the end. The board comes first
 * because points are checked against its size, and vehicle names come before the strokes that
 * refer to them. LevelFile::write uses the same keys, so a key renamed on one side must be renamed
 * on the other.
 */
#include "content/LevelFile.h"

#include "content/LevelBuilder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonValue.h"

namespace {

// A level is a few kilobytes; these bound a broken or hostile file well above any real one.
constexpr JsonLimits kLimits{
    .maxBytes = 1u << 20, .maxDepth = 16, .maxEntries = 4096, .maxStringBytes = 4096};

// A bound as a level designer writes it: 0.05, -360, 60.
std::string trim(float f) {
    // to_string gives six decimals: 0.05 starts as "0.050000" and ends as "0.05". For 60 the loop
    // strips "60.000000" back to "60." and stops at the point, so the zero of 60 itself stays.
    std::string s = std::to_string(f);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The two numbers of a point [x, z] or pair [a, b], or nullopt when the value is not that.
std::optional<glm::vec2> twoNumbers(const JsonReader& r) {
    const JsonValue* v = r.value();
    // Says nothing about a wrong value itself; each caller words its own error, as a point or as a
    // pair.
    if (!v || !v->isArray() || v->size() != 2 || !(*v)[0].isNumber() || !(*v)[1].isNumber())
        return std::nullopt;
    return glm::vec2(static_cast<float>((*v)[0].numberValue()), static_cast<float>((*v)[1].numberValue()));
}

// A point on the board as [x, z].
glm::vec3 boardPoint(const JsonReader& r, glm::vec2 halfBoard) {
    auto p = twoNumbers(r);
    // A missing value lands here too, so a point has no silent default, unlike the pairs and
    // colours of the board. The origin returned after an error lies on every board.
    if (!p) {
        r.expected("a point [x, z]");
        return glm::vec3(0.0f);
    }
    // NaN compares false with everything, so it would slip through the two range tests without
    // isfinite. The second number of the file is z, held in p->y until the return puts it in its
    // place.
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || std::abs(p->x) > halfBoard.x ||
        std::abs(p->y) > halfBoard.y) {
        r.expected("a point on the board (|x| <= " + trim(halfBoard.x) + ", |z| <= " + trim(halfBoard.y) +
                   ")");
        return glm::vec3(0.0f);
    }
    return {p->x, 0.0f, p->y};
}

// An absent pair is allowed and gives the fallback without an error; one that is present but
// malformed or out of range is reported and then gives the fallback as well. Both numbers share
// the bounds lo and hi, which are inclusive.
glm::vec2 pair(const JsonReader& r, float lo, float hi, glm::vec2 fallback) {
    if (!r.present()) return fallback;
    auto p = twoNumbers(r);
    if (!p) {
        r.expected("a pair [a, b]");
        return fallback;
    }
    // Written as the negation of "in range" so that NaN, which fails each comparison, is refused.
    if (!(p->x >= lo && p->x <= hi && p->y >= lo && p->y <= hi)) {
        r.expected("two numbers from " + trim(lo) + " to " + trim(hi));
        return fallback;
    }
    return *p;
}

// The names are built in the order of kColours, so the index that choose returns picks the
// matching colour. With no match the result is blue, which only keeps the parse going.
planecolors colour(const JsonReader& r) {
    static const planecolors kColours[] = {planecolors::blue, planecolors::green, planecolors::yellow,
                                           planecolors::red};
    std::vector<std::string_view> names;
    for (planecolors c : kColours) names.push_back(LevelBuilder::nameOf(c));
    auto chosen = r.choose(names);
    return kColours[chosen ? *chosen : 0];
}

glm::vec4 hexColour(const JsonReader& r, glm::vec4 fallback) {
    if (!r.present()) return fallback;
    const std::string& s = r.value()->stringValue();
    // All seven characters are checked before any conversion, because stoi throws on text that is
    // no number and would also accept a sign or a space.
    if (s.size() != 7 || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        r.expected("a colour like \"#6B9E5C\"");
        return fallback;
    }
    // Digit pair i starts at 1 + 2 * i, after the '#'. In "#6B9E5C" the pairs are 107, 158 and 92,
    // giving about 0.42, 0.62 and 0.36; alpha is always 1.
    auto byte = [&](int i) { return float(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(1), byte(2), 1.0f};
}

// A required list of 1 to maxEntries entries; an empty one is refused as `whenEmpty`.
std::size_t nonEmptyList(const JsonReader& r, std::size_t maxEntries, const char* whenEmpty) {
    // The lower bound is 0 so that an empty list gets the caller's wording below instead of a
    // general one. The tests after it keep that wording away from a missing value or one of
    // another type.
    std::size_t count = r.asList(0, maxEntries);
    if (count == 0 && r.present() && r.value()->isArray() && r.value()->empty()) r.expected(whenEmpty);
    return count;
}

// Defaults of two fields come from fields read just before them, so the order matters:
// rotationAmount falls back to the heading, and boxVolume to whether the mesh is a truck. A file
// with heading 90 and mesh "truck" alone gets rotationAmount 90 and a box volume.
VehicleSpec vehicle(const JsonReader& r, glm::vec2 halfBoard) {
    VehicleSpec v;
    if (!r.expectObject()) return v;
    v.name = r.field("name").asString(1, 64);
    v.colour = colour(r.field("colour"));
    v.start = boardPoint(r.field("start"), halfBoard);
    v.startHeading = r.field("heading").floatOr(0.0f, -360.0f, 360.0f);
    v.rotationAmount = r.field("rotationAmount").floatOr(v.startHeading, -360.0f, 360.0f);
    v.nextNodeDiffr = r.field("nextNodeDiffr").floatOr(1.0f, 0.05f, 5.0f);
    v.truck = r.field("mesh").enumOr(false, {{"car", false}, {"truck", true}});
    v.boxVolume = r.field("boxVolume").boolOr(v.truck);
    return v;
}

LevelSpec parseLevel(const JsonReader& r) {
    LevelSpec s;
    if (!r.expectObject()) return s;
    s.name = r.field("name").asString(1, 64);
    // No board at all keeps the spec's defaults without an error, while a board that is not an
    // object is reported.
    if (JsonReader b = r.field("board"); b.present() && b.expectObject()) {
        s.boardSize = pair(b.field("size"), 8.0f, LevelFile::kMaxBoardSide, s.boardSize);
        s.groundColour = hexColour(b.field("ground"), s.groundColour);
    }
    // Taken after the size is settled, whether read or default. The default board of 20 by 30
    // gives 10 and 15, so x runs from -10 to 10 and z from -15 to 15.
    glm::vec2 half = s.boardSize * 0.5f;

    JsonReader vehicles = r.field("vehicles");
    std::size_t count = nonEmptyList(vehicles, 4, "one to four vehicles");
    // One vehicle is added per entry, even for a broken one, so positions in s.vehicles match
    // those in the file; the colour check below relies on that to name the right entry.
    for (std::size_t i = 0; i < count; ++i) s.vehicles.push_back(vehicle(vehicles.index(i), half));
    JsonReader helpers = r.field("helpers");
    count = helpers.listOrEmpty(0, 4);
    for (std::size_t i = 0; i < count; ++i) s.helpers.push_back(vehicle(helpers.index(i), half));

    JsonReader spots = r.field("spots");
    // An empty list passes here, but the colour check below then fails for the first vehicle.
    count = spots.asList(0, 8);
    for (std::size_t i = 0; i < count; ++i) {
        JsonReader sr = spots.index(i);
        SpotSpec spot;
        if (!sr.expectObject()) continue;
        spot.colour = colour(sr.field("colour"));
        spot.position = boardPoint(sr.field("position"), half);
        spot.heading = sr.field("heading").floatOr(0.0f, -360.0f, 360.0f);
        // A spot's shape comes with its colour; a file may still name it, and then it must agree.
        JsonReader shape = sr.field("shape");
        if (shape.present()) {
            const SpotShape own = LevelBuilder::shapeOf(spot.colour);
            std::vector<std::string_view> names;
            for (SpotShape each : kSpotShapes) names.push_back(LevelBuilder::nameOf(each));
            auto named = shape.choose(names);
            // The shape is compared but not stored, since SpotSpec has only the colour.
            if (named && kSpotShapes[*named] != own) {
                shape.expected(std::string("\"") + LevelBuilder::nameOf(own) + "\", the shape of every " +
                               LevelBuilder::nameOf(spot.colour) + " spot");
            }
        }
        s.spots.push_back(spot);
    }
    // Every counted vehicle needs a spot of its colour, or the level can never be won.
    for (std::size_t i = 0; i < s.vehicles.size(); ++i) {
        bool found = false;
        for (auto& spot : s.spots) found = found || spot.colour == s.vehicles[i].colour;
        if (!found) {
            vehicles.index(i).field("colour").fail(std::string("no spot of colour \"") +
                                                   LevelBuilder::nameOf(s.vehicles[i].colour) +
                                                   "\" in spots");
        }
    }
    std::vector<std::string> names;
    for (auto* list : {&s.vehicles, &s.helpers}) {
        for (auto& v : *list) {
            // Vehicles and helpers share one set of names, because a stroke finds its vehicle by
            // name alone. The list keeps vehicles first and helpers after, which is the index
            // RouteSpec uses: with three vehicles, the first helper is 3.
            for (auto& n : names) {
                if (n == v.name) vehicles.fail("the name \"" + v.name + "\" is used twice");
            }
            names.push_back(v.name);
        }
    }

    // These lists are optional: a missing key leaves the vector empty. An entry that is no point
    // on the board is reported by boardPoint and added as the origin.
    auto points = [&](const char* key, std::vector<glm::vec3>& out, std::size_t max) {
        JsonReader list = r.field(key);
        std::size_t n = list.listOrEmpty(0, max);
        for (std::size_t i = 0; i < n; ++i) out.push_back(boardPoint(list.index(i), half));
    };
    points("coins", s.coins, 64);
    points("keys", s.keys, 8);
    points("stars", s.stars, 8);

    JsonReader hurdles = r.field("hurdles");
    count = hurdles.listOrEmpty(0, 32);
    for (std::size_t i = 0; i < count; ++i) {
        JsonReader hr = hurdles.index(i);
        HurdleSpec h;
        if (!hr.expectObject()) continue;
        h.position = boardPoint(hr.field("position"), half);
        h.heading = hr.field("heading").floatOr(0.0f, -360.0f, 360.0f);
        h.width = hr.field("width").floatOr(3.0f, 1.0f, 12.0f);
        h.kind =
            hr.field("kind").enumOr(HurdleSpec::Kind::Fixed, {{"fixed", HurdleSpec::Kind::Fixed},
                                                              {"editable", HurdleSpec::Kind::Editable},
                                                              {"placeable", HurdleSpec::Kind::Placeable}});
        s.hurdles.push_back(h);
    }
    JsonReader sand = r.field("sand");
    count = sand.listOrEmpty(0, 16);
    for (std::size_t i = 0; i < count; ++i) {
        JsonReader ar = sand.index(i);
        AreaSpec a;
        if (!ar.expectObject()) continue;
        // Only the centre is held to the board; the size has its own range, so an area may reach
        // past the edge.
        a.center = boardPoint(ar.field("center"), half);
        a.size = pair(ar.field("size"), 0.5f, LevelFile::kMaxBoardSide, a.size);
        s.sand.push_back(a);
    }
    s.tutorial = r.field("tutorial").boolOr(false);
    s.sceneries = r.field("sceneries").intOr(2, 1, 6);
    s.balloons = r.field("balloons").intOr(0, 0, 8);

    JsonReader sol = r.field("solution");
    // The solution is the one late section that may not be left out, so its absence is an error
    // rather than a default.
    if (!sol.present()) {
        sol.expected("the reference solution");
        return s;
    }
    if (!sol.expectObject()) return s;
    JsonReader strokes = sol.field("strokes");
    count = nonEmptyList(strokes, 16, "at least one stroke");
    for (std::size_t i = 0; i < count; ++i) {
        JsonReader st = strokes.index(i);
        RouteSpec route;
        if (!st.expectObject()) continue;
        JsonReader who = st.field("vehicle");
        std::string vehicleName = who.asString(1, 64);
        // RouteSpec starts at 0, which is a real vehicle, so -1 is set to tell "not found" apart
        // from the first one.
        route.vehicle = -1;
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (names[n] == vehicleName) route.vehicle = static_cast<int>(n);
        }
        // An empty name was already refused by asString, whose minimum is one character, so it
        // gets no second error.
        if (route.vehicle < 0 && !vehicleName.empty())
            who.expected("the name of one of the level's vehicles");
        JsonReader pts = st.field("points");
        std::size_t n = nonEmptyList(pts, 256, "at least one point");
        for (std::size_t p = 0; p < n; ++p) route.points.push_back(boardPoint(pts.index(p), half));
        s.solution.push_back(std::move(route));
    }
    s.expectedCoins = sol.field("coins").intOr(0, 0, 64);
    s.expectedKeys = sol.field("keys").intOr(0, 0, 8);
    return s;
}

// Height is dropped, as boardPoint sets y to 0 on reading.
JsonValue point(const glm::vec3& p) {
    return JsonValue::array({JsonValue::shortestFloat(p.x), JsonValue::shortestFloat(p.z)});
}

JsonValue vehicleJson(const VehicleSpec& v) {
    return JsonValue::object({{"name", v.name},
                              {"colour", LevelBuilder::nameOf(v.colour)},
                              {"mesh", v.truck ? "truck" : "car"},
                              {"start", point(v.start)},
                              {"heading", JsonValue::shortestFloat(v.startHeading)},
                              {"rotationAmount", JsonValue::shortestFloat(v.rotationAmount)},
                              {"nextNodeDiffr", JsonValue::shortestFloat(v.nextNodeDiffr)},
                              {"boxVolume", v.boxVolume}});
}

}  // namespace

LevelFile::Result LevelFile::parse(std::string_view fileName, std::string_view text) {
    JsonDocument document = JsonDocument::parse(text, kLimits, std::string(fileName));
    if (!document.ok()) return {document.error()};
    LevelSpec spec = parseLevel(document.root());
    // Checked a second time because the first test covers only the text as JSON; field errors
    // arise while parseLevel runs, and the spec it returns then holds fallbacks.
    if (!document.ok()) return {document.error()};
    return {std::move(spec)};
}

LevelFile::Result LevelFile::load(const std::string& path) {
    // Errors start with the bare file name: a fault in data/levels/07.json begins "07.json: ".
    std::string name = std::filesystem::path(path).filename().string();
    std::string fault;
    auto text = JsonDocument::readFile(path, kLimits.maxBytes, &fault);
    if (!text) return {name + ": " + fault};
    return parse(name, *text);
}

std::string LevelFile::write(const LevelSpec& s) {
    // Indexed by HurdleSpec::Kind, so the order must follow the enum. Being static, the table can
    // be used in the hurdle lambda, which captures nothing.
    static const char* kinds[] = {"fixed", "editable", "placeable"};
    auto hex = [](glm::vec4 c) {
        char buf[8];
        // Rounding matters: 0.36 * 255 is 91.8, written as 5C (92), where cutting off would give
        // 5B. The buffer holds '#', six digits and the terminator.
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", int(std::lround(c.r * 255)),
                      int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
        return std::string(buf);
    };
    auto pairJson = [](glm::vec2 p) {
        return JsonValue::array({JsonValue::shortestFloat(p.x), JsonValue::shortestFloat(p.y)});
    };
    // Keys in the order the game's own level files use.
    JsonValue j = JsonValue::object();
    j["name"] = s.name;
    j["board"] = JsonValue::object({{"size", pairJson(s.boardSize)}, {"ground", hex(s.groundColour)}});
    j["tutorial"] = s.tutorial;
    j["sceneries"] = s.sceneries;
    if (s.balloons > 0) j["balloons"] = s.balloons;  // files without them stay as they were
    // Lists are built apart and moved in: a reference into j would not survive the next key.
    auto list = [&](const char* key, const auto& items, auto toJson, bool always) {
        // Lists the parser requires pass true for always and are written even when empty; an
        // optional one is left out, which reads back as empty.
        if (items.empty() && !always) return;
        JsonValue out = JsonValue::array();
        for (const auto& item : items) out.push(toJson(item));
        j[key] = std::move(out);
    };
    list("vehicles", s.vehicles, vehicleJson, true);
    list("helpers", s.helpers, vehicleJson, false);
    list(
        "spots", s.spots,
        [](const SpotSpec& sp) {
            // The shape is derived from the colour, so it agrees with the check made on reading.
            return JsonValue::object({{"colour", LevelBuilder::nameOf(sp.colour)},
                                      {"shape", LevelBuilder::nameOf(LevelBuilder::shapeOf(sp.colour))},
                                      {"position", point(sp.position)},
                                      {"heading", JsonValue::shortestFloat(sp.heading)}});
        },
        true);
    list("coins", s.coins, point, false);
    list("keys", s.keys, point, false);
    list("stars", s.stars, point, false);
    list(
        "hurdles", s.hurdles,
        [](const HurdleSpec& h) {
            return JsonValue::object({{"position", point(h.position)},
                                      {"heading", JsonValue::shortestFloat(h.heading)},
                                      {"width", JsonValue::shortestFloat(h.width)},
                                      {"kind", kinds[static_cast<int>(h.kind)]}});
        },
        false);
    list(
        "sand", s.sand,
        [&](const AreaSpec& a) {
            return JsonValue::object({{"center", point(a.center)}, {"size", pairJson(a.size)}});
        },
        false);
    // Same order as in parseLevel, vehicles and then helpers, so that an index turns back into the
    // name it came from.
    std::vector<std::string> names;
    for (auto& v : s.vehicles) names.push_back(v.name);
    for (auto& v : s.helpers) names.push_back(v.name);
    JsonValue strokes = JsonValue::array();
    for (auto& r : s.solution) {
        JsonValue pts = JsonValue::array();
        for (auto& p : r.points) pts.push(point(p));
        // An index outside the list is written as an empty name rather than read out of bounds;
        // parse refuses such a stroke.
        strokes.push(JsonValue::object(
            {{"vehicle", r.vehicle >= 0 && r.vehicle < int(names.size()) ? names[r.vehicle] : std::string()},
             {"points", std::move(pts)}}));
    }
    j["solution"] = JsonValue::object(
        {{"strokes", std::move(strokes)}, {"coins", s.expectedCoins}, {"keys", s.expectedKeys}});
    return j.pretty() + "\n";
}
