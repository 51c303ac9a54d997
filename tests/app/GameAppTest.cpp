// What every way of running the game reads before it starts: a recording's own start (level, ad
// settings) reaches the options the run starts with, unless the command line says otherwise.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "platform/storage/FileSystem.h"

namespace {

// Gives each test a temporary folder of its own with one recording in it, so tests can run side by
// side without meeting in the same files.
class GameAppInputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-inputs");
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without
        // its folder or script.
        ASSERT_TRUE(dir);
        dir_ = *dir;
        script_ = FileSystem::join(dir_, "recorded.json");
        // Level 5 and these ad settings differ from what the tests put on the command line (level
        // 2, "off"), so a result shows which side it came from.
        ASSERT_TRUE(FileSystem::writeAtomic(
            script_,
            R"({"startLevel": 5, "ads": "fill=0.5,seed=7", "frameSeconds": [0.0166667], "steps": [{"frame": 0, "screen": [540, 960]}]})"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // What readInputs gives for these options, which it must accept.
    static GameApp::Inputs read(const AppOptions& options) {
        GameApp::Inputs inputs;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(GameApp::readInputs(options, inputs), std::nullopt);
        return inputs;
    }

    std::string dir_;
    std::string script_;
};

TEST_F(GameAppInputsTest, ARecordingStartsOnItsOwnLevelWithItsOwnAds) {
    AppOptions options;
    options.scriptFile = script_;
    const GameApp::Inputs inputs = read(options);
    ASSERT_TRUE(inputs.script);
    // The level was left unset and adsText empty above, which counts as the command line saying
    // nothing, so the recording fills both in.
    EXPECT_EQ(inputs.options.level, 5);
    EXPECT_EQ(inputs.options.adsText, "fill=0.5,seed=7");
    EXPECT_DOUBLE_EQ(inputs.options.ads.fill, 0.5);
    EXPECT_EQ(inputs.options.ads.seed, 7u);
    EXPECT_EQ(inputs.options.scriptFile, script_);
    EXPECT_EQ(inputs.levels.size(), 30u);
}

TEST_F(GameAppInputsTest, WhatTheCommandLineSaysWinsOverTheRecording) {
    AppOptions options;
    options.scriptFile = script_;
    options.level = 2;
    // These options are built by hand, not by AppOptions::parse, so the parsed settings and their
    // text have to be set together.
    ASSERT_EQ(AdSettings::parse("off", options.ads), std::nullopt);
    options.adsText = "off";
    const GameApp::Inputs inputs = read(options);
    EXPECT_EQ(inputs.options.level, 2);
    EXPECT_EQ(inputs.options.adsText, "off");
    // Compared with what "off" was parsed into, so the test holds no copy of that value.
    EXPECT_EQ(inputs.options.ads.fill, options.ads.fill);
}

TEST_F(GameAppInputsTest, ARecordingInLargeTextReplaysInLargeText) {
    const std::string large = FileSystem::join(dir_, "large.json");
    ASSERT_TRUE(FileSystem::writeAtomic(large, R"({"largeText": true, "reducedMotion": true, "steps": []})"));
    AppOptions options;
    options.scriptFile = large;
    const GameApp::Inputs inputs = read(options);
    EXPECT_TRUE(inputs.options.largeText);
    EXPECT_TRUE(inputs.options.reducedMotion);
    // The first recording has no largeText key and must read as false. The same options can be
    // used again because read takes them as const: what a recording adds lands in the returned
    // inputs.
    options.scriptFile = script_;
    EXPECT_FALSE(read(options).options.largeText);
}

TEST_F(GameAppInputsTest, WithoutAScriptTheOptionsAreTheCommandLines) {
    AppOptions options;
    options.autoplay = true;
    const GameApp::Inputs inputs = read(options);
    EXPECT_FALSE(inputs.script);
    EXPECT_TRUE(inputs.options.autoplay);
    // The level stays unset and is not filled with a default number, so "none asked for" can still
    // be told from a chosen level.
    EXPECT_EQ(inputs.options.level, std::nullopt);
    EXPECT_TRUE(inputs.options.adsText.empty());
}

}  // namespace
