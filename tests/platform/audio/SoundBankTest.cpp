/*
 * Follows a sound from its recipe to a WAV file. Two generated ramps are registered through a
 * helper that does its work once per process, so the tests that need them can run in any order.
 * From there the tests go through the bank by name: full clips, outlines without samples, and the
 * way from an outline back to its full clip. The encoder is checked byte by byte on a small clip
 * built by hand, and the folder test then uses that encoder as its measure for the written files.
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

// Little-endian, lowest byte first: the bytes 22 56 00 00 in hex give 0x5622, which is 22050. The
// top byte is widened to unsigned before its shift, since 128 or more shifted by 24 does not fit a
// signed int. Four bytes must exist from `at`, as the index is not checked.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
// The result is unsigned, so a sample must be cast back to signed: -1000 is stored as 0xFC18 and
// reads as 64536 until then.
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

// Two clips of our own: a rising ramp and a falling one.
void registerRamps() {
    static const bool once = [] {
        for (int direction : {1, -1}) {
            // The length is stated apart from the samples and must agree with the 220 the recipe
            // makes, because the handle test compares the two.
            SoundBank::add(direction > 0 ? "RampUp" : "RampDown", 220.0 / SoundBank::kSampleRate,
                           [direction] {
                               std::vector<std::int16_t> out;
                               for (int i = 0; i < 220; ++i) out.push_back(std::int16_t(direction * i * 100));
                               return out;
                           });
        }
        return true;
    }();
    (void)once;
}

TEST(SoundBankTest, PlaysWhatIsRegisteredMadeOnceOnFirstUseAndNothingElse) {
    registerRamps();
    const auto names = SoundBank::names();
    EXPECT_NE(std::find(names.begin(), names.end(), "RampUp"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "RampDown"), names.end());
    AudioClipPtr up = SoundBank::get("RampUp");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->name, "RampUp");
    EXPECT_EQ(up->samples.size(), 220u);
    EXPECT_EQ(up->samples[10], 1000);
    EXPECT_EQ(SoundBank::get("RampUp"), up);  // made once, then shared
    EXPECT_EQ(SoundBank::get("RampDown")->samples[10], -1000);
    // A second recipe under a known name is refused: the first one stays.
    EXPECT_FALSE(SoundBank::add("RampUp", 1.0, [] { return std::vector<std::int16_t>(5, 0); }));
    EXPECT_EQ(SoundBank::get("RampUp")->samples.size(), 220u);
    EXPECT_EQ(SoundBank::get("NoSuchSound"), nullptr);
}

TEST(SoundBankTest, HandlesKnowTheirLengthWithoutSamplesAndDeviceBackendsGetTheSamples) {
    registerRamps();
    // Goes through whatever the bank holds, so a clip registered elsewhere in the same program
    // must keep these rules too.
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
        EXPECT_FLOAT_EQ(handle->lengthSeconds(), full->lengthSeconds());
    }
    EXPECT_EQ(SoundBank::outline("NoSuchSound"), nullptr);
    // A clip of its own is played as it is; one with neither samples nor a bank name has no sound.
    auto own = std::make_shared<AudioClip>();
    own->samples = {1, 2, 3};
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
    // The RIFF size leaves out the first eight bytes: 50 - 8 = 42.
    EXPECT_EQ(read32(wav, 4), 36u + 6u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read16(wav, 20), 1);  // PCM
    EXPECT_EQ(read16(wav, 22), 1);  // mono
    EXPECT_EQ(read32(wav, 24), 22050u);
    // Bytes per second: 22050 samples of one channel at two bytes each.
    EXPECT_EQ(read32(wav, 28), 44100u);
    EXPECT_EQ(read16(wav, 34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(read32(wav, 40), 6u);
    EXPECT_EQ(std::int16_t(read16(wav, 46)), 1000);
    EXPECT_EQ(std::int16_t(read16(wav, 48)), -1000);
}

TEST(SoundBankTest, WritesOneWavFilePerClipIntoANewFolder) {
    registerRamps();
    auto dir = FileSystem::createTempDirectory("waymark-sounds");
    ASSERT_TRUE(dir);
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
