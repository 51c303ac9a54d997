/*
 * Checks the bank of named sounds in its three forms: full clips from get(), handles from
 * outline() that know their length but carry no samples, and WAV bytes from encodeWav().
 * withSamples() links the first two by turning a handle into the shared full clip. The tests walk
 * over names(), so a sound added to the bank is held to the same rules on loudness, length, fades
 * and uniqueness. The last test writes the files to a temporary folder and compares them with the
 * encoder's bytes.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/SoundBank.h"
#include "platform/storage/FileSystem.h"

namespace {

// Reads little-endian, as WAV stores its numbers. The top byte is widened to unsigned before the
// shift, since a byte of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

TEST(SoundBankTest, EveryClipIsItsOwnAudibleSoundThatStartsAndEndsInSilence) {
    const auto& names = SoundBank::names();
    // These names must be present; the bank may hold others as well.
    for (const char* kind : {"GameSplash", "MenuMusic", "GamePlayMusic", "LevelComplete", "LevelFailed",
                             "ButtonPressed", "CountDown", "VirtualItemPurchased", "CurrencyItemPurchase"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
    }
    // Holds the sample data itself, so two names that give the same sound collapse into one entry
    // and the sizes differ at the end.
    std::set<std::vector<std::int16_t>> distinct;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = SoundBank::get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, SoundBank::get(name));  // made once, then shared
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 22050);
        // The name decides the length rule: anything containing "Music" must last at least 4 s,
        // while other sounds stay between 0.05 s and 2 s.
        const bool music = name.find("Music") != std::string::npos;
        if (music) {
            EXPECT_GE(clip->lengthSeconds(), 4.0f);
        } else {
            EXPECT_GT(clip->lengthSeconds(), 0.05f);
            EXPECT_LE(clip->lengthSeconds(), 2.0f);
        }
        int peak = 0;
        for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        // The lower bound catches a sound too faint to hear, the upper one a peak that has reached
        // the 16-bit limit.
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32767);  // scaled, not clipped
        // Fades at both ends: no click when it starts, and a loop joins up without one.
        EXPECT_LT(std::abs(int(clip->samples.front())), 500);
        EXPECT_LT(std::abs(int(clip->samples.back())), 500);
        distinct.insert(clip->samples);
    }
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(SoundBank::get("NoSuchSound"), nullptr);
}

TEST(SoundBankTest, HandlesKnowTheirLengthWithoutSamplesAndDeviceBackendsGetTheSamples) {
    for (const std::string& name : SoundBank::names()) {
        SCOPED_TRACE(name);
        AudioClipPtr handle = SoundBank::outline(name);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle, SoundBank::outline(name));
        EXPECT_TRUE(handle->samples.empty());
        EXPECT_EQ(handle->name, name);
        AudioClipPtr full = SoundBank::withSamples(handle);
        ASSERT_TRUE(full);
        EXPECT_EQ(full, SoundBank::get(name));
        // The handle has no samples to count, yet its length must match the full clip, so that a
        // backend without a device can time it correctly.
        EXPECT_FLOAT_EQ(handle->lengthSeconds(), full->lengthSeconds());
    }
    EXPECT_EQ(SoundBank::outline("NoSuchSound"), nullptr);
    // A clip of its own is played as it is; one with neither samples nor a bank name has no sound.
    auto own = std::make_shared<AudioClip>();
    own->samples = {1, 2, 3};
    // The same pointer comes back, so a clip that already has samples is neither copied nor looked
    // up.
    EXPECT_EQ(SoundBank::withSamples(own), own);
    auto stray = std::make_shared<AudioClip>();
    stray->name = "NoSuchSound";
    EXPECT_EQ(SoundBank::withSamples(stray), nullptr);
}

TEST(SoundBankTest, WavFileDescribesTheClip) {
    AudioClip clip;
    clip.sampleRate = 22050;
    clip.samples = {0, 1000, -1000};
    const auto wav = SoundBank::encodeWav(clip);
    // A 44-byte header, then three samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 50 - 8 = 42, which is 36 + 6.
    EXPECT_EQ(read32(wav, 4), 36u + 6u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read16(wav, 20), 1);  // PCM
    EXPECT_EQ(read16(wav, 22), 1);  // mono
    EXPECT_EQ(read32(wav, 24), 22050u);
    // Bytes per second: 22050 samples of two bytes on one channel.
    EXPECT_EQ(read32(wav, 28), 44100u);
    EXPECT_EQ(read16(wav, 34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(read32(wav, 40), 6u);
    // Samples start at byte 44, so the second is at 46 and the third at 48. The cast restores the
    // sign: -1000 is stored as 64536.
    EXPECT_EQ(std::int16_t(read16(wav, 46)), 1000);
    EXPECT_EQ(std::int16_t(read16(wav, 48)), -1000);
}

TEST(SoundBankTest, WritesOneWavFilePerClipIntoANewFolder) {
    auto dir = FileSystem::createTempDirectory("waymark-sounds");
    ASSERT_TRUE(dir);
    // This subfolder does not exist yet, so writeWavFiles() has to create it.
    const std::string folder = FileSystem::join(*dir, "sounds");
    ASSERT_TRUE(SoundBank::writeWavFiles(folder));
    for (const std::string& name : SoundBank::names()) {
        SCOPED_TRACE(name);
        auto bytes = FileSystem::readBytes(FileSystem::join(folder, name + ".wav"));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, SoundBank::encodeWav(*SoundBank::get(name)));
    }
    std::filesystem::remove_all(*dir);
}

}  // namespace
