// Level files are checked field by field; a bad one is refused with the file, the field and what was
// expected.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/LevelCatalog.h"
#include "content/LevelFile.h"

using ::testing::HasSubstr;

namespace {
// Puts LevelFile through reading, writing and refusing, working from one valid level. kGood is
// parsed as it stands or after with() has swapped one piece of its text, so such a case differs
// from a good file in just that piece. A parse gives a result whose ok() is asked before spec() or
// error() is relied on, and write() turns a spec back into text for the round trips. The last test
// reads the real level folder through LevelCatalog.
const char* kGood = R"({
  "name": "Fixture",
  "board": {"size": [20, 30], "ground": "#6B9E5C"},
  "vehicles": [{"name": "BlueCar", "colour": "blue", "start": [0, -10], "heading": 0, "nextNodeDiffr": 1.0}],
  "helpers": [{"name": "RedHelper", "colour": "red", "start": [6, 0], "heading": 90}],
  "spots": [{"colour": "blue", "position": [0, 10], "shape": "circle"}],
  "coins": [[0, -3]], "keys": [[0, 3]], "stars": [[5, 12]],
  "hurdles": [{"position": [5, 5], "width": 3, "kind": "editable"}],
  "sand": [{"center": [-6, 6], "size": [3, 3]}],
  "tutorial": true, "sceneries": 2,
  "solution": {"strokes": [{"vehicle": "BlueCar", "points": [[0, -10], [0, 10]]}], "coins": 1, "keys": 1}
})";

// Swaps the first match alone, so the searched text often carries a neighbouring key to pick the
// right place: the colour blue stands in both a vehicle and a spot, and adding the start key after
// it ties the edit to the vehicle. Text that is not found fails the test at once, so a case whose
// edit no longer applies is noticed, and kGood comes back unchanged.
std::string with(const std::string& from, const std::string& to) {
    std::string s = kGood;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

TEST(LevelFileTest, GoodFileGivesEveryPart) {
    auto r = LevelFile::parse("07.json", kGood);
    ASSERT_TRUE(r.ok()) << r.error();
    const LevelSpec& s = r.spec();
    EXPECT_EQ(s.name, "Fixture");
    ASSERT_EQ(s.vehicles.size(), 1u);
    EXPECT_EQ(s.vehicles[0].colour, planecolors::blue);
    // The file's points are x and z: the second number of the start lands in z.
    EXPECT_FLOAT_EQ(s.vehicles[0].start.z, -10.0f);
    EXPECT_EQ(s.helpers.size(), 1u);
    EXPECT_EQ(s.hurdles[0].kind, HurdleSpec::Kind::Editable);
    // The file's stroke names BlueCar; the spec holds that vehicle's index in the list instead.
    EXPECT_EQ(s.solution[0].vehicle, 0);
    EXPECT_EQ(s.expectedKeys, 1);
    EXPECT_TRUE(s.tutorial);
}

TEST(LevelFileTest, BoundsAsWrittenAndNamesInCharactersAreAccepted) {
    // The smallest radius the format allows, and a 64-character name of two-byte letters.
    std::string name;
    // Two bytes each in UTF-8, so 64 letters make 128 bytes: a limit that counted bytes would
    // refuse this name.
    for (int i = 0; i < 64; ++i) name += "é";
    auto r = LevelFile::parse("07.json", with("\"nextNodeDiffr\": 1.0", "\"nextNodeDiffr\": 0.05"));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FLOAT_EQ(r.spec().vehicles[0].nextNodeDiffr, 0.05f);
    auto named = LevelFile::parse("07.json", with("\"Fixture\"", "\"" + name + "\""));
    ASSERT_TRUE(named.ok()) << named.error();
    EXPECT_EQ(named.spec().name, name);
    // One letter more, 65, is the first length past the limit.
    auto tooLong = LevelFile::parse("07.json", with("\"Fixture\"", "\"" + name + "é\""));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_THAT(tooLong.error(), HasSubstr("07.json: name: expected a text of 1 to 64 characters"));
}

TEST(LevelFileTest, WrittenLevelReadsBackTheSame) {
    auto first = LevelFile::parse("a.json", kGood);
    ASSERT_TRUE(first.ok());
    auto again = LevelFile::parse("b.json", LevelFile::write(first.spec()));
    ASSERT_TRUE(again.ok()) << again.error();
    // Comparing the two written texts covers what write() puts out without needing equality on
    // LevelSpec.
    EXPECT_EQ(LevelFile::write(again.spec()), LevelFile::write(first.spec()));
}

TEST(LevelFileTest, BalloonsAreOptionalAndWrittenOnlyWhereALevelHasThem) {
    auto plain = LevelFile::parse("a.json", kGood);
    ASSERT_TRUE(plain.ok());
    // A file without the key means no balloons.
    EXPECT_EQ(plain.spec().balloons, 0);
    EXPECT_EQ(LevelFile::write(plain.spec()).find("balloons"), std::string::npos)
        << "old files stay as they are";
    auto greeted = LevelFile::parse("b.json", with("\"sceneries\": 2", "\"sceneries\": 2, \"balloons\": 6"));
    ASSERT_TRUE(greeted.ok()) << greeted.error();
    EXPECT_EQ(greeted.spec().balloons, 6);
    // A count above zero has to survive the writer, which leaves the key out at zero.
    auto again = LevelFile::parse("c.json", LevelFile::write(greeted.spec()));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.spec().balloons, 6);
}

TEST(LevelFileTest, RejectsBadLevelNamingFileAndField) {
    struct BadLevel {
        const char* name;
        std::string json;
        const char* field;
    };
    // An edit should bring in one fault, or another might be reported first. So the row without a
    // matching spot changes the spot's shape along with its colour, and the row without vehicles
    // parks the old list under x to keep the JSON well formed. In the nested row the top object is
    // level 1 and coins level 2, so fifteen indices reach level 17, the first past 16. The padded
    // row adds 2 << 20 = 2097152 spaces, twice the size limit.
    const BadLevel kBad[] = {
        {"not json", "{\"name\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "top level: expected a JSON object"},
        {"bad colour", with("\"colour\": \"blue\", \"start\"", "\"colour\": \"teal\", \"start\""),
         "vehicles[0].colour: expected one of"},
        {"no spot for a vehicle",
         with("\"colour\": \"blue\", \"position\": [0, 10], \"shape\": \"circle\"",
              "\"colour\": \"green\", \"position\": [0, 10], \"shape\": \"diamond\""),
         "vehicles[0].colour: no spot of colour \"blue\""},
        {"start off board", with("[0, -10], \"heading\"", "[0, -99], \"heading\""), "vehicles[0].start"},
        {"start not a point", with("[0, -10], \"heading\"", "\"here\", \"heading\""), "vehicles[0].start"},
        {"no vehicles", with("\"vehicles\": [", "\"vehicles\": [], \"x\": ["),
         "vehicles: expected one to four"},
        {"unknown shape", with("\"circle\"", "\"star\""), "spots[0].shape"},
        // Each colour has one shape, which its vehicles carry too.
        {"shape of another colour", with("\"circle\"", "\"square\""),
         "spots[0].shape: expected \"circle\", the shape of every blue spot, got \"square\""},
        {"unknown hurdle kind", with("\"editable\"", "\"sticky\""), "hurdles[0].kind"},
        {"hurdle too wide", with("\"width\": 3", "\"width\": 300"), "hurdles[0].width"},
        {"radius not a number", with("\"nextNodeDiffr\": 1.0", "\"nextNodeDiffr\": \"big\""),
         "vehicles[0].nextNodeDiffr"},
        {"board too big", with("[20, 30]", "[20, 3000]"), "board.size"},
        {"bad ground", with("#6B9E5C", "green"), "board.ground"},
        {"stroke for nobody", with("\"vehicle\": \"BlueCar\"", "\"vehicle\": \"Ghost\""),
         "solution.strokes[0].vehicle"},
        {"no solution", with("\"solution\"", "\"nothing\""), "solution: missing"},
        {"twin names", with("\"name\": \"RedHelper\"", "\"name\": \"BlueCar\""), "used twice"},
        {"too many sceneries", with("\"sceneries\": 2", "\"sceneries\": 99"), "sceneries"},
        {"too many balloons", with("\"sceneries\": 2", "\"sceneries\": 2, \"balloons\": 9"), "balloons"},
        {"balloons not a count", with("\"sceneries\": 2", "\"sceneries\": 2, \"balloons\": \"many\""),
         "balloons"},
        // Hostile files are refused by the reader's limits, not by running out of stack or memory.
        {"nested 100000 deep", with("\"coins\": [[0, -3]]", "\"coins\": " + std::string(100000, '[')),
         "coins[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: expected at most 16 levels of nesting"},
        {"heading beyond a double", with("\"heading\": 0", "\"heading\": 1e999"),
         "vehicles[0].heading: expected a finite number, got 1e999"},
        {"colour given twice",
         with("\"colour\": \"blue\", \"start\"", "\"colour\": \"blue\", \"colour\": \"red\", \"start\""),
         "vehicles[0]: expected each key once"},
        {"larger than any level", with("\"Fixture\"", "\"Fixture\"" + std::string(2 << 20, ' ')),
         "expected at most 1048576 bytes"},
    };
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.name);
        auto r = LevelFile::parse("07.json", c.json);
        ASSERT_FALSE(r.ok());
        EXPECT_THAT(r.error(), HasSubstr("07.json"));
        // A substring match: the expected text gives the field or the kind of fault and, in some
        // rows, the start of what was expected.
        EXPECT_THAT(r.error(), HasSubstr(c.field));
    }
}

TEST(LevelFileTest, TheGamesThirtyLevelsAreAllValid) {
    auto loaded = LevelCatalog::loadAll(std::string(WAYMARK_DATA_ROOT) + "/levels");
    // The error is read for the message just when the check fails, which is when there is one.
    ASSERT_FALSE(loaded.error) << *loaded.error;
    // The count guards against a level that is absent, which the check on the error alone might
    // let through.
    EXPECT_EQ(loaded.levels.size(), 30u);
}
