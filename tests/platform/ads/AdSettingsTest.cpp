// The --ads text: every key, "off", and refusals that name the key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ads/AdSettings.h"

using ::testing::HasSubstr;

// The values compared with EXPECT_EQ, such as 0.5 and 1.25, have exact binary forms, so no
// tolerance is needed.
TEST(AdSettingsTest, ReadsTheKeysGivenAndKeepsTheRest) {
    AdSettings s;
    ASSERT_EQ(AdSettings::parse("fill=0.5,latency=1.25,skip=0,fail=1,seed=42,video=2", s), std::nullopt);
    EXPECT_EQ(s.fill, 0.5);
    EXPECT_EQ(s.latencySeconds, 1.25);
    EXPECT_EQ(s.skip, 0.0);
    EXPECT_EQ(s.fail, 1.0);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.videoSeconds, 2.0);

    AdSettings partial;
    // A key that is absent must keep its default; comparing with a fresh AdSettings spares the
    // test from repeating that default.
    ASSERT_EQ(AdSettings::parse("seed=3", partial), std::nullopt);
    EXPECT_EQ(partial.seed, 3u);
    EXPECT_EQ(partial.fill, AdSettings{}.fill);

    AdSettings off;
    ASSERT_EQ(AdSettings::parse("off", off), std::nullopt);
    EXPECT_EQ(off.fill, 0.0);
}

TEST(AdSettingsTest, RefusesBadTextNamingTheKeyAndLeavesTheSettingsAlone) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The messages are matched as substrings, so a row may give only the beginning. NaN needs its
    // own row because it fails every ordered comparison, and a test for "below 0 or above 1" alone
    // would let it pass.
    const Case cases[] = {
        {"", "expected \"off\" or key=value pairs"},
        {"fill=1.5", "--ads: fill: expected a share from 0 to 1, got \"1.5\""},
        {"skip=-0.1", "--ads: skip: expected a share from 0 to 1"},
        {"fail=nan", "--ads: fail: expected a share from 0 to 1"},
        {"latency=61", "--ads: latency: expected seconds from 0 to 60"},
        {"seed=-1", "--ads: seed: expected a whole number from 0"},
        {"seed=", "--ads: seed: expected a whole number from 0"},
        {"fill", "--ads: fill: expected a share from 0 to 1, got \"\""},
        {"fill=0.5,colour=red", "--ads: unknown key \"colour\""},
        {"fill=0.5,", "--ads: unknown key \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdSettings s;
        // 0.25 marks the settings as untouched. Two rows begin with a valid fill=0.5 before the
        // bad key, so a parser that stored pairs as it read them would leave 0.5 here.
        s.fill = 0.25;
        auto error = AdSettings::parse(c.text, s);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, HasSubstr(c.message));
        EXPECT_EQ(s.fill, 0.25);
    }
}
