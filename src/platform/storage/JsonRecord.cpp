/*
 * Turns keyed fields into JSON text and back through an nlohmann ordered_json object. The writer
 * collects fields with add() and prints them with text(); the reader's parse() replaces the object
 * it holds, and each get() looks up a key and passes the value to the convert() overload for the
 * output's type. convert() returns a message on a fault and nullopt on success, and sets its
 * output only once the value has passed every check, so a failed get() leaves the caller's
 * variable as it was.
 */
#include "platform/storage/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Enough of an offending value to recognise it in a log line.
std::string describe(const Json& value) {
    constexpr std::size_t kMaxChars = 40;
    // The replace handler keeps a message from failing: the default one throws on a string that is
    // not UTF-8.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A longer text keeps 37 bytes plus three dots, so the result is at most 40 bytes.
    if (text.size() > kMaxChars) text = text.substr(0, kMaxChars - 3) + "...";
    return text;
}

std::string expected(const std::string& where, const char* what, const Json& value) {
    return where + ": expected " + what + ", got " + describe(value);
}

std::optional<std::string> convert(const Json& value, const std::string& where, int& out) {
    // True for signed and unsigned integers alike, but not for 1.0, which the library holds as a
    // float.
    if (!value.is_number_integer()) return expected(where, "an integer", value);
    // Each kind is compared in its own 64-bit type before narrowing. 4294967297 is refused here;
    // get<int>() alone would wrap it to 1.
    bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <=
                                                 static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                           : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return where + ": " + describe(value) + " does not fit a 32-bit integer";
    out = value.get<int>();
    return std::nullopt;
}

std::optional<std::string> convert(const Json& value, const std::string& where, double& out) {
    // Integers pass too, so a field of 3 reads as 3.0.
    if (!value.is_number()) return expected(where, "a number", value);
    double number = value.get<double>();
    if (!std::isfinite(number)) return where + ": " + describe(value) + " is out of range";
    out = number;
    return std::nullopt;
}

std::optional<std::string> convert(const Json& value, const std::string& where, float& out) {
    double number = 0;
    // The double overload does the type check; what is left here is the narrower range. 1e39 is a
    // finite double but becomes infinite as a float, so it is refused below.
    if (auto error = convert(value, where, number)) return error;
    float narrow = static_cast<float>(number);
    if (!std::isfinite(narrow)) return where + ": " + describe(value) + " is out of range for a 32-bit float";
    out = narrow;
    return std::nullopt;
}

std::optional<std::string> convert(const Json& value, const std::string& where, bool& out) {
    if (!value.is_boolean()) return expected(where, "true or false", value);
    out = value.get<bool>();
    return std::nullopt;
}

std::optional<std::string> convert(const Json& value, const std::string& where, std::string& out) {
    if (!value.is_string()) return expected(where, "a text", value);
    out = value.get<std::string>();
    return std::nullopt;
}

// Works for lists of any type with a convert() overload. The first bad element ends the loop, and
// its index joins the path: a text at index 2 of "scores" gives "scores[2]: expected an integer,
// ...".
template <class T>
std::optional<std::string> convert(const Json& value, const std::string& where, std::vector<T>& out) {
    if (!value.is_array()) return expected(where, "a list", value);
    std::vector<T> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A separate element, not a slot of the list, because convert() needs a real T& and
        // std::vector<bool> has no bool objects to refer to.
        T element{};
        if (auto error = convert(value[i], where + "[" + std::to_string(i) + "]", element)) return error;
        list.push_back(std::move(element));
    }
    out = std::move(list);
    return std::nullopt;
}

// nlohmann keeps numbers as doubles; going through the float's shortest decimal form makes the double
// print as that form ("0.11") rather than as the float's exact binary value.
Json floatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // The longest shortest-form float has 9 digits, a sign, a point and an exponent such as e-38,
    // 15 characters in all, so the buffer cannot run out.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // from_chars leaves its output alone on failure, so the exact widened value is the fallback.
    double widened = value;
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

}  // namespace

struct JsonRecord::Writer::Impl {
    // Starts as an object, not null, so a writer without fields still prints {}.
    Json json = Json::object();
};

JsonRecord::Writer::Writer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where the type is complete.
JsonRecord::Writer::~Writer() = default;

void JsonRecord::Writer::add(std::string_view key, int value) {
    // A new key goes to the end; adding a key again replaces its value but keeps its first
    // position.
    impl_->json[std::string(key)] = value;
}
void JsonRecord::Writer::add(std::string_view key, float value) {
    impl_->json[std::string(key)] = floatJson(value);
}
void JsonRecord::Writer::add(std::string_view key, double value) {
    // Both branches are made Json because a double and nullptr have no common type.
    impl_->json[std::string(key)] = std::isfinite(value) ? Json(value) : Json(nullptr);
}
void JsonRecord::Writer::add(std::string_view key, bool value) {
    impl_->json[std::string(key)] = value;
}
void JsonRecord::Writer::add(std::string_view key, const std::string& value) {
    impl_->json[std::string(key)] = value;
}
void JsonRecord::Writer::add(std::string_view key, const std::vector<bool>& value) {
    Json list = Json::array();
    // The elements of std::vector<bool> are proxies; the loop variable turns each into a plain
    // bool before the library sees it.
    for (bool element : value) list.push_back(element);
    impl_->json[std::string(key)] = std::move(list);
}
void JsonRecord::Writer::add(std::string_view key, const std::vector<int>& value) {
    impl_->json[std::string(key)] = value;
}
void JsonRecord::Writer::add(std::string_view key, const std::vector<float>& value) {
    Json list = Json::array();
    // Element by element, since assigning the vector whole would widen 0.11f to
    // 0.10999999940395355.
    for (float element : value) list.push_back(floatJson(element));
    impl_->json[std::string(key)] = std::move(list);
}
void JsonRecord::Writer::add(std::string_view key, const std::vector<std::string>& value) {
    impl_->json[std::string(key)] = value;
}

std::string JsonRecord::Writer::text() const {
    // Bytes that are not UTF-8 become U+FFFD instead of failing the whole write.
    return impl_->json.dump(2, ' ', false, Json::error_handler_t::replace);
}

struct JsonRecord::Reader::Impl {
    Json json = Json::object();

    // The pointer goes into the held object and is good until the next parse(). A key whose value
    // is null is found, so has() is true for it, while get() reports a wrong type instead of
    // "missing".
    const Json* find(std::string_view key) const {
        auto it = json.find(std::string(key));
        return it == json.end() ? nullptr : &*it;
    }

    template <class T>
    std::optional<std::string> get(std::string_view key, T& out) const {
        const Json* value = find(key);
        if (!value) return std::string(key) + ": missing";
        return convert(*value, std::string(key), out);
    }
};

JsonRecord::Reader::Reader() : impl_(std::make_unique<Impl>()) {}
JsonRecord::Reader::~Reader() = default;

std::optional<std::string> JsonRecord::Reader::parse(std::string_view text) {
    // Parsed into a local first, so text that is refused leaves the object from an earlier parse()
    // in place.
    Json parsed;
    try {
        parsed = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        return "not valid JSON at byte " + std::to_string(e.byte);
    }
    // Lists and bare values are valid JSON but have no keys: [1,2] gives "top level: expected a
    // JSON object, got [1,2]".
    if (!parsed.is_object()) return expected("top level", "a JSON object", parsed);
    impl_->json = std::move(parsed);
    return std::nullopt;
}

bool JsonRecord::Reader::has(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

std::vector<std::string> JsonRecord::Reader::keys() const {
    std::vector<std::string> out;
    // ordered_json keeps the order of the text, so the keys come out in that order, not sorted.
    for (const auto& item : impl_->json.items()) out.push_back(item.key());
    return out;
}

std::optional<std::string> JsonRecord::Reader::get(std::string_view key, int& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, float& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, double& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, bool& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, std::string& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, std::vector<bool>& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, std::vector<int>& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key, std::vector<float>& out) const {
    return impl_->get(key, out);
}
std::optional<std::string> JsonRecord::Reader::get(std::string_view key,
                                                   std::vector<std::string>& out) const {
    return impl_->get(key, out);
}
