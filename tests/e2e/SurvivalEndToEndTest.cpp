// The survival mode through the binary, as a player reaches it from the title view: the day's level on
// a given date, Back over it, the best run read from the preferences however they were left, and --date
// checked like every flag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Bare steps without the enclosing brackets: fromLaunch() adds those, and a test that needs more
// appends its own after a comma.
const char* const kToTheTitle = R"({"at": 10, "press": "ConsentAcceptButton"}, {"after": 1.0, "wait": true})";

struct Played {
    RunResult result;
    JsonValue dump;
};

// Script, dump and save folder all lie under dir, so a test can put a prefs.json into dir/save
// before the call. The flags go into the command unquoted: several words stay several arguments,
// and an empty string adds none.
Played fromLaunch(const TempDir& dir, const std::string& flags, const std::string& steps) {
    writeFile(dir.path / "script.json", "{\"steps\": [" + steps + "]}");
    Played r;
    r.result = runWaymark("--headless --ads off --from-launch --data-dir " +
                          shellQuote((dir.path / "save").string()) + " " + flags + " --script " +
                          shellQuote((dir.path / "script.json").string()) + " --dump " +
                          shellQuote((dir.path / "dump.json").string()));
    // A run that fails may leave no dump. The dump in r then stays as it was built, so a test has
    // to assert the status before it reads any field.
    if (std::filesystem::exists(dir.path / "dump.json"))
        r.dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
    return r;
}

// The first text of that object wins. The fallback is a phrase and not an empty string, so that a
// missing label and a blank one look different in a failure.
std::string shownText(const JsonValue& dump, const std::string& object) {
    const JsonValue& texts = dump["visible"]["texts"];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]["object"].stringValue() == object) return texts[i]["text"].stringValue();
    }
    return "(not shown)";
}

std::vector<std::string> strings(const JsonValue& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i].stringValue());
    return out;
}

}  // namespace

TEST(SurvivalEndToEndTest, TheDaysLevelIsTheDatesForEveryPlayerAndBackOverItOffersTheExit) {
    const std::string steps = std::string(kToTheTitle) +
                              R"(, {"after": 0.3, "press": "DailyButton"}, {"after": 2.5, "wait": true},
                                  {"after": 0.1, "key": "Back"}, {"after": 1.0, "wait": true})";
    // Lives outside the loop to carry the first player's level over to the second, who starts from
    // a new folder.
    std::string level;
    for (int player = 0; player < 2; ++player) {
        SCOPED_TRACE("player " + std::to_string(player + 1));
        TempDir dir;
        Played r = fromLaunch(dir, "--date 2027-01-03", steps);
        ASSERT_EQ(r.result.status, 0) << r.result.output;
        EXPECT_EQ(r.dump["scene"]["name"].stringValue(), "Survival");
        const JsonValue& run = r.dump["survival"];
        EXPECT_TRUE(run["playing"].boolValue());
        EXPECT_EQ(run["kind"].stringValue(), "daily");
        // The day as one number, year * 10000 + month * 100 + day: 2027-01-03 gives 20270000 + 100
        // + 3.
        EXPECT_EQ(run["date"].intValue(), 20270103);
        EXPECT_EQ(run["difficulty"].intValue(), 5);
        EXPECT_EQ(run["lives"].intValue(), 3);
        EXPECT_EQ(shownText(r.dump, "LevelNumber"), "DAILY LEVEL");
        EXPECT_EQ(r.dump["saveData"]["LevelUnlocked"].intValue(), 0);
        EXPECT_THAT(strings(r.dump["menu"]["panels"]), Contains("ExitScreen"));
        // For the first player the check below compares the level with itself; it only tells
        // something for the second.
        if (player == 0) level = r.dump["play"]["level"].stringValue();
        EXPECT_EQ(r.dump["play"]["level"].stringValue(), level) << "the same level on the same day";
    }
}

TEST(SurvivalEndToEndTest, TheBestRunOnTheTitleIsReadFromThePreferencesAndABrokenOneIsNone) {
    const struct {
        // Raw JSON, pasted into the file as it stands: the inner quotes of the last case make it a
        // string where a number belongs.
        const char* stored;
        const char* shown;
    } cases[] = {{"7", "BEST RUN 7"}, {"-3", "BEST RUN 0"}, {"\"lots\"", "BEST RUN 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        std::filesystem::create_directories(dir.path / "save");
        writeFile(dir.path / "save" / "prefs.json",
                  std::string(R"({"SurvivalBestRun": )") + c.stored + "}\n");
        Played r = fromLaunch(dir, "", kToTheTitle);
        ASSERT_EQ(r.result.status, 0) << r.result.output;
        EXPECT_EQ(shownText(r.dump, "SurvivalButtonRecord"), c.shown);
        EXPECT_THAT(r.result.output, Not(HasSubstr("in no language file")));
        // The dump must agree with the label: 7 for the sound value, 0 for the negative one and
        // for the string.
        EXPECT_EQ(r.dump["survival"]["bestRun"].intValue(), std::string(c.shown) == "BEST RUN 7" ? 7 : 0);
    }
}

// The date has the right form but names no day: 2027 is no leap year, so its February ends with
// the 28th.
TEST(SurvivalEndToEndTest, ADateThatIsNoDayIsRefusedBeforeTheGameStarts) {
    TempDir dir;
    RunResult r = runWaymark("--headless --date 2027-02-30 --data-dir " + shellQuote(dir.str()));
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("--date: expected a day"));
}
