/*
 * Checks the game's sounds as raw samples: registered clips come from the sound bank by name, are
 * measured for length, loudness and quiet ends, and are compared with one another. Registration
 * has to come first, since the list of names drives the loop. A second test looks at the handles
 * that the game holds, which know their length but carry no samples.
 */
#include "content/art/GameSounds.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/SoundBank.h"

TEST(GameSoundsTest, EveryClipIsItsOwnAudibleSoundThatStartsAndEndsInSilence) {
    GameSounds::registerAll();
    const auto names = SoundBank::names();
    for (const char* kind : {"GameSplash", "MenuMusic", "GamePlayMusic", "LevelComplete", "LevelFailed",
                             "ButtonPressed", "CountDown", "VirtualItemPurchased", "CurrencyItemPurchase"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
    }
    std::set<std::vector<std::int16_t>> distinct;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = SoundBank::get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, SoundBank::get(name));  // made once, then shared
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 22050);
        const bool music = name.find("Music") != std::string::npos;
        if (music) {
            EXPECT_GE(clip->lengthSeconds(), 4.0f);
        } else {
            EXPECT_GT(clip->lengthSeconds(), 0.05f);
            EXPECT_LE(clip->lengthSeconds(), 2.0f);
        }
        int peak = 0;
        // Widened to int, a sample of -32768 gives 32768, which fails the upper bound below
        // instead of overflowing.
        for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32767);  // scaled, not clipped
        // Fades at both ends: no click when it starts, and a loop joins up without one.
        EXPECT_LT(std::abs(int(clip->samples.front())), 500);
        EXPECT_LT(std::abs(int(clip->samples.back())), 500);
        distinct.insert(clip->samples);
    }
    // The set drops equal sample lists, so two names with the same sound would make it smaller
    // than the list of names.
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(SoundBank::get("NoSuchSound"), nullptr);
}

TEST(GameSoundsTest, TheGameHoldsHandlesOfItsOwnClipsOnly) {
    AudioClipPtr handle = GameSounds::clip("LevelComplete");
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->samples.empty());
    // The length is right although the samples are empty, so it cannot be worked out from them.
    EXPECT_NEAR(handle->lengthSeconds(), 1.3f, 1e-4f);
    EXPECT_EQ(GameSounds::clip("NoSuchSound"), nullptr);
}
