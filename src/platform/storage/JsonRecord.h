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

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonText.h"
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

    // The text write() gives, made in `out` (emptied first, its room kept): a record written into the same
    // text each time makes no allocation once the text has room. A text field with a character that needs
    // escaping is left to write(), which knows the library's rules for it.
    template <class R>
    static void writeInto(const R& record, std::string& out) {
        out.clear();
        bool plain = true;
        bool first = true;
        out += '{';
        auto add = [&](const char* key, const auto& field) {
            out += first ? "\n  " : ",\n  ";
            first = false;
            plain = appendField(out, std::string_view(key), 2) && plain;
            out += ": ";
            plain = appendField(out, field, 2) && plain;
        };
        const_cast<R&>(record).fields(add);
        out += first ? "}" : "\n}";
        if (!plain) out = write(record);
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

    // One value as write() gives it, at `indent` spaces; false when it has a text that needs escaping.
    static bool appendField(std::string& out, int value, int /*indent*/) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
        return true;
    }
    static bool appendField(std::string& out, float value, int /*indent*/) {
        JsonText::appendNumber(out, std::isfinite(value) ? JsonValue::widenedShortest(value) : value);
        return true;
    }
    static bool appendField(std::string& out, double value, int /*indent*/) {
        JsonText::appendNumber(out, value);
        return true;
    }
    static bool appendField(std::string& out, bool value, int /*indent*/) {
        out += value ? "true" : "false";
        return true;
    }
    static bool appendField(std::string& out, std::string_view text, int /*indent*/) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') return false;
        }
        out += '"';
        out += text;
        out += '"';
        return true;
    }
    static bool appendField(std::string& out, const std::string& text, int indent) {
        return appendField(out, std::string_view(text), indent);
    }
    static bool appendField(std::string& out, const char* text, int indent) = delete;
    template <class T>
    static bool appendField(std::string& out, const std::vector<T>& list, int indent) {
        if (list.empty()) {
            out += "[]";
            return true;
        }
        bool plain = true;
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            out += i == 0 ? "\n" : ",\n";
            out.append(static_cast<std::size_t>(indent + 2), ' ');
            plain = appendField(out, static_cast<T>(list[i]), indent + 2) && plain;
        }
        out += '\n';
        out.append(static_cast<std::size_t>(indent), ' ');
        out += ']';
        return plain;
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
