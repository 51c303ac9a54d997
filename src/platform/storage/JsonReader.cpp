/*
 * Walks a parsed JSON tree and converts its values, recording a fault in the document whenever one
 * is missing or does not fit. field() and index() only extend the path and look up the child, so a
 * missing step stays silent until something reads it. The typed reads check kind and range, then
 * hand failures to expected(), which words them and passes them through fail() to the document.
 * The document and its value are borrowed and must outlive the cursor.
 */
#include "platform/storage/JsonReader.h"

#include <cmath>

#include "platform/core/Toolchain.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonValue.h"

namespace {

// Keys longer than this, or with other characters, are shown quoted.
constexpr std::size_t kMaxPlainKeyChars = 64;

// Only ASCII letters, digits, '_' and '-' count as plain. A key such as "a.b" is therefore quoted
// and cannot be mistaken for two steps of a path.
bool plainKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxPlainKeyChars) return false;
    for (char c : key) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '_' && c != '-') return false;
    }
    return true;
}

// A float bound as a person writes it: 0.05, -360, 3.4028235e+38.
std::string shortest(float value) {
    char buffer[32];
    // Nothing here relies on a terminating zero: the text ends at written.ptr.
    auto written = toolchain::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The double that a bound's shortest text means: 0.05f is read as 0.05.
double asWritten(float bound) {
    const std::string text = shortest(bound);
    double value = bound;
    toolchain::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string intRange(int lo, int hi) {
    return "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string floatRange(float lo, float hi) {
    return "a number from " + shortest(lo) + " to " + shortest(hi);
}

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();

}  // namespace

JsonReader::JsonReader(const JsonDocument& document, const JsonValue* value, std::string path)
    : document_(&document), value_(value), path_(std::move(path)) {}

JsonReader JsonReader::field(std::string_view key) const {
    std::string path = path_;
    appendKey(path, key);
    // An absent parent gives an absent child with the full path, so field("a").field("b") can be
    // chained without checks and a later fault still names "a.b".
    return JsonReader(*document_, value_ ? value_->find(key) : nullptr, std::move(path));
}

JsonReader JsonReader::index(std::size_t i) const {
    std::string path = path_;
    appendIndex(path, i);
    // The bounds test comes before elements() is indexed; a non-list or an index past the end
    // gives an absent cursor. The pointer leads into the document's own list.
    const JsonValue* element =
        value_ && value_->isArray() && i < value_->size() ? &value_->elements()[i] : nullptr;
    return JsonReader(*document_, element, std::move(path));
}

std::vector<std::string> JsonReader::keys() const {
    std::vector<std::string> out;
    if (!value_) return out;
    for (const auto& member : value_->members()) out.push_back(member.first);
    return out;
}

bool JsonReader::expectObject() const {
    if (value_ && value_->isObject()) return true;
    expected(path_.empty() ? "a JSON object" : "an object");
    return false;
}

std::size_t JsonReader::asList(std::size_t minEntries, std::size_t maxEntries) const {
    if (!value_ || !value_->isArray()) {
        expected("a list");
        return 0;
    }
    std::size_t size = value_->size();
    if (size >= minEntries && size <= maxEntries) return size;
    // With no minimum the list can only be too long, so the message names just the maximum. With
    // both limits, five entries against 2 to 4 give "expected a list of 2 to 4 entries". The 0
    // returned afterwards lets a caller's loop over the entries simply not run.
    if (minEntries == 0) {
        expected("a list of at most " + std::to_string(maxEntries) + " entries");
    } else if (maxEntries == std::numeric_limits<std::size_t>::max()) {
        expected("a list of at least " + std::to_string(minEntries) + " entries");
    } else {
        expected("a list of " + std::to_string(minEntries) + " to " + std::to_string(maxEntries) +
                 " entries");
    }
    return 0;
}

std::size_t JsonReader::listOrEmpty(std::size_t minEntries, std::size_t maxEntries) const {
    return present() ? asList(minEntries, maxEntries) : 0;
}

int JsonReader::asInt() const {
    // Checked apart from the range so that a text or a fraction gets the short "an integer", while
    // an integer too large for int gets the message with the limits.
    if (!value_ || !value_->isInteger()) {
        expected("an integer");
        return 0;
    }
    return asInt(kIntMin, kIntMax);
}

int JsonReader::asInt(int lo, int hi) const {
    // The range is tested before the cast, so the cast cannot change the value.
    if (value_ && value_->isInteger() && value_->intValue() >= lo && value_->intValue() <= hi) {
        return static_cast<int>(value_->intValue());
    }
    expected(intRange(lo, hi));
    return 0;
}

int JsonReader::intOr(int fallback, int lo, int hi) const {
    // The fallback is returned as given, without a check against lo and hi.
    return present() ? asInt(lo, hi) : fallback;
}

float JsonReader::asFloat() const {
    if (!value_ || !value_->isNumber() || !std::isfinite(value_->numberValue())) {
        expected("a number");
        return 0.0f;
    }
    return asFloat(-kFloatMax, kFloatMax);
}

float JsonReader::asFloat(float lo, float hi) const {
    // Compared as doubles, so a value just past a bound is not rounded onto it; and against the bound as
    // it is written (0.05), not the float nearest it (0.0500000007...), which 0.05 itself would miss.
    if (value_ && value_->isNumber()) {
        double number = value_->numberValue();
        // With lo = 0.05f, the number 0.05 is compared with 0.05 and passes, then narrows to
        // 0.05f.
        if (std::isfinite(number) && number >= asWritten(lo) && number <= asWritten(hi)) {
            float narrow = static_cast<float>(number);
            // The largest float's text, 3.4028235e+38, read as a double lies slightly above that
            // float, so the narrowed result is checked as well.
            if (std::isfinite(narrow)) return narrow;
        }
    }
    expected(floatRange(lo, hi));
    return 0.0f;
}

float JsonReader::floatOr(float fallback, float lo, float hi) const {
    return present() ? asFloat(lo, hi) : fallback;
}

double JsonReader::asDouble() const {
    if (value_ && value_->isNumber() && std::isfinite(value_->numberValue())) return value_->numberValue();
    expected("a number");
    return 0.0;
}

bool JsonReader::asBool() const {
    // No conversion is made: 1 or "true" is a fault.
    if (value_ && value_->isBool()) return value_->boolValue();
    expected("true or false");
    return false;
}

bool JsonReader::boolOr(bool fallback) const {
    return present() ? asBool() : fallback;
}

std::string JsonReader::asString() const {
    if (value_ && value_->isString()) return value_->stringValue();
    expected("a text");
    return {};
}

std::string JsonReader::asString(std::size_t minChars, std::size_t maxChars) const {
    if (value_ && value_->isString()) {
        // The parser lets only UTF-8 through, so each byte that does not continue a character starts one.
        std::size_t chars = 0;
        // "é" is the bytes C3 A9: C3 adds 1 and A9 adds 0, so it counts as one character.
        for (unsigned char byte : value_->stringValue()) chars += (byte & 0xC0) != 0x80;
        if (chars >= minChars && chars <= maxChars) return value_->stringValue();
    }
    expected("a text of " + std::to_string(minChars) + " to " + std::to_string(maxChars) + " characters");
    return {};
}

std::string JsonReader::stringOr(std::string fallback, std::size_t minChars, std::size_t maxChars) const {
    return present() ? asString(minChars, maxChars) : std::move(fallback);
}

std::optional<std::size_t> JsonReader::choose(const std::vector<std::string_view>& names) const {
    if (value_ && value_->isString()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The match is exact, including case, and the first of two equal names wins. asEnum
            // uses this position to index its choices, so the order of `names` matters.
            if (value_->stringValue() == names[i]) return i;
        }
    }
    std::string list;
    // Going through JsonValue quotes and escapes the names the same way as the offending value
    // shown after them.
    for (std::string_view name : names) list += (list.empty() ? "" : ", ") + JsonValue(name).compact();
    expected("one of " + list);
    return std::nullopt;
}

void JsonReader::expected(std::string_view what) const {
    if (!value_) {
        fail("missing (expected " + std::string(what) + ")");
    } else {
        fail("expected " + std::string(what) + ", got " + shorten(value_->compact()));
    }
}

void JsonReader::fail(std::string_view message) const {
    document_->addError(path_.empty() ? "top level" : path_, message);
}

void JsonReader::appendKey(std::string& path, std::string_view key) {
    if (plainKey(key)) {
        // The dot goes only between a plain key and what precedes it: "vehicles[2]" and "colour"
        // give "vehicles[2].colour", while a quoted key follows directly in its brackets.
        if (!path.empty()) path += '.';
        path += key;
    } else {
        path += '[';
        path += shorten(JsonValue(key).compact());
        path += ']';
    }
}

void JsonReader::appendIndex(std::string& path, std::size_t index) {
    path += '[';
    path += std::to_string(index);
    path += ']';
}

std::string JsonReader::shorten(std::string text, std::size_t maxChars) {
    if (text.size() <= maxChars) return text;
    // The limit counts bytes and includes the dots: 50 bytes cut to 40 keep at most 37. If the cut
    // falls inside a UTF-8 character, it moves back to that character's first byte and drops it
    // whole. A limit of 3 or less leaves only the dots.
    std::size_t cut = maxChars > 3 ? maxChars - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...";
}
