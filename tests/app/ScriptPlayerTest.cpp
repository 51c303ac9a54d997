// The script player on a bare engine: a stroke through named points is drawn out only as it begins, so
// it is there that the script's caps on events and game time must hold, counted before it is drawn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "platform/core/Engine.h"

using ::testing::HasSubstr;

namespace {

// A stroke through world points, back and forth along x between -half and +half, `legs` times.
std::string zigzag(int legs, int half) {
    std::string points;
    for (int i = 0; i <= legs; ++i) {
        points +=
            std::string(i ? ", " : "") + "{\"world\": [" + std::to_string(i % 2 ? half : -half) + ", 0, 0]}";
    }
    return "{\"stroke\": {\"through\": [" + points + "]}}";
}

// The points of a world stroke back and forth along x as zigzag() goes.
std::string worldLine(int legs, int half) {
    std::string points;
    for (int i = 0; i <= legs; ++i)
        points += std::string(i ? ", " : "") + "[" + std::to_string(i % 2 ? half : -half) + ", 0, 0]";
    return points;
}

// Plays the script on the virtual clock for at most `frames` frames; the player's error, if any.
std::string play(const std::string& json, int frames) {
    auto parsed = InputScript::parse("s.json", json);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    if (!parsed.ok()) return "";
    Engine engine;
    ScriptPlayer player(parsed.script());
    std::size_t mostEvents = 0;
    double latestEnd = 0.0;
    for (int i = 0; i < frames && player.beforeFrame(float(InputScript::kFrameSeconds)); ++i) {
        mostEvents = std::max(mostEvents, player.eventCount());
        latestEnd = std::max(latestEnd, player.endTime());
        engine.tick(float(InputScript::kFrameSeconds));
    }
    EXPECT_LE(std::max(mostEvents, player.eventCount()), InputScript::kMaxEvents);
    EXPECT_LE(std::max(latestEnd, player.endTime()), InputScript::kMaxSeconds);
    return player.error();
}

struct CappedScript {
    const char* name;
    std::string json;
    const char* fault;  // empty: the script plays
};

TEST(ScriptPlayerTest, StrokesByNamesKeepTheScriptsCaps) {
    const std::string big = zigzag(15, 5000);  // 150,000 events: one fits, two do not
    const CappedScript cases[] = {
        {"one long stroke", "{\"steps\": [{\"at\": 0, " + big.substr(1) + "]}", ""},
        // The events a stroke by names makes join those of the steps after it.
        {"a long stroke before many steps",
         "{\"steps\": [{\"at\": 0, " + big.substr(1) + ", {\"after\": 0, \"stroke\": {\"world\": [" +
             worldLine(15, 5000) + "]}}]}",
         "steps[0].stroke: the stroke makes the script more than 200000 input events"},
        // Far-apart points: twenty million events, refused before one is made.
        {"a thousand far-apart points", "{\"steps\": [{\"at\": 0, " + zigzag(999, 9000).substr(1) + "]}",
         "steps[0].stroke: the stroke makes the script more than 200000 input events"},
        // Each step is within a day; the stroke's length pushes the last past it.
        {"a stroke past the day",
         "{\"steps\": [{\"at\": 0, " + zigzag(1, 9000).substr(1) + ", {\"at\": 86300, \"wait\": true}]}",
         "steps[0].stroke: the stroke makes the script last more than 86400 game seconds"},
        // The second waits for the first's 67 seconds, then would end past the day.
        {"strokes adding up past the day",
         "{\"steps\": [{\"at\": 0, " + zigzag(1, 2000).substr(1) + ", {\"after\": 0, " +
             zigzag(1, 2000).substr(1) + ", {\"at\": 86300, \"wait\": true}]}",
         "steps[1].stroke: the stroke makes the script last more than 86400 game seconds"},
    };
    for (const CappedScript& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = play(c.json, 5000);
        if (*c.fault) {
            EXPECT_THAT(error, HasSubstr(c.fault));
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

}  // namespace
