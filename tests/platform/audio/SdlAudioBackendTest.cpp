#include "platform/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

AudioClipPtr tone(const char* name, float seconds, int sampleRate = 22050) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    clip->samples.assign(std::size_t(seconds * float(sampleRate)), 0);
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = std::int16_t((i % 50) * 400 - 10000);
    return clip;
}

// SDL's dummy device plays in real time and is heard by nobody: the voices behave as on a real one.
std::unique_ptr<SdlAudioBackend> dummyDevice() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlAudioBackend::create();
    unsetenv("SDL_AUDIODRIVER");
    return backend;
}

}  // namespace

TEST(SdlAudioBackendTest, VoicesPlayPauseResumeAndStop) {
    auto audio = dummyDevice();
    if (!audio) GTEST_SKIP() << "SDL has no dummy audio device here";
    // Long clips: none of them can end while the test looks.
    VoiceId music = audio->play(tone("music", 30.0f), 0.5f, true);
    VoiceId effect = audio->play(tone("coin", 20.0f, 44100), 1.0f, false);
    ASSERT_GT(music, 0);
    ASSERT_GT(effect, 0);
    EXPECT_NE(music, effect);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(effect));

    audio->pause(music);
    EXPECT_FALSE(audio->isPlaying(music)) << "paused is not playing";
    EXPECT_TRUE(audio->isPlaying(effect));
    audio->resume(music);
    EXPECT_TRUE(audio->isPlaying(music));
    audio->setVolume(music, 0.1f);

    audio->stop(effect);
    EXPECT_FALSE(audio->isPlaying(effect));
    audio->stop(effect);  // twice is harmless
    audio->advance(1.0f / 60.0f);
    EXPECT_TRUE(audio->isPlaying(music));

    // A stopped voice's channel serves the next sound, and the old id does not come back to life.
    VoiceId next = audio->play(tone("horn", 20.0f), 1.0f, false);
    EXPECT_GT(next, 0);
    EXPECT_NE(next, effect);
    EXPECT_FALSE(audio->isPlaying(effect));
}

TEST(SdlAudioBackendTest, NothingToPlayAndNoChannelLeftGiveNoVoice) {
    auto audio = dummyDevice();
    if (!audio) GTEST_SKIP() << "SDL has no dummy audio device here";
    EXPECT_EQ(audio->play(nullptr, 1.0f, false), 0);
    EXPECT_EQ(audio->play(std::make_shared<AudioClip>(), 1.0f, false), 0);
    EXPECT_FALSE(audio->isPlaying(0));
    EXPECT_FALSE(audio->isPlaying(12345));

    AudioClipPtr clip = tone("crowd", 20.0f);
    std::vector<VoiceId> voices;
    for (int i = 0; i < SdlAudioBackend::kChannels; ++i) voices.push_back(audio->play(clip, 1.0f, false));
    for (VoiceId v : voices) EXPECT_GT(v, 0);
    EXPECT_EQ(audio->play(clip, 1.0f, false), 0) << "every channel is taken";
    audio->stop(voices[3]);
    EXPECT_GT(audio->play(clip, 1.0f, false), 0);
}

// SDL's disk device writes what the mixer makes into a file: the clip comes out at the device's rate,
// on both channels, at the voice's volume, and stops where a clip that does not loop ends.
TEST(SdlAudioBackendTest, TheMixerPlaysTheClipAtItsVolumeOnBothChannelsThenSilence) {
    const std::string file = ::testing::TempDir() + "waymark-mixer-out.raw";
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    auto audio = SdlAudioBackend::create();
    unsetenv("SDL_AUDIODRIVER");
    if (!audio) GTEST_SKIP() << "SDL has no disk audio device here";
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    clip->sampleRate = 22050;
    for (int i = 1; i <= 400; ++i) clip->samples.push_back(std::int16_t(i * 50));
    VoiceId voice = audio->play(clip, 0.5f, false);
    ASSERT_GT(voice, 0);
    for (int i = 0; i < 200 && audio->isPlaying(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio->isPlaying(voice)) << "a clip that does not loop ends";
    audio.reset();  // closes the device and its file

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> frames(bytes.size() / sizeof(std::int16_t));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(std::int16_t));
    auto first = std::find_if(frames.begin(), frames.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, frames.end()) << "nothing was heard";
    const std::size_t at = std::size_t(first - frames.begin());
    ASSERT_EQ(at % 2, 0u) << "the left channel comes first";
    ASSERT_GE(frames.size(), at + 2 * 800 + 2 * 100);
    for (std::size_t f = 0; f < 800; ++f) {
        // 22050 Hz into 44100: each clip sample twice, at half its value, left and right alike.
        const std::int16_t expected = std::int16_t(float(clip->samples[f / 2]) * 0.5f);
        ASSERT_EQ(frames[at + 2 * f], expected) << "frame " << f;
        ASSERT_EQ(frames[at + 2 * f + 1], expected) << "frame " << f;
    }
    for (std::size_t f = 800; f < 900; ++f) EXPECT_EQ(frames[at + 2 * f], 0) << "silence after the end";
    std::remove(file.c_str());
}
