// The board's lessons and marks through the binary: the dump shows what the player reads, and a lesson
// given in one run is not given again in the next on the same save folder.

#include <gtest/gtest.h>

#include <string>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

namespace {
JsonValue dumpOf(const TempDir& dir, const std::string& args) {
    auto dump = dir.path / "state.json";
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(dir.str() + "/save") + " " + args +
                             " --dump " + shellQuote(dump.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return JsonDocument::parse(readFile(dump)).value();
}

bool textShown(const JsonValue& dump, const std::string& words) {
    const JsonValue& texts = dump["visible"]["texts"];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]["text"] == words) return true;
    }
    return false;
}
}  // namespace

TEST(BoardHintEndToEndTest, TheSandLessonIsShownOnTheFirstRunOnlyAndTheDumpShowsIt) {
    TempDir dir;
    JsonValue first = dumpOf(dir, "--level 3 --seconds 0.5");
    const JsonValue& marks = first["play"]["marks"];
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["kind"], "teachSand");
    EXPECT_EQ(marks[0]["headline"], "SAND STOPS THE LINE");
    EXPECT_EQ(marks[0]["advice"], "DRAW ROUND THE SAND");
    EXPECT_TRUE(textShown(first, "SAND STOPS THE LINE")) << "the player reads it on the screen";
    EXPECT_EQ(first["visible"]["prefs"]["TaughtSand"], 1);

    JsonValue second = dumpOf(dir, "--level 3 --seconds 0.5");
    EXPECT_TRUE(second["play"]["marks"].empty()) << "taught once, in an earlier run";
    EXPECT_FALSE(textShown(second, "SAND STOPS THE LINE"));
}
