#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/storage/FileSystem.h"

namespace {

using Json = nlohmann::json;

struct StepError {
    std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw StepError{where + ": " + what};
}

bool finite(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

ScriptPoint point(const Json& v, const std::string& where) {
    ScriptPoint p;
    if (v.is_array() && v.size() == 2 && finite(v[0]) && finite(v[1])) {
        p.value = {v[0].get<float>(), v[1].get<float>(), 0.0f};
        if (std::abs(p.value.x) > 1e5f || std::abs(p.value.y) > 1e5f) fail(where, "pixel out of range");
        return p;
    }
    if (v.is_object() && v.contains("world")) {
        const Json& w = v["world"];
        if (w.is_array() && w.size() == 3 && finite(w[0]) && finite(w[1]) && finite(w[2])) {
            p.world = true;
            p.value = {w[0].get<float>(), w[1].get<float>(), w[2].get<float>()};
            if (glm::length(p.value) > 1e4f) fail(where, "world point out of range");
            return p;
        }
    }
    fail(where, "expected a point [x, y] in pixels or {\"world\": [x, y, z]}");
}

Key keyNamed(const Json& v, const std::string& where) {
    if (v.is_string() && (v == "Back" || v == "Escape")) return Key::Back;
    fail(where, "expected the key \"Back\"");
}

}  // namespace

double InputScript::addStroke(const std::vector<glm::vec3>& worldPoints, double time, double frameSeconds) {
    if (worldPoints.empty()) return time;
    auto add = [&](ScriptEvent::Kind kind, const glm::vec3& p) {
        ScriptEvent e;
        e.kind = kind;
        e.time = time;
        e.point.world = true;
        e.point.value = p;
        events.push_back(e);
        time += frameSeconds;
    };
    add(ScriptEvent::Kind::Down, worldPoints.front());
    glm::vec3 last = worldPoints.front();
    for (std::size_t i = 1; i < worldPoints.size(); ++i) {
        glm::vec3 next = worldPoints[i];
        int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(last, next))));
        for (int s = 1; s <= steps; ++s)
            add(ScriptEvent::Kind::Move, glm::mix(last, next, float(s) / float(steps)));
        last = next;
    }
    add(ScriptEvent::Kind::Up, last);
    return time - frameSeconds;
}

InputScript::Result InputScript::parse(std::string_view fileName, std::string_view text) {
    const std::string file(fileName);
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return {file + ": not valid JSON"};
    if (!root.is_object() || !root.contains("steps") || !root["steps"].is_array()) {
        return {file + ": expected an object with a list \"steps\""};
    }
    InputScript script;
    double time = 0.0;
    try {
        const Json& steps = root["steps"];
        for (std::size_t i = 0; i < steps.size(); ++i) {
            std::string where = file + ": steps[" + std::to_string(i) + "]";
            const Json& s = steps[i];
            if (!s.is_object()) fail(where, "expected an object");
            if (s.contains("at") && s.contains("after"))
                fail(where, "\"at\" and \"after\" cannot both be given");
            if (s.contains("at")) {
                if (!finite(s["at"]) || s["at"].get<double>() < 0 || s["at"].get<double>() > 86400) {
                    fail(where + ".at", "expected game seconds from 0 to 86400");
                }
                double at = s["at"].get<double>();
                if (at + 1e-9 < time) fail(where + ".at", "steps must not go back in time");
                time = at;
            } else if (s.contains("after")) {
                if (!finite(s["after"]) || s["after"].get<double>() < 0 || s["after"].get<double>() > 86400) {
                    fail(where + ".after", "expected game seconds from 0 to 86400");
                }
                time += s["after"].get<double>();
            }
            int actions = 0;
            for (const char* a : {"down", "move", "up", "key", "wait", "stroke"}) actions += s.contains(a);
            if (actions != 1) fail(where, "expected exactly one of down, move, up, key, wait, stroke");
            ScriptEvent e;
            e.time = time;
            if (s.contains("down") || s.contains("move") || s.contains("up")) {
                const char* name = s.contains("down") ? "down" : s.contains("move") ? "move" : "up";
                e.kind = s.contains("down")   ? ScriptEvent::Kind::Down
                         : s.contains("move") ? ScriptEvent::Kind::Move
                                              : ScriptEvent::Kind::Up;
                e.point = point(s[name], where + "." + name);
                script.events.push_back(e);
            } else if (s.contains("key")) {
                e.kind = ScriptEvent::Kind::Key;
                e.key = keyNamed(s["key"], where + ".key");
                script.events.push_back(e);
            } else if (s.contains("wait")) {
                e.kind = ScriptEvent::Kind::Wait;
                script.events.push_back(e);
            } else {
                const Json& st = s["stroke"];
                if (!st.is_object() || !st.contains("world") || !st["world"].is_array() ||
                    st["world"].empty()) {
                    fail(where + ".stroke", "expected {\"world\": [[x, y, z], ...]}");
                }
                std::vector<glm::vec3> pts;
                for (std::size_t p = 0; p < st["world"].size(); ++p) {
                    ScriptPoint sp = point(Json{{"world", st["world"][p]}},
                                           where + ".stroke.world[" + std::to_string(p) + "]");
                    pts.push_back(sp.value);
                }
                time = script.addStroke(pts, time, kFrameSeconds);
            }
            if (script.events.size() > kMaxEvents) fail(where, "the script is too long");
        }
    } catch (const StepError& e) {
        return {e.message};
    }
    return {std::move(script)};
}

InputScript::Result InputScript::load(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    std::string error;
    auto text = FileSystem::readText(path, &error);
    if (!text) return {path + ": cannot be read (" + error + ")"};
    return parse(name, *text);
}
