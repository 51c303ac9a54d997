/*
 * Parses JSON text into a JsonValue and prints one back, both through nlohmann. JsonText::parse()
 * hands a Builder to sax_parse, whose events add values through place() and push or pop a Frame as
 * lists and objects open and close, so the tree grows directly under root. An event that returns
 * false ends the parse and leaves the fault and its path in the Builder, from where parse() moves
 * them into the result. For writing, JsonTextWriter copies the tree into the library's ordered
 * type, which then prints it.
 */
#include "platform/storage/JsonText.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/storage/JsonReader.h"

namespace {

using Json = nlohmann::ordered_json;

std::string bytes(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Builds the value from the library's parse events; the first refusal (returning false) stops the parser.
class Builder {
public:
    explicit Builder(const JsonLimits& limits) : limits_(limits) {}

    JsonValue root;
    std::string faultField;
    std::string fault;

    bool null() { return add(JsonValue()); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    // The library reports non-negative integers here. JsonValue's constructor stores those up to
    // INT64_MAX as signed, so a 5 from text is held the same way as JsonValue(5).
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) {
        if (value.size() > limits_.maxStringBytes) {
            return refuse(slotPath(), "expected a text of at most " + bytes(limits_.maxStringBytes) +
                                          ", got " + bytes(value.size()));
        }
        return add(std::move(value));
    }
    // The event interface demands this handler, though JSON text has no binary values.
    bool binary(Json::binary_t&) { return refuse(slotPath(), "expected JSON, got binary data"); }

    // The size argument is ignored because JSON text does not state a length up front.
    bool start_object(std::size_t) { return open(JsonValue::object()); }
    bool start_array(std::size_t) { return open(JsonValue::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Frame& frame = frames_.back();
        if (key.size() > limits_.maxStringBytes) {
            return refuse(containerPath(), "expected a key of at most " + bytes(limits_.maxStringBytes) +
                                               ", got " + bytes(key.size()));
        }
        // The set keeps its own copy, since the key itself is moved into the frame below and from
        // there into the tree. {"a":1,"a":2} stops at the second "a".
        if (!frame.keys.insert(key).second) {
            return refuse(containerPath(), "expected each key once, got " +
                                               JsonReader::shorten(JsonValue(key).compact()) + " twice");
        }
        frame.key = std::move(key);
        // From here until place() stores the value, slotPath() names this member.
        frame.hasKey = true;
        return true;
    }

    // Called for faults the parser finds itself. When another handler returns false the parser
    // stops without coming here, so the fault already recorded is not overwritten.
    bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& error) {
        // 406: a number the double cannot hold, such as 1e999.
        if (error.id == 406)
            return refuse(slotPath(), "expected a finite number, got " + JsonReader::shorten(lastToken));
        return refuse(slotPath(), "not valid JSON at byte " + std::to_string(position));
    }

private:
    // One open list or object. The container pointer refers into the tree under root and owns
    // nothing.
    struct Frame {
        JsonValue* container;
        bool hasKey = false;         // in an object, between a key and its value
        std::string key;             // that key
        std::set<std::string> keys;  // every key so far, in an object (a tree: no hash to flood)
    };

    bool refuse(std::string field, std::string message) {
        faultField = std::move(field);
        fault = std::move(message);
        return false;  // stops the parser
    }

    bool add(JsonValue value) { return place(std::move(value)) != nullptr; }

    // Stores a value in the innermost open container and returns its address there, so that open()
    // can go on filling it; null when the container is full.
    JsonValue* place(JsonValue value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue& container = *frames_.back().container;
        // Tested before adding: with a limit of 2, the third entry of [1,2,3] arrives at size 2
        // and is refused.
        if (container.size() >= limits_.maxEntries) {
            refuse(containerPath(),
                   "expected at most " + std::to_string(limits_.maxEntries) + " entries, got more");
            return nullptr;
        }
        if (container.isObject()) {
            auto& members = container.members();
            members.emplace_back(std::move(frames_.back().key), std::move(value));
            // A moved-from string has no definite content, so it is cleared before the next key.
            frames_.back().key.clear();
            frames_.back().hasKey = false;
            return &members.back().second;
        }
        auto& elements = container.elements();
        elements.push_back(std::move(value));
        return &elements.back();
    }

    bool open(JsonValue container) {
        // frames_ holds the containers open now, so with a limit of 1 the inner list of [[]] is
        // refused, before it enters the tree.
        if (frames_.size() >= limits_.maxDepth) {
            return refuse(slotPath(), "expected at most " + std::to_string(limits_.maxDepth) +
                                          " levels of nesting, got more");
        }
        JsonValue* placed = place(std::move(container));
        if (!placed) return false;
        // Only the innermost container grows, so pointers to the open ones stay valid.
        frames_.push_back(Frame{placed, false, {}, {}});
        return true;
    }

    bool close() {
        // The container already sits in the tree, so closing only drops the bookkeeping.
        frames_.pop_back();
        return true;
    }

    // The path of the innermost open list or object.
    std::string containerPath() const {
        std::string path;
        // Each frame but the innermost adds the entry that is open inside it, always its last one.
        // Within {"a":[1,{ the outer object adds key a and the list, of size 2, adds index 1.
        // Writing i + 1 on the left avoids an underflow when no frame is open.
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const JsonValue& container = *frames_[i].container;
            if (container.isObject()) {
                JsonReader::appendKey(path, container.members().back().first);
            } else {
                JsonReader::appendIndex(path, container.size() - 1);
            }
        }
        return path;
    }

    // The path of the value being read now.
    std::string slotPath() const {
        std::string path = containerPath();
        if (frames_.empty()) return path;
        const Frame& frame = frames_.back();
        if (!frame.container->isObject()) {
            // The value is not stored yet, so its index is the current size: a fault after [1,2,
            // is at index 2.
            JsonReader::appendIndex(path, frame.container->size());
        } else if (frame.hasKey) {
            JsonReader::appendKey(path, frame.key);
        }
        return path;
    }

    // A reference, so the limits must outlive the Builder; parse() keeps it only for the length of
    // the call.
    const JsonLimits& limits_;
    std::vector<Frame> frames_;
};

}  // namespace

// Written through the library so that numbers and escapes come out exactly as they always have.
struct JsonTextWriter {
    static Json toLibrary(const JsonValue& value) {
        return std::visit(
            [](const auto& v) -> Json {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, JsonValue::Array>) {
                    Json list = Json::array();
                    for (const JsonValue& element : v) list.push_back(toLibrary(element));
                    return list;
                } else if constexpr (std::is_same_v<T, JsonValue::Object>) {
                    Json object = Json::object();
                    // emplace() does not replace an existing key, so if an object holds a key
                    // twice the first is written, the same one JsonValue::find() gives.
                    for (const auto& [key, member] : v) object.emplace(key, toLibrary(member));
                    return object;
                } else {
                    // Signed, unsigned and double stay separate types, which keeps 1 and 1.0 apart
                    // in the text.
                    return Json(v);
                }
            },
            value.v_);
    }
};

JsonText::Parsed JsonText::parse(std::string_view text, const JsonLimits& limits) {
    Builder builder(limits);
    Parsed parsed;
    // sax_parse is strict by default: anything but whitespace after the value, as in "1 2", is a
    // fault.
    parsed.ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (parsed.ok) {
        parsed.value = std::move(builder.root);
    } else {
        // The half-built root is left behind, so a failed parse gives a null value.
        parsed.faultField = std::move(builder.faultField);
        parsed.fault = std::move(builder.fault);
    }
    return parsed;
}

void JsonText::appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The routine the library's own writer formats a double with, so the digits are the same.
    char digits[64];
    // Needs a finite value, hence the test above, and adds no terminating NUL, hence the length
    // from end. It writes 1.0 as "1.0", where std::to_chars would give "1".
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string JsonText::write(const JsonValue& value, int indent) {
    // Bytes that are not UTF-8 become U+FFFD instead of failing the whole write.
    return JsonTextWriter::toLibrary(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}
