#pragma once
// JsonDocument: one JSON text read into a JsonValue within JsonLimits, and the faults found in it, each one
// line in the form every game file shares: "FILE: FIELD: expected X, got Y".
//
// Parsing refuses, with the field's path where there is one:
//   - text that is not JSON, cut short, or has anything but whitespace after the value: "not valid JSON at
//     byte N" (NaN, Infinity, comments and trailing commas are not JSON);
//   - a number too large for a double (1e999): "expected a finite number, got 1e999";
//   - more bytes, deeper nesting, more entries in one list or object, or a longer text or key than the
//     limits allow; nesting is refused before it is built, so no input can exhaust the stack;
//   - a key given twice in one object: which one a reader should believe is unclear, and files written by
//     the game never hold one.
// A UTF-8 byte order mark before the value is skipped (some editors write one); texts must be UTF-8.
//
// Faults found while reading fields through JsonReader are added in the order they are found; error() is
// the first. An empty file name leaves the "FILE: " part out, for callers that name the file themselves.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/JsonLimits.h"
#include "platform/storage/JsonValue.h"

class JsonReader;

class JsonDocument {
public:
    // A document over a value that needs no parsing (built in code, or parsed before).
    explicit JsonDocument(JsonValue value = {}, std::string file = {});

    static JsonDocument parse(std::string_view text, const JsonLimits& limits = {}, std::string file = {});

    // The whole file, or nullopt with `fault` set to "cannot be read (OS reason)" ("cannot be read (not a
    // regular file)" for a FIFO or a device, which is never read) or, for a file larger than maxBytes,
    // "expected at most N bytes, got M" (it is then not read at all).
    static std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes,
                                               std::string* fault);

    bool ok() const { return errors_.empty(); }
    // The first fault, or an empty text.
    const std::string& error() const;
    const std::vector<std::string>& errors() const { return errors_; }
    std::size_t errorCount() const { return errors_.size(); }

    const JsonValue& value() const& { return value_; }
    JsonValue value() && { return std::move(value_); }
    const std::string& file() const { return file_; }

    // A cursor at the top level. It points into this document: keep the document alive, and in place,
    // while cursors are in use.
    JsonReader root() const;

    // Adds "FILE: FIELD: message" ("FILE: message" when the field is empty).
    void addError(const std::string& field, std::string_view message) const;

private:
    JsonValue value_;
    std::string file_;
    mutable std::vector<std::string> errors_;  // reading through a const cursor still records faults
};
