// Input scripts: the forms a recording writes (frames, real pixels, keys held, the screen's size) and
// points that name what they aim at; each read back exactly, each fault named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/InputRecorder.h"
#include "app/InputScript.h"

using ::testing::HasSubstr;

namespace {

// Drives InputScript::parse from two sides. Text made by an InputRecorder must come back as the
// same frame lengths, start settings and events, with floats compared exactly; hand-written JSON
// covers the steps that name their target and the faults that are refused. The recorder is told
// the start settings first, then the frames in order, and its text() goes straight to the parser.
// A result is asked for ok() before its script() or error() is relied on.
TEST(InputScriptTest, ARecordingReadsBackAsTheSameEventsAndFrames) {
    InputRecorder recorder;
    recorder.startedWith(5, "fill=1,seed=3");
    // Lengths and pixels that no short decimal form holds: they must come back bit for bit.
    const float frame0 = 1.0f / 60.0f, frame1 = 0.0333333351f, frame2 = 0.1f;
    // No event is passed for frame 0, yet the script will open with a Screen event: the recorder
    // notes the size when it first sees it.
    recorder.frame(0, frame0, {}, {540, 960});
    const InputEvent down = InputEvent::pointerDown({101.333336f, 200.666672f});
    const InputEvent move = InputEvent::pointerMove({102.1f, 250.7f}, 0, true);
    const InputEvent right = InputEvent::pointerUp({3.5f, 4.25f}, 1);
    std::vector<InputEvent> second = {down, move, right, InputEvent::keyDown(Key::Back)};
    recorder.frame(1, frame1, second, {540, 960});
    std::vector<InputEvent> third = {InputEvent::keyUp(Key::Back), InputEvent::keyDown(Key::F5)};
    // The size differs from the 540 by 960 of frame 1, so this frame yields a second Screen event,
    // placed ahead of its two keys.
    recorder.frame(2, frame2, third, {600, 1066});

    auto result = InputScript::parse("rec.json", recorder.text());
    ASSERT_TRUE(result.ok()) << result.error() << "\n" << recorder.text();
    const InputScript& s = result.script();
    // Plain equality on floats: a length rounded in the text would make the replay's clock drift
    // from the recording's.
    EXPECT_EQ(s.frameSeconds, (std::vector<float>{frame0, frame1, frame2}));
    EXPECT_EQ(s.startLevel, 5);
    EXPECT_EQ(s.ads, "fill=1,seed=3");
    using K = ScriptEvent::Kind;
    std::vector<std::pair<K, int>> kinds;
    for (const auto& e : s.events) kinds.emplace_back(e.kind, e.frame);
    // Frame 1 has the same size as frame 0 and so adds no Screen event: two sizes and six inputs
    // make the eight entries, in the order they were given.
    EXPECT_EQ(kinds, (std::vector<std::pair<K, int>>{{K::Screen, 0},
                                                     {K::Down, 1},
                                                     {K::Move, 1},
                                                     {K::Up, 1},
                                                     {K::KeyDown, 1},
                                                     {K::Screen, 2},
                                                     {K::KeyUp, 2},
                                                     {K::KeyDown, 2}}));
    EXPECT_EQ(s.events[0].screen, glm::ivec2(540, 960));
    EXPECT_EQ(s.events[1].point.space, ScriptPoint::Space::Pixel);
    EXPECT_EQ(s.events[1].point.value.x, down.position.x);
    EXPECT_EQ(s.events[1].point.value.y, down.position.y);
    EXPECT_TRUE(s.events[2].touch);
    EXPECT_EQ(s.events[3].pointer, 1);
    EXPECT_EQ(s.events[4].key, Key::Back);
    EXPECT_EQ(s.events[5].screen, glm::ivec2(600, 1066));
    EXPECT_EQ(s.events[7].key, Key::F5);
}

TEST(InputScriptTest, ARecordingCarriesTheSwitchesItBeganWithOnlyWhenOn) {
    // Large text moves the buttons a recorded finger pressed: the replay must start with it too.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        InputRecorder recorder;
        // No start level and no ad settings, so that the two switches are all that differs between
        // the passes.
        recorder.startedWith(std::nullopt, "", on, on);
        recorder.frame(0, 1.0f / 60.0f, {}, {540, 960});
        auto result = InputScript::parse("rec.json", recorder.text());
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.script().largeText, on);
        EXPECT_EQ(result.script().reducedMotion, on);
        // When off, the key is left out of the text altogether, not written as false; the parser
        // then gives false for the missing key.
        EXPECT_EQ(recorder.text().find("largeText") != std::string::npos, on);
    }
}

// Parsing has no scene to look in, so a name cannot become a position here; the point keeps the
// kind of name and the name itself.
TEST(InputScriptTest, PointsByNameKeepTheNameForWhenTheStepRuns) {
    auto result = InputScript::parse("s.json", R"({"steps": [
        {"at": 1, "down": {"object": "BlueCar"}},
        {"after": 0.1, "move": {"spot": "green"}},
        {"after": 0.1, "up": {"button": "RetryButton"}}]})");
    ASSERT_TRUE(result.ok()) << result.error();
    const auto& e = result.script().events;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].point.space, ScriptPoint::Space::Object);
    EXPECT_EQ(e[0].point.name, "BlueCar");
    EXPECT_EQ(e[1].point.space, ScriptPoint::Space::Spot);
    EXPECT_EQ(e[1].point.name, "green");
    EXPECT_EQ(e[2].point.space, ScriptPoint::Space::Button);
    EXPECT_EQ(e[2].point.name, "RetryButton");
}

// One refused script; fault is the text that must follow the file name and colon in the error.
struct BadScript {
    const char* name;
    const char* json;
    const char* fault;
};
// The clock of a recording is its frameSeconds list, and a step's frame is an index into it: with
// two lengths, frames 0 and 1 exist and frame 2 is refused. Frame numbers may not fall from one
// step to the next, so 1 followed by 0 is blamed on steps[1]. Steps timed by "at" belong to
// scripts without that list.
const BadScript kBadScripts[] = {
    {"frame without a clock", R"({"steps": [{"frame": 3, "wait": true}]})", "steps[0].frame"},
    {"time in a recording", R"({"frameSeconds": [0.016], "steps": [{"at": 1, "wait": true}]})", "steps[0]"},
    {"frame past the clock", R"({"frameSeconds": [0.016, 0.016], "steps": [{"frame": 2, "wait": true}]})",
     "steps[0].frame"},
    {"frames going back",
     R"({"frameSeconds": [0.016, 0.016], "steps": [{"frame": 1, "wait": true}, {"frame": 0, "wait": true}]})",
     "steps[1].frame"},
    {"frame length zero", R"({"frameSeconds": [0], "steps": []})", "frameSeconds[0]"},
    {"frame length of seconds", R"({"frameSeconds": [5], "steps": []})", "frameSeconds[0]"},
    {"stroke in a recording",
     R"({"frameSeconds": [0.016], "steps": [{"frame": 0, "stroke": {"world": [[0,0,0]]}}]})",
     "steps[0].stroke"},
    {"unknown key", R"({"steps": [{"at": 0, "keyDown": "Hyper"}]})", "steps[0].keyDown"},
    {"screen of half pixels", R"({"steps": [{"at": 0, "screen": [540.5, 960]}]})", "steps[0].screen"},
    {"screen of nothing", R"({"steps": [{"at": 0, "screen": [0, 960]}]})", "steps[0].screen"},
    {"unknown colour", R"({"steps": [{"at": 0, "down": {"spot": "teal"}}]})", "steps[0].down.spot"},
    {"empty object name", R"({"steps": [{"at": 0, "down": {"object": ""}}]})", "steps[0].down.object"},
    {"two forms in one point", R"({"steps": [{"at": 0, "down": {"object": "A", "world": [0, 0, 0]}}]})",
     "steps[0].down"},
    {"a button in a stroke", R"({"steps": [{"at": 0, "stroke": {"through": [{"button": "RetryButton"}]}}]})",
     "steps[0].stroke.through[0]"},
    {"a stroke through nothing", R"({"steps": [{"at": 0, "stroke": {"through": []}}]})",
     "steps[0].stroke.through"},
    {"a start level past the last", R"({"startLevel": 31, "steps": []})", "startLevel"},
    {"ad settings out of range", R"({"ads": "fill=2", "steps": []})", "ads"},
    {"a switch that is not true or false", R"({"largeText": 1, "steps": []})", "largeText"},
    {"pointer out of range", R"({"steps": [{"at": 0, "down": [1, 2], "pointer": 10}]})", "steps[0].pointer"},
};

TEST(InputScriptTest, RefusesBadStepsNamingTheField) {
    for (const BadScript& c : kBadScripts) {
        SCOPED_TRACE(c.name);
        auto result = InputScript::parse("s.json", c.json);
        ASSERT_FALSE(result.ok());
        // Joining the file name to the fault pins where the field's path begins, while the
        // substring match leaves the rest of the message free.
        EXPECT_THAT(result.error(), HasSubstr(std::string("s.json: ") + c.fault));
    }
}

}  // namespace
