#pragma once
// JsonRecord: JSON text for plain records, fields in declaration order.
//
// A record lists its fields once, in order, and that list serves both directions:
//     template <class V> void fields(V& v) { v("UserCoins", UserCoins); v("sound", sound); }
// write() pretty-prints an ordered object (indent 2); the same record always gives the same text, and a
// float is written in the shortest form that reads back to the same float (0.11f gives 0.11).
// read() overwrites only the fields present in the text (a list is replaced whole) and ignores unknown
// keys. It checks every present field before assigning any, so on an error the record is unchanged.
// Supported field types: int (32 bits), float, double, bool, std::string and std::vector of bool, int,
// float or std::string. A float that is not finite has no JSON form and is written as null.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonValue.h"

class JsonRecord {
public:
    template <class R>
    static JsonValue toJson(const R& record) {
        JsonValue object = JsonValue::object();
        auto add = [&](const char* key, const auto& field) { object[key] = fieldJson(field); };
        // fields() is shared with reading, so it takes the record non-const; this only reads.
        const_cast<R&>(record).fields(add);
        return object;
    }

    template <class R>
    static std::string write(const R& record) {
        return toJson(record).pretty();
    }

    // nullopt on success, else the first fault: "not valid JSON at byte 12", "UserCoins: expected an
    // integer, got \"abc\"". The caller adds the file name.
    template <class R>
    static std::optional<std::string> read(R& record, std::string_view text, const JsonLimits& limits = {}) {
        JsonDocument document = JsonDocument::parse(text, limits);
        if (document.ok()) read(record, document.root());
        if (!document.ok()) return document.error();
        return std::nullopt;
    }

    // Reads the object under `object` into the record; false (faults added to its document) when a present
    // field is wrong, and the record is then unchanged.
    template <class R>
    static bool read(R& record, const JsonReader& object) {
        if (!object.expectObject()) return false;
        const std::size_t faultsBefore = object.document().errorCount();
        auto check = [&](const char* key, auto& field) {
            JsonReader value = object.field(key);
            if (!value.present()) return;
            std::remove_reference_t<decltype(field)> checked{};
            readField(value, checked);
        };
        record.fields(check);
        if (object.document().errorCount() != faultsBefore) return false;
        auto assign = [&](const char* key, auto& field) {
            JsonReader value = object.field(key);
            if (value.present()) readField(value, field);
        };
        record.fields(assign);
        return true;
    }

    static JsonValue fieldJson(int value) { return value; }
    static JsonValue fieldJson(float value) { return JsonValue::shortestFloat(value); }
    static JsonValue fieldJson(double value) { return std::isfinite(value) ? JsonValue(value) : JsonValue(); }
    static JsonValue fieldJson(bool value) { return value; }
    static JsonValue fieldJson(const std::string& value) { return value; }
    // A C string would silently become a bool.
    static JsonValue fieldJson(const char* value) = delete;
    template <class T>
    static JsonValue fieldJson(const std::vector<T>& list) {
        JsonValue out = JsonValue::array();
        for (const auto& element : list) out.push(fieldJson(static_cast<T>(element)));
        return out;
    }

    static void readField(const JsonReader& value, int& out) { out = value.asInt(); }
    static void readField(const JsonReader& value, float& out) { out = value.asFloat(); }
    static void readField(const JsonReader& value, double& out) { out = value.asDouble(); }
    static void readField(const JsonReader& value, bool& out) { out = value.asBool(); }
    static void readField(const JsonReader& value, std::string& out) { out = value.asString(); }
    template <class T>
    static void readField(const JsonReader& value, std::vector<T>& out) {
        std::vector<T> list(value.asList());
        for (std::size_t i = 0; i < list.size(); ++i) {
            T element{};
            readField(value.index(i), element);
            list[i] = element;
        }
        out = std::move(list);
    }
};
