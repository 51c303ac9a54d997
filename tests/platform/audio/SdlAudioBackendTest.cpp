#include "platform/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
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
