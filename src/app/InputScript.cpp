/*
 * Reads an input script from JSON into a flat list of timed events, and builds pointer strokes out
 * of world points. load() reads the file and hands its text to parse(), which takes the settings
 * first, because whether there are frame lengths decides how the steps are timed. The steps are
 * then walked in order with a running time or frame, each checked and turned into events. Readers
 * record faults in the shared JsonDocument, so helpers return a placeholder after a fault and the
 * caller must test document.ok() before relying on it.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ads/AdSettings.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyNames.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonValue.h"

namespace {

// A script of many thousand steps is still far below these; the events it makes are capped apart.
constexpr JsonLimits kLimits{
    .maxBytes = 16u << 20, .maxDepth = 16, .maxEntries = InputScript::kMaxEvents, .maxStringBytes = 4096};

constexpr const char* kPointForm =
    "a point [x, y] in pixels, {\"pixel\": [x, y]}, {\"world\": [x, y, z]}, {\"object\": NAME}, "
    "{\"spot\": COLOUR} or {\"button\": NAME}";
// adAction and point use the position in such lists or the name at that position, so the order
// matters for the banner list and the spelling for this one.
const std::vector<std::string_view> kColourNames = {"blue", "green", "yellow", "red"};
constexpr const char* kWorldForm = "a point [x, y, z]";

// The finite numbers of a list of exactly `count` numbers, or an empty list.
std::vector<float> numbers(const JsonValue* v, std::size_t count) {
    // An empty list is the sign of failure, which works because callers ask for 2 or 3 numbers and
    // never 0. Nothing is reported here, so that each caller can name the form it wanted.
    if (!v || !v->isArray() || v->size() != count) return {};
    std::vector<float> out;
    for (const JsonValue& n : v->elements()) {
        if (!n.isNumber() || !std::isfinite(n.numberValue())) return {};
        out.push_back(static_cast<float>(n.numberValue()));
    }
    return out;
}

std::optional<glm::vec3> worldPoint(const JsonReader& r) {
    auto n = numbers(r.value(), 3);
    if (n.empty()) {
        r.expected(kWorldForm);
        return std::nullopt;
    }
    glm::vec3 p(n[0], n[1], n[2]);
    // The finite test is needed beside the limit, since a NaN length would pass the comparison.
    // The limit also bounds strokes: two accepted points lie at most about 20000 apart.
    if (!std::isfinite(glm::length(p)) || glm::length(p) > 1e4f) {
        r.expected("a world point within 10000 of the origin");
        return std::nullopt;
    }
    return p;
}

// A name of 1 to 256 bytes, for an object, a button or a spot's colour.
std::string objectName(const JsonReader& r) {
    const JsonValue* v = r.value();
    if (!v->isString() || v->stringValue().empty() || v->stringValue().size() > InputScript::kMaxNameBytes) {
        r.expected("an object name, 1 to 256 bytes");
        return "";
    }
    return v->stringValue();
}

// Accepts a bare [x, y] or an object with a single key that names the kind of place. Object,
// button and spot points keep only a name here, with no coordinates worked out. After a fault the
// point comes back partly filled.
ScriptPoint point(const JsonReader& r) {
    ScriptPoint p;
    // Anything but two finite numbers falls through to the object form, where a list of the wrong
    // length is reported with all the accepted forms.
    if (auto n = numbers(r.value(), 2); !n.empty()) {
        p.value = {n[0], n[1], 0.0f};
        if (std::abs(p.value.x) > 1e5f || std::abs(p.value.y) > 1e5f)
            r.expected("a pixel within 100000 of the origin");
        return p;
    }
    auto keys = r.keys();
    if (!r.value() || !r.value()->isObject() || keys.size() != 1) {
        r.expected(kPointForm);
        return p;
    }
    JsonReader v = r.field(keys.front());
    if (keys.front() == "world") {
        p.space = ScriptPoint::Space::World;
        // Both space and this flag mark a world point; addStroke sets the two together as well.
        p.world = true;
        if (auto w = worldPoint(v)) p.value = *w;
    } else if (keys.front() == "pixel") {
        p.space = ScriptPoint::Space::Pixel;
        auto n = numbers(v.value(), 2);
        if (n.empty() || std::abs(n[0]) > 1e5f || std::abs(n[1]) > 1e5f) {
            v.expected("a pixel [x, y] within 100000 of the origin");
        } else {
            p.value = {n[0], n[1], 0.0f};
        }
    } else if (keys.front() == "object" || keys.front() == "button") {
        p.space = keys.front() == "object" ? ScriptPoint::Space::Object : ScriptPoint::Space::Button;
        p.name = objectName(v);
    } else if (keys.front() == "spot") {
        p.space = ScriptPoint::Space::Spot;
        // The stored name is taken from the fixed list, with the first colour as the placeholder
        // when nothing was chosen.
        p.name = std::string(kColourNames[v.choose(kColourNames).value_or(0)]);
    } else {
        r.expected(kPointForm);
    }
    return p;
}

const std::vector<std::string_view> kBannerNames = {"bottomLeft", "bottomRight", "topLeft", "topRight",
                                                    "box"};

// {"video": N}, {"interstitial": true}, {"banner": NAME}, {"box": N}, {"hide": NAME}, {"close": true}.
void adAction(const JsonReader& r, ScriptEvent& e) {
    if (!r.expectObject()) return;
    auto keys = r.keys();
    constexpr const char* kForm =
        "one of {\"video\": N}, {\"interstitial\": true}, {\"banner\": NAME}, {\"box\": N}, "
        "{\"hide\": NAME}, {\"close\": true}";
    if (keys.size() != 1) {
        r.expected(kForm);
        return;
    }
    const std::string& key = keys.front();
    JsonReader v = r.field(key);
    if (key == "video") {
        e.ad = ScriptAd::Video;
        e.number = v.asInt(-1000, 1000);
    } else if (key == "interstitial" || key == "close") {
        e.ad = key == "close" ? ScriptAd::Close : ScriptAd::Interstitial;
        // The value carries no information, so false is refused instead of being read as "do
        // nothing".
        if (!v.asBool()) v.expected("true");
    } else if (key == "banner" || key == "hide") {
        e.ad = key == "hide" ? ScriptAd::Hide : ScriptAd::Banner;
        std::vector<std::string_view> names = kBannerNames;
        if (key == "banner") names.pop_back();  // the box banner is asked for with its position
        // The number is the position in kBannerNames: "topLeft" gives 2 for both banner and hide,
        // while "box" gives 4 and is open to hide alone. Dropping the last name leaves the other
        // positions as they were, so box must stay last.
        e.number = static_cast<int>(v.choose(names).value_or(0));
    } else if (key == "box") {
        e.ad = ScriptAd::Box;
        e.number = v.asInt(-1000, 1000);
    } else {
        r.expected(kForm);
    }
}

std::string tooLong() {
    return "expected at most " + std::to_string(InputScript::kMaxEvents) +
           " input events in the script, got more";
}

// The game seconds of "at" or "after": 0 to a day.
double seconds(const JsonReader& r) {
    const JsonValue* v = r.value();
    if (!v->isNumber() || !std::isfinite(v->numberValue()) || v->numberValue() < 0 ||
        v->numberValue() > 86400) {
        r.expected("game seconds from 0 to 86400");
        return 0.0;
    }
    return v->numberValue();
}

}  // namespace

// Appends a press, the moves between the points and a lift, one event per frameSeconds, and
// returns the time of the lift. From (0,0,0) to (2.5,0,0) it makes a down, 3 moves and an up: 5
// events, with the lift 4 frames after the start. An empty list adds nothing and returns the time
// it was given.
double InputScript::addStroke(const std::vector<glm::vec3>& worldPoints, double time, double frameSeconds) {
    if (worldPoints.empty()) return time;
    auto add = [&](ScriptEvent::Kind kind, const glm::vec3& p) {
        ScriptEvent e;
        e.kind = kind;
        e.time = time;
        e.point.world = true;
        e.point.space = ScriptPoint::Space::World;
        e.point.value = p;
        e.action = kind == ScriptEvent::Kind::Down ? "down" : kind == ScriptEvent::Kind::Up ? "up" : "move";
        events.push_back(e);
        // Advances the method's own copy of time, so the next event falls one frame later.
        time += frameSeconds;
    };
    add(ScriptEvent::Kind::Down, worldPoints.front());
    glm::vec3 last = worldPoints.front();
    for (std::size_t i = 1; i < worldPoints.size(); ++i) {
        glm::vec3 next = worldPoints[i];
        // Splits the way into equal moves of at most about one world unit. Two equal points still
        // give one move, because of the lower bound of 1.
        int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(last, next))));
        for (int s = 1; s <= steps; ++s)
            add(ScriptEvent::Kind::Move, glm::mix(last, next, float(s) / float(steps)));
        last = next;
    }
    add(ScriptEvent::Kind::Up, last);
    // The lift's own time: taking a frame off the running sum can land an ulp before it, and a step
    // "after" the stroke would then go back in time.
    return events.back().time;
}

// Counts what addStroke would add, by the same rule: 2 for the press and lift, plus the moves for
// each pair of points. A change to the spacing in one must be made in the other, or the cap in
// parse() would be checked against the wrong number. The sum is a double, so far-apart points
// cannot overflow it.
double InputScript::strokeEvents(const std::vector<glm::vec3>& worldPoints) {
    if (worldPoints.empty()) return 0.0;
    double count = 2;
    for (std::size_t p = 1; p < worldPoints.size(); ++p)
        count += std::max(1.0, std::ceil(double(glm::distance(worldPoints[p - 1], worldPoints[p]))));
    return count;
}

// Returns either the whole script or the first fault's message, never a script cut short.
InputScript::Result InputScript::parse(std::string_view fileName, std::string_view text) {
    JsonDocument document = JsonDocument::parse(text, kLimits, std::string(fileName));
    if (!document.ok()) return {document.error()};
    JsonReader root = document.root();
    JsonReader steps = root.field("steps");
    if (!root.value()->isObject() || !steps.present() || !steps.value()->isArray()) {
        root.expected("an object with a list \"steps\"");
        return {document.error()};
    }
    InputScript script;
    if (JsonReader clock = root.field("frameSeconds"); clock.present()) {
        std::size_t frames = clock.asList();
        // Stops at the first bad length, so a long broken list is not read to its end.
        for (std::size_t i = 0; i < frames && document.ok(); ++i)
            script.frameSeconds.push_back(clock.index(i).asFloat(1e-6f, 1.0f));
        if (!document.ok()) return {document.error()};
    }
    if (JsonReader level = root.field("startLevel"); level.present()) script.startLevel = level.asInt(1, 30);
    if (JsonReader on = root.field("largeText"); on.present()) script.largeText = on.asBool();
    if (JsonReader on = root.field("reducedMotion"); on.present()) script.reducedMotion = on.asBool();
    if (JsonReader ads = root.field("ads"); ads.present()) {
        AdSettings settings;
        script.ads = ads.asString(1, 200);
        // The parsed settings are dropped: this only proves that the text can be read, and the
        // text itself is kept. The test of document.ok() keeps an earlier fault from being
        // reported over.
        if (auto fault = AdSettings::parse(script.ads, settings); fault && document.ok())
            ads.expected("ad settings (" + *fault + ")");
    }
    if (!document.ok()) return {document.error()};
    // Fixes the clock for the whole script: with frame lengths each step must name its frame,
    // without them none may. In a script timed by frame, time stays 0 throughout.
    const bool byFrame = !script.frameSeconds.empty();
    double time = 0.0;
    int frame = 0;
    // The first fault ends the script: later steps' times depend on it.
    for (std::size_t i = 0; i < steps.value()->size() && document.ok(); ++i) {
        JsonReader s = steps.index(i);
        if (!s.expectObject()) break;
        // A step with no time of its own happens together with the one before: "at" 2, then
        // "after" 0.5, then neither gives 2, 2.5 and 2.5.
        JsonReader at = s.field("at"), after = s.field("after"), inFrame = s.field("frame");
        if (byFrame) {
            // A recording runs its own frames: a time in seconds would mean another clock.
            if (at.present() || after.present() || !inFrame.present()) {
                s.expected("a \"frame\" and no \"at\" or \"after\" in a script with \"frameSeconds\"");
                break;
            }
            // With 3 frame lengths, frames 0 to 2 are allowed. Several steps may share a frame,
            // which a recording needs when one frame had several events, but the number may not go
            // down.
            int f = inFrame.asInt(0, int(script.frameSeconds.size()) - 1);
            if (document.ok() && f < frame) inFrame.expected("a frame no earlier than the step before");
            frame = f;
        } else if (inFrame.present()) {
            inFrame.expected("no \"frame\" (steps are timed by frame only with \"frameSeconds\")");
        } else if (at.present() && after.present()) {
            s.expected("\"at\" or \"after\", not both");
        } else if (at.present()) {
            double when = seconds(at);
            // The small slack forgives rounding, so an "at" meant to equal a summed time is not
            // refused for its last digits.
            if (document.ok() && when + 1e-9 < time) at.expected("a time no earlier than the step before");
            time = when;
        } else if (after.present()) {
            // Counts from the previous step's time, which after a world stroke is the moment of
            // its lift.
            time += seconds(after);
        }
        if (!document.ok()) break;
        int actions = 0;
        for (const char* a :
             {"down", "move", "up", "key", "keyDown", "keyUp", "wait", "stroke", "ad", "press", "screen"})
            actions += s.field(a).present();
        // Counting the actions first means that the chain of branches below cannot quietly take
        // one action and ignore a second.
        if (actions != 1) {
            s.expected("exactly one of down, move, up, key, keyDown, keyUp, wait, stroke, ad, press, screen");
            break;
        }
        ScriptEvent e;
        e.time = time;
        // -1 marks an event timed by seconds, as 0 is a real frame.
        e.frame = byFrame ? frame : -1;
        e.step = static_cast<int>(i);
        // Taken only when "through" is the sole key in a script timed by seconds. Other strokes
        // fall to the next branch, which reads "world" or reports the fault. The points stay
        // together in one event, since object and spot names have no coordinates yet.
        if (JsonReader named = s.field("stroke"); named.present() && !byFrame && named.value()->isObject() &&
                                                  named.keys().size() == 1 &&
                                                  named.field("through").present()) {
            JsonReader through = named.field("through");
            std::size_t count = through.asList(1, 1000);
            for (std::size_t p = 0; p < count && document.ok(); ++p) {
                ScriptPoint pt = point(through.index(p));
                using Space = ScriptPoint::Space;
                // Pixels and buttons are places on the screen, so they are refused as points of a
                // stroke.
                if (document.ok() && pt.space != Space::World && pt.space != Space::Object &&
                    pt.space != Space::Spot)
                    through.index(p).expected(
                        "a point on the board: {\"world\": [x, y, z]}, {\"object\": NAME} or {\"spot\": "
                        "COLOUR}");
                e.through.push_back(pt);
            }
            if (!document.ok()) break;
            e.kind = ScriptEvent::Kind::Stroke;
            e.action = "stroke";
            script.events.push_back(e);
        } else if (JsonReader stroke = s.field("stroke"); stroke.present()) {
            JsonReader world = stroke.field("world");
            // addStroke spaces its events by kFrameSeconds, which has no meaning against a
            // recording's own frame lengths.
            if (byFrame) {
                stroke.expected("down, move and up steps (a stroke takes frames of its own)");
                break;
            }
            if (!stroke.value()->isObject() || !world.present() || !world.value()->isArray() ||
                world.value()->empty()) {
                stroke.expected("{\"world\": [[x, y, z], ...]} or {\"through\": [POINT, ...]}");
                break;
            }
            std::vector<glm::vec3> pts;
            for (std::size_t p = 0; p < world.value()->size(); ++p) {
                // Bad points are reported and left out, so the list may be short until
                // document.ok() has been tested below.
                if (auto w = worldPoint(world.index(p))) pts.push_back(*w);
            }
            if (!document.ok()) break;
            // Counted before it is added: a few far-apart points would otherwise make millions of events.
            if (double(script.events.size()) + strokeEvents(pts) > double(kMaxEvents)) {
                s.fail(tooLong());
                break;
            }
            std::size_t first = script.events.size();
            // Moves the running time on to the lift, so that later steps are checked and timed
            // from there.
            time = script.addStroke(pts, time, kFrameSeconds);
            // addStroke knows nothing of steps, so its events are given this step's number
            // afterwards; it ties each one to its place in the script.
            for (std::size_t k = first; k < script.events.size(); ++k) script.events[k].step = e.step;
        } else if (JsonReader key = s.field("key"); key.present()) {
            e.kind = ScriptEvent::Kind::Key;
            // "Back" and "Escape" are two spellings of the same key here; other keys need keyDown
            // and keyUp.
            e.key = key.asEnum<Key>({{"Back", Key::Back}, {"Escape", Key::Back}});
            script.events.push_back(e);
        } else if (JsonReader down = s.field("keyDown"), up = s.field("keyUp");
                   down.present() || up.present()) {
            e.kind = down.present() ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            JsonReader name = down.present() ? down : up;
            // Looks names up in KeyNames, the table InputRecorder writes them from, so recorded
            // keys read back.
            auto k = name.value()->isString() ? KeyNames::find(name.value()->stringValue()) : std::nullopt;
            if (!k) {
                name.expected("a key name such as \"Back\", \"Space\", \"A\" or \"F1\"");
                break;
            }
            e.key = *k;
            script.events.push_back(e);
        } else if (JsonReader screen = s.field("screen"); screen.present()) {
            auto n = numbers(screen.value(), 2);
            // Fractions are refused because the conversion to int below would silently cut 800.5
            // down to 800.
            if (n.empty() || n[0] < 1 || n[1] < 1 || n[0] > 16384 || n[1] > 16384 ||
                n[0] != std::floor(n[0]) || n[1] != std::floor(n[1])) {
                screen.expected("a screen size [width, height] in whole pixels from 1 to 16384");
                break;
            }
            e.kind = ScriptEvent::Kind::Screen;
            e.screen = {int(n[0]), int(n[1])};
            script.events.push_back(e);
        } else if (JsonReader ad = s.field("ad"); ad.present()) {
            e.kind = ScriptEvent::Kind::Ad;
            adAction(ad, e);
            script.events.push_back(e);
        } else if (JsonReader press = s.field("press"); press.present()) {
            const JsonValue* name = press.value();
            if (!name->isString() || name->stringValue().empty() ||
                name->stringValue().size() > kMaxNameBytes) {
                press.expected("the object name of a button, 1 to 256 bytes");
                break;
            }
            e.kind = ScriptEvent::Kind::Press;
            e.target = name->stringValue();
            script.events.push_back(e);
        } else if (s.field("wait").present()) {
            e.kind = ScriptEvent::Kind::Wait;
            script.events.push_back(e);
        } else {
            // Exactly one of the three is present, as the count of actions has shown, so the loop
            // fills in e once.
            for (auto [name, kind] :
                 {std::pair{"down", ScriptEvent::Kind::Down}, std::pair{"move", ScriptEvent::Kind::Move},
                  std::pair{"up", ScriptEvent::Kind::Up}}) {
                if (JsonReader where = s.field(name); where.present()) {
                    e.kind = kind;
                    e.action = name;
                    e.point = point(where);
                }
            }
            // The defaults match what InputRecorder leaves out: pointer 0 and no touch.
            e.pointer = s.field("pointer").intOr(0, 0, InputEvent::kMaxPointers - 1);
            e.touch = s.field("touch").boolOr(false);
            script.events.push_back(e);
        }
        // Looked at after every step, so ordinary steps pass the cap by one event at most before
        // the script is refused; world strokes were counted beforehand.
        if (script.events.size() > kMaxEvents) {
            s.fail(tooLong());
        } else if (time > kMaxSeconds) {
            // "after" adds up: without this a few kilobytes of steps would play for days.
            s.fail("expected the steps to end within " + std::to_string(int(kMaxSeconds)) +
                   " game seconds of the start, got " + JsonValue(time).compact());
        }
    }
    if (!document.ok()) return {document.error()};
    return {std::move(script)};
}

// A file that cannot be read is reported with its full path, while parse() is given just the file
// name for its messages. The size limit applies to the reading as well as to the parsing.
InputScript::Result InputScript::load(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    std::string fault;
    auto text = JsonDocument::readFile(path, kLimits.maxBytes, &fault);
    if (!text) return {path + ": " + fault};
    return parse(name, *text);
}
