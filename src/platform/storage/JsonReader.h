#pragma once
// JsonReader: a cursor into a JsonDocument that knows the path it took ("vehicles[2].colour") and checks
// each value as it is read. A value that is missing or wrong adds one fault to the document, in the shared
// form, and the read gives a harmless value (the fallback, 0, false, an empty text), so a reader can go on
// and report the first fault at the end:
//   "vehicles[2].colour: expected one of "blue", "green", "yellow", "red", got "teal""
//   "solution: missing (expected the reference solution)"
// The top level is named "top level". A key that is not a plain name is shown quoted: ["my key"].
// Offending values are shown as compact JSON, cut to 40 characters.
//
// The asX() reads require the value; the xOr() reads give the fallback when it is absent (but still fault a
// present value that is wrong).

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonDocument;
class JsonValue;

class JsonReader {
public:
    JsonReader(const JsonDocument& document, const JsonValue* value, std::string path);

    JsonReader field(std::string_view key) const;
    JsonReader index(std::size_t i) const;

    bool present() const { return value_ != nullptr; }
    // The value, or nullptr when absent.
    const JsonValue* value() const { return value_; }
    // "" at the top level.
    const std::string& path() const { return path_; }
    const JsonDocument& document() const { return *document_; }

    // The keys of an object, in order; empty for anything else.
    std::vector<std::string> keys() const;

    // False (and a fault) unless this is an object.
    bool expectObject() const;
    // The number of entries of a list of minEntries to maxEntries; 0 (and a fault) otherwise.
    std::size_t asList(std::size_t minEntries = 0,
                       std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const;
    // As asList, and 0 without a fault when absent.
    std::size_t listOrEmpty(std::size_t minEntries = 0,
                            std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const;

    // A whole number of 32 bits ("3", not "3.0").
    int asInt() const;
    int asInt(int lo, int hi) const;
    int intOr(int fallback, int lo, int hi) const;

    // Any finite number (integers included) that fits a float; narrowed to the nearest float.
    float asFloat() const;
    float asFloat(float lo, float hi) const;
    float floatOr(float fallback, float lo, float hi) const;
    double asDouble() const;

    bool asBool() const;
    bool boolOr(bool fallback) const;

    std::string asString() const;
    // A text of minChars to maxChars characters (UTF-8 characters, not bytes).
    std::string asString(std::size_t minChars, std::size_t maxChars) const;
    std::string stringOr(std::string fallback, std::size_t minChars, std::size_t maxChars) const;

    // The position of the text among `names` ("expected one of "a", "b", got ..."), or nullopt.
    std::optional<std::size_t> choose(const std::vector<std::string_view>& names) const;
    // An enumeration by name; the first choice on a fault.
    template <class E>
    E asEnum(std::initializer_list<std::pair<std::string_view, E>> choices) const {
        std::vector<std::string_view> names;
        for (const auto& choice : choices) names.push_back(choice.first);
        auto chosen = choose(names);
        return (choices.begin() + (chosen ? *chosen : 0))->second;
    }
    template <class E>
    E enumOr(E fallback, std::initializer_list<std::pair<std::string_view, E>> choices) const {
        return present() ? asEnum(choices) : fallback;
    }

    // Adds "PATH: expected WHAT, got VALUE", or "PATH: missing (expected WHAT)" when absent.
    void expected(std::string_view what) const;
    // Adds "PATH: MESSAGE" for faults that are not about one value's form.
    void fail(std::string_view message) const;

    // Helpers shared with the parser, which names fields the same way.
    static void appendKey(std::string& path, std::string_view key);
    static void appendIndex(std::string& path, std::size_t index);
    // `text` cut to `maxChars` with "..." (never inside a UTF-8 character).
    static std::string shorten(std::string text, std::size_t maxChars = 40);

private:
    const JsonDocument* document_;
    const JsonValue* value_;
    std::string path_;
};
