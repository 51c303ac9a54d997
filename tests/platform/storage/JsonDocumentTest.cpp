// What the JSON parser accepts and how it refuses the rest: hostile and broken texts are refused with one
// line that names the field, within the limits, and never by running out of stack or memory.

#include "platform/storage/JsonDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/storage/FileSystem.h"

using ::testing::HasSubstr;

namespace {

// Each limit is low enough for a short literal to pass it: nine letters exceed maxStringBytes, a
// fourth entry exceeds maxEntries. The cases that use it stay within the other limits, so the
// fault can only come from the limit they aim at.
constexpr JsonLimits kSmall{.maxBytes = 1000, .maxDepth = 4, .maxEntries = 3, .maxStringBytes = 8};

// Joins the copies end to end, and gives an empty string for zero times. The nesting depth of a
// case is thus the count passed in.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(JsonDocumentTest, RefusesHostileAndBrokenTextWithOneLineNamingTheField) {
    struct Case {
        const char* name;
        std::string text;
        JsonLimits limits;
        // Looked for as a substring, so a case may leave out the start of a very long path or the
        // end of the message.
        const char* fault;
    };
    // Byte positions count from 1, and a text that ends too early is reported one past its last
    // byte: {"a": [1, 2 has 11 bytes, so the fault is at byte 12. The path names the slot about to
    // be filled, a[2], since 1 and 2 took a[0] and a[1]. In the same way the 1 of [01] is at [1],
    // because the 0 before it already ended a value. The NUL case passes its length, 4, as a plain
    // C string would end at the NUL.
    const Case cases[] = {
        {"100000 lists deep",
         repeat("[", 100000) + repeat("]", 100000),
         {},
         "[0][0][0]: expected at most 64 levels of nesting, got more"},
        {"100000 objects deep, cut short",
         repeat(R"({"a":)", 100000),
         {},
         "a.a.a: expected at most 64 levels of nesting, got more"},
        {"one level too deep", R"({"a": [[[[1]]]]})", kSmall,
         "f.json: a[0][0][0]: expected at most 4 levels of nesting"},
        {"long text", R"({"name": "123456789"})", kSmall,
         "f.json: name: expected a text of at most 8 bytes, got 9 bytes"},
        {"long key", R"({"123456789": 1})", kSmall, "f.json: expected a key of at most 8 bytes, got 9 bytes"},
        {"more bytes than allowed", "[" + std::string(1000, ' ') + "]", kSmall,
         "f.json: expected at most 1000 bytes, got 1002 bytes"},
        {"long list", R"({"a": [1, 2, 3, 4]})", kSmall, "f.json: a: expected at most 3 entries, got more"},
        {"many members", R"({"a": 1, "b": 2, "c": 3, "d": 4})", kSmall, "f.json: expected at most 3 entries"},
        {"duplicate key",
         R"({"spots": [{"colour": "red", "colour": "blue"}]})",
         {},
         R"(f.json: spots[0]: expected each key once, got "colour" twice)"},
        {"NaN", R"({"a": NaN})", {}, "f.json: a: not valid JSON at byte 7"},
        {"Infinity", "[Infinity]", {}, "f.json: [0]: not valid JSON at byte 2"},
        {"number beyond a double",
         R"({"ratio": 1e999})",
         {},
         "f.json: ratio: expected a finite number, got 1e999"},
        {"negative beyond a double", "[-1e999]", {}, "f.json: [0]: expected a finite number, got -1e999"},
        {"cut short", R"({"a": [1, 2)", {}, "f.json: a[2]: not valid JSON at byte 12"},
        {"empty", "", {}, "f.json: not valid JSON at byte 1"},
        {"only whitespace", " \n\t ", {}, "f.json: not valid JSON at byte 5"},
        {"text after the value", "{} {}", {}, "f.json: not valid JSON at byte 4"},
        {"trailing comma", "[1, 2,]", {}, "f.json: [2]: not valid JSON at byte 7"},
        {"comment", "// settings\n{}", {}, "f.json: not valid JSON at byte 1"},
        {"single quotes", "{'a': 1}", {}, "f.json: not valid JSON at byte 2"},
        {"leading zero", "[01]", {}, "f.json: [1]: not valid JSON at byte 3"},
        {"bytes that are not UTF-8", "[\"\xff\"]", {}, "f.json: [0]: not valid JSON at byte 3"},
        {"control character in a text", "[\"a\nb\"]", {}, "f.json: [0]: not valid JSON at byte 4"},
        {"lone surrogate", R"(["\ud800"])", {}, "f.json: [0]: not valid JSON at byte"},
        {"NUL byte", std::string("[1\0]", 4), {}, "f.json: [1]: not valid JSON at byte 3"},
        {"byte order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF{}", {}, "f.json: not valid JSON at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument document = JsonDocument::parse(c.text, c.limits, "f.json");
        ASSERT_FALSE(document.ok());
        EXPECT_THAT(document.error(), HasSubstr(c.fault));
        EXPECT_EQ(document.error().find('\n'), std::string::npos) << "one line";
        // Holds for the 100000-deep cases too: the parser gives up at level 65, so the path has at
        // most 64 steps, or 192 characters of [0], however long the text is.
        EXPECT_LT(document.error().size(), 300u);
        // Parsing ends at the first fault, so a text that is broken all the way through still
        // yields one.
        EXPECT_EQ(document.errors().size(), 1u);
        EXPECT_TRUE(document.value().isNull()) << "nothing half-built is handed out";
    }
}

TEST(JsonDocumentTest, AcceptsEverythingElseAndKeepsItExactly) {
    struct Case {
        const char* name;
        std::string text;
        std::string compact;  // the value written back
    };
    const Case cases[] = {
        {"byte order mark", "\xEF\xBB\xBF{\"a\": 1}", R"({"a":1})"},
        {"key order", R"({"b": 1, "a": 2, "c": 3})", R"({"b":1,"a":2,"c":3})"},
        {"integers and numbers", "[3, 3.0, -0, 1e2, 1.5e-3]", "[3,3.0,0,100.0,0.0015]"},
        {"largest integers", "[18446744073709551615, -9223372036854775808]",
         "[18446744073709551615,-9223372036854775808]"},
        {"integer past 64 bits becomes a number", "[18446744073709551616]", "[1.8446744073709552e+19]"},
        {"underflow is zero", "[1e-999]", "[0.0]"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t\u0001\u00e9\ud83d\ude00"])",
         "[\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\xC3\xA9\xF0\x9F\x98\x80\"]"},
        {"empty key", R"({"": 1})", R"({"":1})"},
        {"whitespace around", " \r\n\t[ ] \n", "[]"},
        {"exactly at the depth limit", repeat("[", 64) + repeat("]", 64), repeat("[", 64) + repeat("]", 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument document = JsonDocument::parse(c.text);
        ASSERT_TRUE(document.ok()) << document.error();
        EXPECT_EQ(document.value().compact(), c.compact);
    }
}

TEST(JsonDocumentTest, ReadFileRefusesAFileOverTheLimitWithoutReadingIt) {
    auto dir = FileSystem::createTempDirectory("waymark-json");
    ASSERT_TRUE(dir);
    const std::string big = FileSystem::join(*dir, "big.json");
    // One bracket, 2000 spaces and one bracket make 2002 bytes, the size the fault below must
    // give.
    ASSERT_TRUE(FileSystem::writeAtomic(big, "[" + std::string(2000, ' ') + "]"));
    std::string fault;
    EXPECT_FALSE(JsonDocument::readFile(big, 1000, &fault));
    EXPECT_EQ(fault, "expected at most 1000 bytes, got 2002 bytes");
    // The limit is inclusive: a file of exactly 2002 bytes passes under a limit of 2002 and comes
    // back whole.
    EXPECT_EQ(JsonDocument::readFile(big, 2002, &fault), "[" + std::string(2000, ' ') + "]");

    // On failure nothing is returned and the reason goes into fault, with the system's own wording
    // in brackets, so a missing file and a directory can be told apart.
    EXPECT_FALSE(JsonDocument::readFile(FileSystem::join(*dir, "missing.json"), 1000, &fault));
    EXPECT_EQ(fault, "cannot be read (No such file or directory)");
    EXPECT_FALSE(JsonDocument::readFile(*dir, 1000, &fault));
    EXPECT_EQ(fault, "cannot be read (Is a directory)");
    // A device or a FIFO is no file of ours: refused before a read, which could run on or wait for ever.
    EXPECT_FALSE(JsonDocument::readFile("/dev/zero", 1000, &fault));
    EXPECT_EQ(fault, "cannot be read (not a regular file)");
    const std::string fifo = FileSystem::join(*dir, "fifo.json");
    // Nothing writes to this FIFO, so an ordinary open for reading would block and the test would
    // hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(JsonDocument::readFile(fifo, 1000, &fault));
    EXPECT_EQ(fault, "cannot be read (not a regular file)");
    std::filesystem::remove_all(*dir);
}

}  // namespace
