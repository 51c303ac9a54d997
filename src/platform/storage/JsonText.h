#pragma once
// JsonText: the one place that sees the JSON library, so that only one file pays for compiling it.
// Reads text into a JsonValue within JsonLimits and writes a JsonValue as text, in the exact form the
// game's files have always had (the save file's hash is over that text).
//
// The reader goes through the library's event interface straight into JsonValue: the library's parser
// keeps its own stack on the heap, and a list or object past the depth limit is refused before it is
// opened, so no input makes either side recurse deeper than JsonLimits::maxDepth.

#include <string>
#include <string_view>

#include "platform/storage/JsonLimits.h"
#include "platform/storage/JsonValue.h"

class JsonText {
public:
    struct Parsed {
        JsonValue value;  // null unless ok
        bool ok = false;
        std::string faultField;  // the path of the offending value, "" for the whole text
        std::string fault;       // "not valid JSON at byte 12", "expected at most 64 levels of nesting, ..."
    };
    // Does not check limits.maxBytes; the caller does, before reading the text at all.
    static Parsed parse(std::string_view text, const JsonLimits& limits);

    // indent < 0: one line without spaces; else that many spaces a level, "key": value.
    static std::string write(const JsonValue& value, int indent);
    // A number as write() gives it (null when not finite), added to `out`.
    static void appendNumber(std::string& out, double value);
};
