/*
 * Checks that a plain struct turns into JSON text and back without loss. The struct names its
 * members once, in a template method that takes a visitor, and that one list serves both
 * directions. Writing gives ordered, indented text, either as a new string or into one the caller
 * keeps; reading fills an existing record and returns nothing on success or a one-line error. The
 * tests share no state: each builds its own records, several of them from the same filled sample,
 * and compares text, members or raw bits.
 */
#include "platform/storage/JsonRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using ::testing::StartsWith;

namespace {

// Has one scalar and one list of each kind tested, plus a double, which appears only as a scalar.
// The defaults matter: a field absent from the text keeps them when a fresh record is read.
struct Sample {
    int count = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    bool flag = false;
    std::string name;
    std::vector<bool> flags;
    std::vector<int> numbers;
    std::vector<float> ratios;
    std::vector<std::string> names;

    // The order of these calls is the order of the keys in the written text, and each string is
    // the key itself, so renaming or moving one changes the output. The members are passed as
    // lvalues, which lets one visitor read them and another assign to them.
    template <class V>
    void fields(V& v) {
        v("count", count);
        v("ratio", ratio);
        v("precise", precise);
        v("flag", flag);
        v("name", name);
        v("flags", flags);
        v("numbers", numbers);
        v("ratios", ratios);
        v("names", names);
    }
    // Compares floats by value, so 0.0 equals -0.0 and NaN equals nothing, itself included. Tests
    // that need more than this compare bits or text.
    bool operator==(const Sample&) const = default;
};

Sample filled() {
    return Sample{-7, 0.11f, 0.1, true, "Ann \"A\"", {true, false}, {1, -2}, {0.5f, 0.3f}, {}};
}

TEST(JsonRecordTest, WritesAnOrderedPrettyObjectThatReadsBackTheSame) {
    const std::string expected = R"({
  "count": -7,
  "ratio": 0.11,
  "precise": 0.1,
  "flag": true,
  "name": "Ann \"A\"",
  "flags": [
    true,
    false
  ],
  "numbers": [
    1,
    -2
  ],
  "ratios": [
    0.5,
    0.3
  ],
  "names": []
})";
    const Sample sample = filled();
    EXPECT_EQ(JsonRecord::write(sample), expected);
    EXPECT_EQ(JsonRecord::write(sample), JsonRecord::write(sample));

    // Starts from the defaults, so the values compared below can only have come from the text.
    Sample back;
    EXPECT_EQ(JsonRecord::read(back, expected), std::nullopt);
    EXPECT_EQ(back, sample);
}

TEST(JsonRecordTest, FloatsUseTheirShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Widened to a double, a float would print digits it does not need: 0.1f would give
    // 0.10000000149011612. A whole number keeps its .0, and minus zero keeps its sign.
    const Case cases[] = {
        {0.11f, "0.11"}, {0.0f, "0.0"},    {1.0f, "1.0"},
        {-0.0f, "-0.0"}, {1e-7f, "1e-07"}, {std::numeric_limits<float>::max(), "3.4028235e+38"},
    };
    for (const auto& c : cases) {
        Sample sample;
        sample.ratio = c.value;
        // The comma and newline pin the end of the number, so 0.11 cannot match the start of a
        // longer one. This works because "ratio" is not the last field.
        EXPECT_THAT(JsonRecord::write(sample),
                    ::testing::HasSubstr(std::string("\"ratio\": ") + c.text + ",\n"))
            << c.text;
    }
}

TEST(JsonRecordTest, EveryFiniteFloatReadsBackBitForBit) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // JSON has no number for infinity or NaN. They take one bit pattern in 256, so about 78 of
        // the 20000 rounds are skipped.
        if (!std::isfinite(value)) continue;
        Sample sample;
        sample.ratio = value;
        // The same value goes through a list as well, to cover both ways a float is written and
        // read.
        sample.ratios = {value};
        Sample back;
        ASSERT_EQ(JsonRecord::read(back, JsonRecord::write(sample)), std::nullopt);
        std::uint32_t backBits;
        // Bits are compared because == would let a lost sign on zero pass.
        std::memcpy(&backBits, &back.ratio, sizeof backBits);
        ASSERT_EQ(backBits, bits) << JsonRecord::write(sample);
        ASSERT_EQ(std::memcmp(&back.ratios[0], &value, sizeof value), 0);
    }
}

TEST(JsonRecordTest, WritingIntoAKeptTextGivesWritesBytesForAnyRecord) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Sample sample;
    };
    // Only the agreement of the two writers is checked, so no expected text is needed, not even
    // for values that are not finite.
    const Case cases[] = {
        {"filled, with a text that needs escaping", filled()},
        {"plain texts", Sample{3, 0.33f, 2.5, false, "Kx7Qm2Rt", {true}, {}, {}, {"a", "b c"}}},
        {"defaults and empty lists", Sample{}},
        {"not finite", Sample{0, nan, -double(inf), true, "", {}, {0}, {inf, -inf, nan}, {}}},
        {"extremes", Sample{std::numeric_limits<int>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            false,
                            "tab\there",
                            {},
                            {},
                            {-0.0f, 1e-7f, 3.4e38f},
                            {"line\nbreak", "\xC3\xA9"}}},
    };
    // One string serves all the cases and the random rounds below, so a shorter record often
    // follows a longer text and any leftover would show.
    std::string kept = "left over from an earlier, longer text that must not show";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonRecord::writeInto(c.sample, kept);
        EXPECT_EQ(kept, JsonRecord::write(c.sample));
    }
    // Numbers of every kind, at random: the digits are the library's own.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        Sample s;
        const std::uint32_t floatBits = random();
        // Two draws fill all 64 bits, so very small, very large and not finite doubles can all
        // turn up.
        const std::uint64_t doubleBits = (std::uint64_t(random()) << 32) | random();
        std::memcpy(&s.ratio, &floatBits, sizeof floatBits);
        std::memcpy(&s.precise, &doubleBits, sizeof doubleBits);
        s.count = static_cast<int>(random());
        // Adds floats of everyday size, which random bits seldom give: the first lies between 0
        // and about 110, the second goes up to about 614 million.
        s.ratios = {float(random() % 1000) * 0.11f, float(random()) / 7.0f};
        JsonRecord::writeInto(s, kept);
        ASSERT_EQ(kept, JsonRecord::write(s)) << "case " << i;
    }
}

TEST(JsonRecordTest, ReadOverwritesOnlyPresentFieldsAndReplacesListsWhole) {
    Sample sample = filled();
    // Three entries against one in the text: overwriting entry by entry would leave {false, true,
    // true} instead of {false}.
    sample.flags = {true, true, true};
    // The unknown key is passed over without an error, and the empty name counts as present, so it
    // replaces the old one.
    ASSERT_EQ(JsonRecord::read(sample, R"({"unknown": [1], "count": 9, "flags": [false], "name": ""})"),
              std::nullopt);
    Sample expected = filled();
    expected.count = 9;
    expected.flags = {false};
    expected.name = "";
    EXPECT_EQ(sample, expected);
}

// Both ends of the range are accepted; the values one beyond them are among the refused texts in
// the next test.
TEST(JsonRecordTest, IntegersMustFitThirtyTwoBits) {
    Sample sample;
    EXPECT_EQ(JsonRecord::read(sample, R"({"count": -2147483648})"), std::nullopt);
    EXPECT_EQ(sample.count, std::numeric_limits<int>::min());
    EXPECT_EQ(JsonRecord::read(sample, R"({"count": 2147483647})"), std::nullopt);
    EXPECT_EQ(sample.count, std::numeric_limits<int>::max());
}

TEST(JsonRecordTest, RefusesBadTextAndLeavesTheRecordUnchanged) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The errors begin with the field path and no file name, as read is given only the text. The
    // first text has 12 bytes and stops too early, hence byte 13.
    const Case cases[] = {
        {R"({"count": 1,)", "not valid JSON at byte 13"},
        {"", "not valid JSON at byte 1"},
        {"[1]", "top level: expected a JSON object, got [1]"},
        {R"({"count": "abc"})", R"(count: expected an integer, got "abc")"},
        {R"({"count": 1.5})", "count: expected an integer, got 1.5"},
        {R"({"count": 2147483648})",
         "count: expected an integer from -2147483648 to 2147483647, got 2147483648"},
        {R"({"count": -2147483649})",
         "count: expected an integer from -2147483648 to 2147483647, got -2147483649"},
        {R"({"ratio": "x"})", R"(ratio: expected a number, got "x")"},
        {R"({"ratio": 1e39})", "ratio: expected a number from -3.4028235e+38 to 3.4028235e+38, got 1e+39"},
        {R"({"flag": 1})", "flag: expected true or false, got 1"},
        {R"({"name": null})", "name: expected a text, got null"},
        {R"({"flags": [true, 0]})", "flags[1]: expected true or false, got 0"},
        {R"({"numbers": 5})", "numbers: expected a list, got 5"},
        // A good field before a bad one must not be half-applied.
        {R"({"count": 3, "names": ["a", 2]})", "names[1]: expected a text, got 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The record starts with values unlike the defaults, so a field that was reset shows up as
        // well as one that was applied: in the last case a count of 3 in place of -7.
        Sample sample = filled();
        EXPECT_EQ(JsonRecord::read(sample, c.text), std::optional<std::string>(c.error));
        EXPECT_EQ(sample, filled());
    }
}

TEST(JsonRecordTest, LongValuesAreShortenedInErrors) {
    Sample sample;
    // The pieces join into one object whose "count" is a text of 500 letters. The error must keep
    // the path and the start of that value, yet stay below 100 bytes.
    auto error = JsonRecord::read(sample, R"({"count": ")" + std::string(500, 'x') + "\"}");
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, StartsWith("count: expected an integer, got \"xxx"));
    EXPECT_LT(error->size(), 100u);
}

}  // namespace
