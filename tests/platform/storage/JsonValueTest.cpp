// Building JSON in code and writing it: the exact text matters, since the save file is hashed over it and
// the dump is compared between runs.

#include "platform/storage/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(JsonValueTest, PrettyTextKeepsInsertionOrderAndTheLongStandingLayout) {
    JsonValue j;
    j["frame"] = 30;
    j["scene"] = JsonValue::object({{"name", "Level1"}, {"index", 0}});
    j["empty"] = JsonValue::array();
    j["nothing"] = JsonValue::object();
    j["list"].push(true);
    j["list"].push(nullptr);
    j["frame"] = 31;  // replaced in place, not moved to the end
    EXPECT_EQ(j.pretty(), R"({
  "frame": 31,
  "scene": {
    "name": "Level1",
    "index": 0
  },
  "empty": [],
  "nothing": {},
  "list": [
    true,
    null
  ]
})");
    EXPECT_EQ(
        j.compact(),
        R"({"frame":31,"scene":{"name":"Level1","index":0},"empty":[],"nothing":{},"list":[true,null]})");
    EXPECT_TRUE(j.erase("scene"));
    EXPECT_FALSE(j.erase("scene"));
    EXPECT_EQ(j.compact(), R"({"frame":31,"empty":[],"nothing":{},"list":[true,null]})");
}

TEST(JsonValueTest, NumbersWriteAsTheyAlwaysHave) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.10000000149011612"},            // a float is the double it holds: positions in the dump
        {JsonValue::shortestFloat(0.1f), "0.1"},  // the save file's floats
        {JsonValue::shortestFloat(std::numeric_limits<float>::infinity()), "null"},
        {2.0, "2.0"},
        {1e-7, "1e-07"},
        {-0.0, "-0.0"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::size_t{3}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.compact(), c.text);
    }
}

TEST(JsonValueTest, TextIsEscapedAndBytesThatAreNotUtf8BecomeReplacementCharacters) {
    EXPECT_EQ(JsonValue("tab\there \"q\" \x01 \xC3\xA9").compact(),
              "\"tab\\there \\\"q\\\" \\u0001 \xC3\xA9\"");
    // A log line or a name with a broken byte must not stop the dump from being written.
    EXPECT_EQ(JsonValue("a\xFF"
                        "b")
                  .compact(),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

TEST(JsonValueTest, IntegersEqualNumbersOfTheSameValueButTypesStayApart) {
    EXPECT_EQ(JsonValue(1), JsonValue(1.0));
    EXPECT_NE(JsonValue(1), JsonValue(true));
    EXPECT_NE(JsonValue("1"), JsonValue(1));
    EXPECT_TRUE(JsonValue(1).isInteger());
    EXPECT_TRUE(JsonValue(1.0).isFloat());
    EXPECT_EQ(JsonValue::object({{"a", 1}, {"b", 2}}), JsonValue::object({{"a", 1}, {"b", 2.0}}));
    EXPECT_NE(JsonValue::object({{"a", 1}, {"b", 2}}), JsonValue::object({{"b", 2}, {"a", 1}}))
        << "order counts";
    const JsonValue list = JsonValue::array({1, "two"});
    EXPECT_TRUE(list[5].isNull()) << "reading past the end gives null";
    EXPECT_TRUE(list["key"].isNull());
    EXPECT_EQ(list[1].stringValue(), "two");
    EXPECT_EQ(list[0].stringValue(), "") << "the wrong type reads as empty";
}

}  // namespace
