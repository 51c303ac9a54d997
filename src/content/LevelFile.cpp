#include "content/LevelFile.h"

#include "content/LevelBuilder.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/storage/FileSystem.h"

namespace {

using Json = nlohmann::json;

// Thrown inside the parser only, caught in parse(): carries "field: what was expected".
struct FieldError {
    std::string message;
};

std::string describe(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

[[noreturn]] void fail(const std::string& field, const std::string& expected, const Json& got) {
    throw FieldError{field + ": expected " + expected + ", got " + describe(got)};
}

[[noreturn]] void missing(const std::string& field, const std::string& expected) {
    throw FieldError{field + ": missing (expected " + expected + ")"};
}

class Reader {
public:
    Reader(const Json& object, std::string path) : j_(object), path_(std::move(path)) {
        if (!j_.is_object()) fail(path_.empty() ? "level" : path_, "an object", j_);
    }

    std::string field(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    bool has(const char* key) const { return j_.contains(key); }
    const Json& at(const char* key) const { return j_.at(key); }

    float number(const char* key, std::optional<float> fallback, float lo, float hi) const {
        if (!has(key)) {
            if (fallback) return *fallback;
            missing(field(key), "a number");
        }
        const Json& v = at(key);
        if (!v.is_number()) fail(field(key), "a number", v);
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            fail(field(key), "a number from " + trim(lo) + " to " + trim(hi), v);
        }
        return static_cast<float>(d);
    }

    int integer(const char* key, int fallback, int lo, int hi) const {
        if (!has(key)) return fallback;
        const Json& v = at(key);
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
            fail(field(key), "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), v);
        }
        return v.get<int>();
    }

    bool boolean(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        const Json& v = at(key);
        if (!v.is_boolean()) fail(field(key), "true or false", v);
        return v.get<bool>();
    }

    std::string text(const char* key, std::optional<std::string> fallback) const {
        if (!has(key)) {
            if (fallback) return *fallback;
            missing(field(key), "a text");
        }
        const Json& v = at(key);
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64) {
            fail(field(key), "a text of 1 to 64 characters", v);
        }
        return v.get<std::string>();
    }

    const Json& array(const char* key, bool required, std::size_t maxSize) const {
        static const Json empty = Json::array();
        if (!has(key)) {
            if (required) missing(field(key), "a list");
            return empty;
        }
        const Json& v = at(key);
        if (!v.is_array()) fail(field(key), "a list", v);
        if (v.size() > maxSize) fail(field(key), "at most " + std::to_string(maxSize) + " entries", v);
        return v;
    }

    static std::string trim(float f) {
        std::string s = std::to_string(f);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

private:
    const Json& j_;
    std::string path_;
};

std::string indexed(const std::string& field, std::size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

// A point on the board as [x, z].
glm::vec3 boardPoint(const Json& v, const std::string& field, glm::vec2 halfBoard) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        fail(field, "a point [x, z]", v);
    }
    float x = v[0].get<float>(), z = v[1].get<float>();
    if (!std::isfinite(x) || !std::isfinite(z) || std::abs(x) > halfBoard.x || std::abs(z) > halfBoard.y) {
        fail(field,
             "a point on the board (|x| <= " + Reader::trim(halfBoard.x) +
                 ", |z| <= " + Reader::trim(halfBoard.y) + ")",
             v);
    }
    return {x, 0.0f, z};
}

glm::vec2 pair(const Json& v, const std::string& field, float lo, float hi) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(field, "a pair [a, b]", v);
    float a = v[0].get<float>(), b = v[1].get<float>();
    if (!(a >= lo && a <= hi && b >= lo && b <= hi)) {
        fail(field, "two numbers from " + Reader::trim(lo) + " to " + Reader::trim(hi), v);
    }
    return {a, b};
}

planecolors colour(const Reader& r, const char* key) {
    std::string c = r.text(key, std::nullopt);
    for (planecolors p : {planecolors::blue, planecolors::green, planecolors::yellow, planecolors::red}) {
        if (c == LevelBuilder::nameOf(p)) return p;
    }
    fail(r.field(key), "one of \"blue\", \"green\", \"yellow\", \"red\"", r.at(key));
}

glm::vec4 hexColour(const Reader& r, const char* key, glm::vec4 fallback) {
    if (!r.has(key)) return fallback;
    const Json& v = r.at(key);
    std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s.size() != 7 || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        fail(r.field(key), "a colour like \"#6B9E5C\"", v);
    }
    auto byte = [&](int i) { return float(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(1), byte(2), 1.0f};
}

VehicleSpec vehicle(const Json& j, const std::string& path, glm::vec2 halfBoard) {
    Reader r(j, path);
    VehicleSpec v;
    v.name = r.text("name", std::nullopt);
    v.colour = colour(r, "colour");
    if (!r.has("start")) missing(r.field("start"), "a point [x, z]");
    v.start = boardPoint(r.at("start"), r.field("start"), halfBoard);
    v.startHeading = r.number("heading", 0.0f, -360.0f, 360.0f);
    v.rotationAmount = r.number("rotationAmount", v.startHeading, -360.0f, 360.0f);
    v.nextNodeDiffr = r.number("nextNodeDiffr", 1.0f, 0.05f, 5.0f);
    std::string mesh = r.text("mesh", std::string("car"));
    if (mesh != "car" && mesh != "truck") fail(r.field("mesh"), "\"car\" or \"truck\"", r.at("mesh"));
    v.truck = mesh == "truck";
    v.boxVolume = r.boolean("boxVolume", v.truck);
    return v;
}

SpotShape shape(const Reader& r) {
    std::string s = r.text("shape", std::string("circle"));
    if (s == "circle") return SpotShape::Circle;
    if (s == "square") return SpotShape::Square;
    if (s == "triangle") return SpotShape::Triangle;
    if (s == "diamond") return SpotShape::Diamond;
    fail(r.field("shape"), "one of \"circle\", \"square\", \"triangle\", \"diamond\"", r.at("shape"));
}

HurdleSpec::Kind hurdleKind(const Reader& r) {
    std::string k = r.text("kind", std::string("fixed"));
    if (k == "fixed") return HurdleSpec::Kind::Fixed;
    if (k == "editable") return HurdleSpec::Kind::Editable;
    if (k == "placeable") return HurdleSpec::Kind::Placeable;
    fail(r.field("kind"), "one of \"fixed\", \"editable\", \"placeable\"", r.at("kind"));
}

LevelSpec parseLevel(const Json& root) {
    Reader r(root, "");
    LevelSpec s;
    s.name = r.text("name", std::nullopt);
    if (r.has("board")) {
        Reader b(r.at("board"), "board");
        if (b.has("size")) s.boardSize = pair(b.at("size"), b.field("size"), 8.0f, LevelFile::kMaxBoardSide);
        s.groundColour = hexColour(b, "ground", s.groundColour);
    }
    glm::vec2 half = s.boardSize * 0.5f;

    const Json& vehicles = r.array("vehicles", true, 4);
    if (vehicles.empty()) fail("vehicles", "one to four vehicles", vehicles);
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        s.vehicles.push_back(vehicle(vehicles[i], indexed("vehicles", i), half));
    const Json& helpers = r.array("helpers", false, 4);
    for (std::size_t i = 0; i < helpers.size(); ++i)
        s.helpers.push_back(vehicle(helpers[i], indexed("helpers", i), half));

    const Json& spots = r.array("spots", true, 8);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        Reader sr(spots[i], indexed("spots", i));
        SpotSpec spot;
        spot.colour = colour(sr, "colour");
        if (!sr.has("position")) missing(sr.field("position"), "a point [x, z]");
        spot.position = boardPoint(sr.at("position"), sr.field("position"), half);
        spot.heading = sr.number("heading", 0.0f, -360.0f, 360.0f);
        spot.shape = shape(sr);
        s.spots.push_back(spot);
    }
    // Every counted vehicle needs a spot of its colour, or the level can never be won.
    for (std::size_t i = 0; i < s.vehicles.size(); ++i) {
        bool found = false;
        for (auto& spot : s.spots) found = found || spot.colour == s.vehicles[i].colour;
        if (!found) {
            throw FieldError{indexed("vehicles", i) + ".colour: no spot of colour \"" +
                             LevelBuilder::nameOf(s.vehicles[i].colour) + "\" in spots"};
        }
    }
    std::vector<std::string> names;
    for (auto* list : {&s.vehicles, &s.helpers}) {
        for (auto& v : *list) {
            for (auto& n : names) {
                if (n == v.name) throw FieldError{"vehicles: the name \"" + v.name + "\" is used twice"};
            }
            names.push_back(v.name);
        }
    }

    auto points = [&](const char* key, std::vector<glm::vec3>& out, std::size_t max) {
        const Json& list = r.array(key, false, max);
        for (std::size_t i = 0; i < list.size(); ++i)
            out.push_back(boardPoint(list[i], indexed(key, i), half));
    };
    points("coins", s.coins, 64);
    points("keys", s.keys, 8);
    points("stars", s.stars, 8);

    const Json& hurdles = r.array("hurdles", false, 32);
    for (std::size_t i = 0; i < hurdles.size(); ++i) {
        Reader hr(hurdles[i], indexed("hurdles", i));
        HurdleSpec h;
        if (!hr.has("position")) missing(hr.field("position"), "a point [x, z]");
        h.position = boardPoint(hr.at("position"), hr.field("position"), half);
        h.heading = hr.number("heading", 0.0f, -360.0f, 360.0f);
        h.width = hr.number("width", 3.0f, 1.0f, 12.0f);
        h.kind = hurdleKind(hr);
        s.hurdles.push_back(h);
    }
    const Json& sand = r.array("sand", false, 16);
    for (std::size_t i = 0; i < sand.size(); ++i) {
        Reader ar(sand[i], indexed("sand", i));
        AreaSpec a;
        if (!ar.has("center")) missing(ar.field("center"), "a point [x, z]");
        a.center = boardPoint(ar.at("center"), ar.field("center"), half);
        if (ar.has("size")) a.size = pair(ar.at("size"), ar.field("size"), 0.5f, LevelFile::kMaxBoardSide);
        s.sand.push_back(a);
    }
    s.tutorial = r.boolean("tutorial", false);
    s.sceneries = r.integer("sceneries", 2, 1, 6);

    if (!r.has("solution")) missing("solution", "the reference solution");
    Reader sol(r.at("solution"), "solution");
    const Json& strokes = sol.array("strokes", true, 16);
    if (strokes.empty()) fail("solution.strokes", "at least one stroke", strokes);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        std::string path = indexed("solution.strokes", i);
        Reader st(strokes[i], path);
        RouteSpec route;
        std::string who = st.text("vehicle", std::nullopt);
        route.vehicle = -1;
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (names[n] == who) route.vehicle = static_cast<int>(n);
        }
        if (route.vehicle < 0)
            fail(st.field("vehicle"), "the name of one of the level's vehicles", st.at("vehicle"));
        const Json& pts = st.array("points", true, 256);
        if (pts.size() < 1) fail(st.field("points"), "at least one point", pts);
        for (std::size_t p = 0; p < pts.size(); ++p)
            route.points.push_back(boardPoint(pts[p], indexed(st.field("points"), p), half));
        s.solution.push_back(std::move(route));
    }
    s.expectedCoins = sol.integer("coins", 0, 0, 64);
    s.expectedKeys = sol.integer("keys", 0, 0, 8);
    return s;
}

Json point(const glm::vec3& p) {
    return Json::array({p.x, p.z});
}

Json vehicleJson(const VehicleSpec& v) {
    return {{"name", v.name},
            {"colour", LevelBuilder::nameOf(v.colour)},
            {"start", point(v.start)},
            {"heading", v.startHeading},
            {"rotationAmount", v.rotationAmount},
            {"nextNodeDiffr", v.nextNodeDiffr},
            {"mesh", v.truck ? "truck" : "car"},
            {"boxVolume", v.boxVolume}};
}

}  // namespace

LevelFile::Result LevelFile::parse(std::string_view fileName, std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return {std::string(fileName) + ": not valid JSON"};
    try {
        return {parseLevel(root)};
    } catch (const FieldError& e) {
        return {std::string(fileName) + ": " + e.message};
    } catch (const Json::exception& e) {
        return {std::string(fileName) + ": " + e.what()};
    }
}

LevelFile::Result LevelFile::load(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    std::string error;
    auto text = FileSystem::readText(path, &error);
    if (!text) return {name + ": cannot be read (" + error + ")"};
    return parse(name, *text);
}

std::string LevelFile::write(const LevelSpec& s) {
    static const char* shapes[] = {"circle", "square", "triangle", "diamond"};
    static const char* kinds[] = {"fixed", "editable", "placeable"};
    auto hex = [](glm::vec4 c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", int(std::lround(c.r * 255)),
                      int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
        return std::string(buf);
    };
    Json j;
    j["name"] = s.name;
    j["board"] = {{"size", {s.boardSize.x, s.boardSize.y}}, {"ground", hex(s.groundColour)}};
    for (auto& v : s.vehicles) j["vehicles"].push_back(vehicleJson(v));
    for (auto& v : s.helpers) j["helpers"].push_back(vehicleJson(v));
    for (auto& sp : s.spots) {
        j["spots"].push_back({{"colour", LevelBuilder::nameOf(sp.colour)},
                              {"position", point(sp.position)},
                              {"heading", sp.heading},
                              {"shape", shapes[static_cast<int>(sp.shape)]}});
    }
    for (auto& p : s.coins) j["coins"].push_back(point(p));
    for (auto& p : s.keys) j["keys"].push_back(point(p));
    for (auto& p : s.stars) j["stars"].push_back(point(p));
    for (auto& h : s.hurdles) {
        j["hurdles"].push_back({{"position", point(h.position)},
                                {"heading", h.heading},
                                {"width", h.width},
                                {"kind", kinds[static_cast<int>(h.kind)]}});
    }
    for (auto& a : s.sand) j["sand"].push_back({{"center", point(a.center)}, {"size", {a.size.x, a.size.y}}});
    j["tutorial"] = s.tutorial;
    j["sceneries"] = s.sceneries;
    std::vector<std::string> names;
    for (auto& v : s.vehicles) names.push_back(v.name);
    for (auto& v : s.helpers) names.push_back(v.name);
    Json strokes = Json::array();
    for (auto& r : s.solution) {
        Json pts = Json::array();
        for (auto& p : r.points) pts.push_back(point(p));
        strokes.push_back(
            {{"vehicle", r.vehicle >= 0 && r.vehicle < int(names.size()) ? names[r.vehicle] : ""},
             {"points", pts}});
    }
    j["solution"] = {{"strokes", strokes}, {"coins", s.expectedCoins}, {"keys", s.expectedKeys}};
    return j.dump(2) + "\n";
}
