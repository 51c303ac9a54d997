// Reading fields through the cursor: each fault names the file and the field path in one form, the read
// gives a harmless value, and the first fault is the one reported.

#include "platform/storage/JsonReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonValue.h"

using ::testing::ElementsAre;

namespace {

// Blue is the zero value and also the first name in the lists that hold both shades, so a failed
// read that gives Blue fits either rule.
enum class Shade { Blue, Green };

// The text is valid JSON, so the faults come from the reads and not from the parser. 1e39 fits a
// double but not a float, and 2.0 is a double although its value is whole. Adjacent literals join,
// so "long" is one text of 43 characters. The \n in the odd key is a JSON escape and gives the key
// a real newline.
const char* kLevel = R"({
  "name": "Fixture",
  "vehicles": [{"colour": "teal", "heading": 400, "speed": 1.5, "count": 2.0, "big": 3000000000,
                "tag": "", "shown": "yes", "ratio": 1e39, "long": ")"
                     "0123456789012345678901234567890123456789xyz"
                     R"("}],
  "odd keys": {"a\nb": 1},
  "list": [1, 2, 3]
})";

TEST(JsonReaderTest, EveryFaultNamesTheFileAndTheFieldInOneForm) {
    struct Case {
        const char* name;
        std::function<void(const JsonReader&)> read;
        const char* fault;
    };
    auto vehicle = [](const JsonReader& root) { return root.field("vehicles").index(0); };
    // A value quoted in a fault is compact JSON cut to 40 characters: at the top level that is 37
    // characters of the text and three dots. A key that is no plain name is written in brackets as
    // a JSON text, whose escape keeps a newline in the key from breaking the message in two.
    const Case cases[] = {
        {"enum by name",
         [&](const JsonReader& r) {
             vehicle(r).field("colour").asEnum<Shade>({{"blue", Shade::Blue}, {"green", Shade::Green}});
         },
         R"(07.json: vehicles[0].colour: expected one of "blue", "green", got "teal")"},
        {"missing", [&](const JsonReader& r) { vehicle(r).field("start").asFloat(); },
         "07.json: vehicles[0].start: missing (expected a number)"},
        {"index past the end", [](const JsonReader& r) { r.field("vehicles").index(3).asInt(); },
         "07.json: vehicles[3]: missing (expected an integer)"},
        {"float range", [&](const JsonReader& r) { vehicle(r).field("heading").asFloat(-360.0f, 360.0f); },
         "07.json: vehicles[0].heading: expected a number from -360 to 360, got 400"},
        {"float beyond a float", [&](const JsonReader& r) { vehicle(r).field("ratio").asFloat(); },
         "07.json: vehicles[0].ratio: expected a number from -3.4028235e+38 to 3.4028235e+38, got 1e+39"},
        {"fraction for an integer", [&](const JsonReader& r) { vehicle(r).field("speed").asInt(); },
         "07.json: vehicles[0].speed: expected an integer, got 1.5"},
        {"3.0 is not an integer", [&](const JsonReader& r) { vehicle(r).field("count").asInt(0, 9); },
         "07.json: vehicles[0].count: expected an integer from 0 to 9, got 2.0"},
        {"beyond 32 bits", [&](const JsonReader& r) { vehicle(r).field("big").asInt(); },
         "07.json: vehicles[0].big: expected an integer from -2147483648 to 2147483647, got 3000000000"},
        {"text length", [&](const JsonReader& r) { vehicle(r).field("tag").asString(1, 64); },
         R"(07.json: vehicles[0].tag: expected a text of 1 to 64 characters, got "")"},
        {"switch", [&](const JsonReader& r) { vehicle(r).field("shown").asBool(); },
         R"(07.json: vehicles[0].shown: expected true or false, got "yes")"},
        {"long value cut", [&](const JsonReader& r) { vehicle(r).field("long").asInt(); },
         R"(07.json: vehicles[0].long: expected an integer, got "012345678901234567890123456789012345...)"},
        {"list length", [](const JsonReader& r) { r.field("list").asList(0, 2); },
         "07.json: list: expected a list of at most 2 entries, got [1,2,3]"},
        {"not a list", [](const JsonReader& r) { r.field("name").asList(); },
         R"(07.json: name: expected a list, got "Fixture")"},
        {"not an object", [](const JsonReader& r) { r.field("list").expectObject(); },
         "07.json: list: expected an object, got [1,2,3]"},
        {"odd keys are quoted and escaped",
         [](const JsonReader& r) { r.field("odd keys").field("a\nb").asBool(); },
         R"(07.json: ["odd keys"]["a\nb"]: expected true or false, got 1)"},
        {"custom check", [](const JsonReader& r) { r.field("name").expected("a name nobody uses"); },
         R"(07.json: name: expected a name nobody uses, got "Fixture")"},
        {"top level", [](const JsonReader& r) { r.asInt(); },
         R"(07.json: top level: expected an integer, got {"name":"Fixture","vehicles":[{"colou...)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults gather in the document, so each case parses afresh; one left by an earlier case
        // would fail the exact match below.
        JsonDocument document = JsonDocument::parse(kLevel, {}, "07.json");
        ASSERT_TRUE(document.ok()) << document.error();
        c.read(document.root());
        // The whole text must match and be the only fault: a missing field, for example, must not
        // add a second fault about its type.
        EXPECT_THAT(document.errors(), ElementsAre(c.fault));
    }
}

TEST(JsonReaderTest, FaultsGiveHarmlessValuesAndTheFirstIsReported) {
    JsonDocument document = JsonDocument::parse(kLevel, {}, "07.json");
    JsonReader v = document.root().field("vehicles").index(0);
    EXPECT_EQ(v.field("colour").asInt(), 0);
    // 400 is above the range but is not clamped to 1: a faulty number reads as 0.
    EXPECT_EQ(v.field("heading").asFloat(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(v.field("tag").asString(1, 4), "");
    EXPECT_EQ(v.field("colour").asEnum<Shade>({{"blue", Shade::Blue}, {"green", Shade::Green}}), Shade::Blue);
    // Neither "nothing" nor its entry 2 exists, yet the chain can be followed; only the read at
    // its end records a fault, with the whole path. asList gives the number of entries, so after a
    // fault a loop over them does not run at all.
    EXPECT_EQ(v.field("nothing").index(2).field("deeper").asList(), 0u);
    // One fault for each of the five reads above; the two on "colour" count separately.
    EXPECT_EQ(document.errorCount(), 5u);
    EXPECT_EQ(document.error(), "07.json: vehicles[0].colour: expected an integer, got \"teal\"");
    EXPECT_EQ(document.errors().back(), "07.json: vehicles[0].nothing[2].deeper: missing (expected a list)");
}

TEST(JsonReaderTest, OptionalFieldsGiveTheirFallbackOnlyWhenAbsent) {
    JsonDocument document =
        JsonDocument::parse(R"({"width": 300, "kind": "editable", "on": true})", {}, "l.json");
    JsonReader r = document.root();
    EXPECT_EQ(r.field("heading").floatOr(90.0f, -360.0f, 360.0f), 90.0f);
    EXPECT_EQ(r.field("sceneries").intOr(2, 1, 6), 2);
    EXPECT_EQ(r.field("mesh").stringOr("car", 1, 64), "car");
    EXPECT_EQ(r.field("off").boolOr(true), true);
    // The fallback is the opposite of the stored value, so a read that ignored the document would
    // show. The enum read below does the same with Green against Blue.
    EXPECT_EQ(r.field("on").boolOr(false), true);
    EXPECT_EQ(r.field("coins").listOrEmpty(0, 4), 0u);
    EXPECT_EQ(r.field("kind").enumOr(Shade::Green, {{"editable", Shade::Blue}}), Shade::Blue);
    // Checked before the bad read below, since a fault stays with the document. The absent fields
    // must have left none.
    EXPECT_TRUE(document.ok()) << document.error();

    // 300 is above 12, so the read gives the harmless 0, although 0 itself lies outside 1 to 12. A
    // caller therefore learns of the fault from the document and not from the range of the value.
    EXPECT_EQ(r.field("width").floatOr(3.0f, 1.0f, 12.0f), 0.0f)
        << "present and wrong is a fault, not the fallback";
    EXPECT_EQ(document.error(), "l.json: width: expected a number from 1 to 12, got 300");
}

TEST(JsonReaderTest, BoundsHoldAsWrittenAndTextsCountCharacters) {
    JsonDocument document = JsonDocument::parse(
        R"({"low": 0.05, "high": 5, "under": 0.0499999, "over": 5.0000001, "name": "Ünïcödé çär",
            "long": "ééééé"})",
        {}, "l.json");
    JsonReader r = document.root();
    // 0.05f is a little above 0.05: the bound a designer wrote must still take 0.05 itself.
    EXPECT_EQ(r.field("low").asFloat(0.05f, 5.0f), 0.05f);
    // The upper bound is inclusive too.
    EXPECT_EQ(r.field("high").asFloat(0.05f, 5.0f), 5.0f);
    EXPECT_TRUE(document.ok()) << document.error();
    r.field("under").asFloat(0.05f, 5.0f);
    // 5.0000001 would round to 5.0f, as floats just above 5 lie about 0.0000005 apart. It is
    // refused only if the check is made on the double, before the value is narrowed.
    r.field("over").asFloat(0.05f, 5.0f);
    // Eleven characters in nineteen bytes; five characters in ten.
    EXPECT_EQ(r.field("name").asString(1, 11), "Ünïcödé çär");
    r.field("long").asString(1, 4);
    // The faults stand in the order of the reads, and the accepted reads add none. The lower bound
    // prints as 0.05, not as 0.05000000074505806, the double that 0.05f holds.
    EXPECT_THAT(document.errors(),
                ElementsAre("l.json: under: expected a number from 0.05 to 5, got 0.0499999",
                            "l.json: over: expected a number from 0.05 to 5, got 5.0000001",
                            R"(l.json: long: expected a text of 1 to 4 characters, got "ééééé")"));
}

}  // namespace
