#pragma once
// JsonValue: one JSON value as the game holds it: null, true or false, an integer, a number, a text, a list
// or an object. An object keeps its keys in the order they were added, because files such as the save
// file are compared and hashed as exact text.
//
// Integers and numbers stay apart as in the text ("1" and "1.0"), but compare equal by value.
// A float converts to the double it holds exactly (0.1f writes as 0.10000000149011612); shortestFloat()
// gives the double that writes as the float's shortest form (0.1) for files a person reads.
// Text is written as UTF-8; bytes that are not UTF-8 are written as U+FFFD, so writing never fails.
// Parsing is JsonDocument's job: it checks limits and reports faults with the field's path.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class JsonValue {
public:
    enum class Type { Null, Bool, Integer, Float, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

private:
    // An unsigned alternative keeps integers above INT64_MAX exact.
    using Storage =
        std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;

public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : v_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonValue(T value)
        : v_(std::is_signed_v<T> || static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(INT64_MAX)
                 ? Storage(static_cast<std::int64_t>(value))
                 : Storage(static_cast<std::uint64_t>(value))) {}
    JsonValue(double value) : v_(value) {}
    JsonValue(float value) : v_(static_cast<double>(value)) {}
    JsonValue(std::string value) : v_(std::move(value)) {}
    JsonValue(std::string_view value) : v_(std::string(value)) {}
    JsonValue(const char* value) : v_(std::string(value)) {}

    static JsonValue array(std::initializer_list<JsonValue> elements = {});
    static JsonValue object(std::initializer_list<Member> members = {});
    // The double that writes as the float's shortest decimal form; null when the float is not finite.
    static JsonValue shortestFloat(float value);
    // The double shortestFloat() holds for a finite float.
    static double widenedShortest(float value);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Plain access; a value of another type gives false, 0, an empty text or an empty list.
    bool boolValue() const;
    // Integers above the 64-bit signed range give INT64_MAX; numbers are not converted.
    std::int64_t intValue() const;
    // Any number, integers converted.
    double numberValue() const;
    const std::string& stringValue() const;
    const Array& elements() const;
    const Object& members() const;
    // For building: a value of another type becomes an empty list or object first.
    Array& elements();
    Object& members();
    // Entries of a list or object, else 0.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // The first member with this key, or null when there is none or this is not an object.
    const JsonValue* find(std::string_view key) const;
    // Reading: the member or element, else a null value.
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](std::size_t index) const;
    // Building: a null value becomes an object or list first; a missing member is added as null at the end,
    // a list grows with nulls up to the index (a negative index adds one at the end). Any other type is
    // replaced.
    JsonValue& operator[](std::string_view key);
    JsonValue& operator[](std::size_t index);
    JsonValue& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    const JsonValue& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // Without these, j[0] would be as close to the const char* key as to the index.
    JsonValue& operator[](int index) { return (*this)[index < 0 ? size() : static_cast<std::size_t>(index)]; }
    const JsonValue& operator[](int index) const {
        return index < 0 ? (*this)[size()] : (*this)[static_cast<std::size_t>(index)];
    }
    void push(JsonValue element);
    // Removes the member; false when there was none.
    bool erase(std::string_view key);

    // One line, no spaces: {"a":[1,2]}.
    std::string compact() const;
    // Two-space indent, "key": value, no newline at the end.
    std::string pretty() const;

    // Same type and value (an integer equals the number of the same value); objects compare member by
    // member, in order.
    bool operator==(const JsonValue& other) const;

private:
    friend struct JsonTextWriter;  // in JsonText.cpp
    Storage v_;
};

// The compact text, for test failure messages.
std::ostream& operator<<(std::ostream& out, const JsonValue& value);
