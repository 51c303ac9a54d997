#include "app/AppOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Which runs open on the splash screen and show the menu, and which go straight into play.
TEST(AppOptionsTest, PlainLaunchesTakeTheRoadAndTheHarnessFlagsGoStraightIntoPlay) {
    struct Case {
        const char* args;
        bool road;
    } cases[] = {
        {"", true},
        {"--headless", true},
        {"--headless --seconds 3 --data-dir /tmp/x --ads off", true},
        {"--stats", true},
        {"--level 2", false},
        {"--script s.json", false},
        {"--autoplay 1-3", false},
        {"--headless --dump d.json", false},
        {"--screenshot p.png", false},
        {"--open store", false},
        {"--from-launch --level 2", true},
        {"--from-launch --script s.json --dump d.json", true},
        {"--from-launch --screenshot p.png --frames 300", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        AppOptions o;
        ASSERT_FALSE(AppOptions::parse(split(c.args), o).has_value());
        EXPECT_EQ(o.launchRoad(), c.road);
    }
}

TEST(AppOptionsTest, FromLaunchRefusesTheRunsThatPlayLevelsByThemselves) {
    for (const char* args : {"--from-launch --autoplay", "--check-levels --from-launch"}) {
        SCOPED_TRACE(args);
        AppOptions o;
        auto error = AppOptions::parse(split(args), o);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(*error, ::testing::HasSubstr("--from-launch cannot be used with"));
    }
}

}  // namespace
