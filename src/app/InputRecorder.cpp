/*
 * Turns what a window session gives the game into JSON text that InputScript::parse can read back.
 * Each call to frame stores the frame's length and formats its input at once into finished step
 * strings. text joins those strings and lengths with the start level and ad settings, and write
 * puts the result on disk. Everything stays in memory until then, so startedWith may come at any
 * point before text or write.
 */
#include "app/InputRecorder.h"

#include <cstdio>
#include <utility>

#include "app/InputScript.h"
#include "platform/input/KeyNames.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonValue.h"

namespace {
// Nine significant digits read back as the same float.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}
}  // namespace

void InputRecorder::frame(int frame, float seconds, std::span<const InputEvent> events, glm::ivec2 screen) {
    // The length's place in this list is its frame number on replay, so calls must come once per
    // frame with `frame` counting up from 0.
    frameSeconds_.push_back(seconds);
    const std::string at = "{\"frame\": " + std::to_string(frame) + ", ";
    // A size step is written only on a change, and ahead of the frame's events, so the list keeps
    // that order.
    if (screen != screen_) {
        screen_ = screen;
        steps_.push_back(at + "\"screen\": [" + std::to_string(screen.x) + ", " + std::to_string(screen.y) +
                         "]}");
    }
    for (const InputEvent& e : events) {
        std::string step = at;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerMove:
            case InputEvent::Type::PointerUp: {
                // A move to (12.5, 300) in frame 7 becomes {"frame": 7, "move": {"pixel": [12.5,
                // 300]}}. The "pixel" form matters: a bare list would be read as reference-screen
                // pixels.
                const char* action = e.type == InputEvent::Type::PointerDown   ? "down"
                                     : e.type == InputEvent::Type::PointerMove ? "move"
                                                                               : "up";
                step += std::string("\"") + action + "\": {\"pixel\": [" + number(e.position.x) + ", " +
                        number(e.position.y) + "]}";
                // Pointer 0 and no touch are what parse assumes when these fields are absent.
                if (e.pointer != 0) step += ", \"pointer\": " + std::to_string(e.pointer);
                if (e.touch) step += ", \"touch\": true";
                break;
            }
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp:
                // The name goes in without JSON escaping, so it must hold no quote or backslash.
                step +=
                    std::string(e.type == InputEvent::Type::KeyDown ? "\"keyDown\": \"" : "\"keyUp\": \"") +
                    std::string(KeyNames::name(e.key)) + "\"";
                break;
        }
        steps_.push_back(step + "}");
    }
}

void InputRecorder::startedWith(std::optional<int> level, std::string ads) {
    level_ = level;
    ads_ = std::move(ads);
}

std::string InputRecorder::text() const {
    std::string out = "{";
    if (level_) out += "\"startLevel\": " + std::to_string(*level_) + ",\n";
    // Left out when empty, because parse wants at least one character here.
    if (!ads_.empty()) out += "\"ads\": " + JsonValue(ads_).compact() + ",\n";
    out += "\"frameSeconds\": [";
    for (std::size_t i = 0; i < frameSeconds_.size(); ++i) {
        if (i > 0) out += i % 10 == 0 ? ",\n  " : ", ";
        out += number(frameSeconds_[i]);
    }
    out += "],\n\"steps\": [";
    for (std::size_t i = 0; i < steps_.size(); ++i) out += (i > 0 ? ",\n  " : "\n  ") + steps_[i];
    out += "\n]}\n";
    return out;
}

bool InputRecorder::write(const std::string& path) const {
    // Passing the limit only warns: the file is still written whole and the result depends on the
    // write alone.
    if (frameSeconds_.size() > InputScript::kMaxEvents || steps_.size() > InputScript::kMaxEvents) {
        Log::warning("--record: the session ran " + std::to_string(frameSeconds_.size()) + " frames with " +
                     std::to_string(steps_.size()) + " input steps; a script holds at most " +
                     std::to_string(InputScript::kMaxEvents) + " of each, so this one will not replay whole");
    }
    if (!FileSystem::writeAtomic(path, text())) {
        Log::error("--record: cannot write " + path);
        return false;
    }
    return true;
}
