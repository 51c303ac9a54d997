/*
 * Implements a JSON value held in one variant, v_. Const access leaves the value alone and answers
 * a wrong type with a neutral result, while the non-const elements(), members() and operator[]
 * first turn it into the list or object they need, dropping what it held. Objects are vectors of
 * pairs searched from the front, so they keep insertion order and a lookup costs time in
 * proportion to their size. Printing is left to JsonText.
 */
#include "platform/storage/JsonValue.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/core/Toolchain.h"
#include "platform/storage/JsonText.h"

namespace {

// Accessors return references, so their fallbacks must outlive the call; a local static does, and
// is built on first use.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}
const JsonValue& nullValue() {
    static const JsonValue null;
    return null;
}

}  // namespace

JsonValue JsonValue::array(std::initializer_list<JsonValue> elements) {
    JsonValue value;
    value.v_ = Array(elements);
    return value;
}

JsonValue JsonValue::object(std::initializer_list<Member> members) {
    JsonValue value;
    // Duplicate keys are not looked for; find() then gives the first.
    value.v_ = Object(members);
    return value;
}

JsonValue JsonValue::shortestFloat(float value) {
    if (!std::isfinite(value)) return nullptr;
    return widenedShortest(value);
}

double JsonValue::widenedShortest(float value) {
    char buffer[32];
    auto written = toolchain::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    toolchain::from_chars(buffer, written.ptr, widened);
    return widened;
}

JsonValue::Type JsonValue::type() const {
    // The numbers are positions in Storage, so a change to the order of its alternatives must be
    // made here too.
    switch (v_.index()) {
        case 0:
            return Type::Null;
        case 1:
            return Type::Bool;
        case 2:
        case 3:
            return Type::Integer;
        case 4:
            return Type::Float;
        case 5:
            return Type::String;
        case 6:
            return Type::Array;
        default:
            return Type::Object;
    }
}

bool JsonValue::boolValue() const {
    const bool* value = std::get_if<bool>(&v_);
    return value && *value;
}

std::int64_t JsonValue::intValue() const {
    if (const auto* value = std::get_if<std::int64_t>(&v_)) return *value;
    // The constructor uses the unsigned alternative only above INT64_MAX, so every value found
    // here is too large for the result.
    if (std::holds_alternative<std::uint64_t>(v_)) return std::numeric_limits<std::int64_t>::max();
    return 0;
}

double JsonValue::numberValue() const {
    if (const auto* value = std::get_if<double>(&v_)) return *value;
    // Above 2^53 the conversion may round: 9007199254740993 gives 9007199254740992.
    if (const auto* value = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*value);
    if (const auto* value = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*value);
    return 0.0;
}

const std::string& JsonValue::stringValue() const {
    const auto* value = std::get_if<std::string>(&v_);
    return value ? *value : emptyString();
}

const JsonValue::Array& JsonValue::elements() const {
    static const Array empty;
    const auto* value = std::get_if<Array>(&v_);
    return value ? *value : empty;
}

const JsonValue::Object& JsonValue::members() const {
    static const Object empty;
    const auto* value = std::get_if<Object>(&v_);
    return value ? *value : empty;
}

JsonValue::Array& JsonValue::elements() {
    // Overload choice follows constness, not intent: calling this on a non-const text, even just
    // to look, replaces it with an empty list. Read through a const reference.
    if (!isArray()) v_ = Array();
    return std::get<Array>(v_);
}

JsonValue::Object& JsonValue::members() {
    if (!isObject()) v_ = Object();
    return std::get<Object>(v_);
}

std::size_t JsonValue::size() const {
    if (const auto* list = std::get_if<Array>(&v_)) return list->size();
    if (const auto* object = std::get_if<Object>(&v_)) return object->size();
    return 0;
}

const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [name, member] : members()) {
        if (name == key) return &member;
    }
    return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* member = find(key);
    return member ? *member : nullValue();
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    const Array& list = elements();
    return index < list.size() ? list[index] : nullValue();
}

JsonValue& JsonValue::operator[](std::string_view key) {
    Object& object = members();
    for (auto& [name, member] : object) {
        if (name == key) return member;
    }
    // Adding may move the members, so references from earlier calls on this object may no longer
    // be valid.
    object.emplace_back(std::string(key), JsonValue());
    return object.back().second;
}

JsonValue& JsonValue::operator[](std::size_t index) {
    Array& list = elements();
    // Index 3 on an empty list makes four nulls and returns the last.
    if (index >= list.size()) list.resize(index + 1);
    return list[index];
}

void JsonValue::push(JsonValue element) {
    // The element is taken by value, so pushing one of the list's own elements works even when the
    // list moves.
    elements().push_back(std::move(element));
}

bool JsonValue::erase(std::string_view key) {
    // Not members(), which would turn another type into an empty object.
    auto* object = std::get_if<Object>(&v_);
    if (!object) return false;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (it->first == key) {
            object->erase(it);
            return true;
        }
    }
    return false;
}

std::string JsonValue::compact() const {
    return JsonText::write(*this, -1);
}

std::string JsonValue::pretty() const {
    return JsonText::write(*this, 2);
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (isNumber() && other.isNumber()) {
        // With a float involved both sides compare as doubles, so 1 equals 1.0; two integers
        // compare exactly. Lists and objects reach this operator for their entries, so [1] equals
        // [1.0] as well.
        if (isFloat() || other.isFloat()) return numberValue() == other.numberValue();
        return v_ == other.v_;
    }
    return v_ == other.v_;
}

std::ostream& operator<<(std::ostream& out, const JsonValue& value) {
    return out << value.compact();
}
