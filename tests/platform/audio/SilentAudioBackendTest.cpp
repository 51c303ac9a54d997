/*
 * Checks the silent backend by itself, with no engine or source: voices are started with play(),
 * time is pushed forward by advance(), and the queries show what became of them. A voice lives
 * until its clip runs out or it is stopped, and a paused one keeps both its place and its slot.
 * The backend has no clock of its own, so each test decides exactly how much time passes.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/audio/SilentAudioBackend.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

AudioClipPtr clipOfSeconds(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 100);
    return clip;
}

void advanceFrames(SilentAudioBackend& backend, int frames) {
    // Steps frame by frame instead of in one jump, so rounding adds up as it would in a running
    // game.
    for (int i = 0; i < frames; ++i) backend.advance(kFrame);
}

TEST(SilentAudioBackendTest, ClipPlaysForItsLengthThenEnds) {
    SilentAudioBackend backend;
    VoiceId voice = backend.play(clipOfSeconds(0.5f), 1.0f, false);
    ASSERT_NE(voice, 0);
    // 29 frames are 0.483 s of the 0.5 s clip; two more make 0.517 s, clear of the rounding at
    // frame 30.
    advanceFrames(backend, 29);
    EXPECT_TRUE(backend.isPlaying(voice));
    advanceFrames(backend, 2);
    EXPECT_FALSE(backend.isPlaying(voice));
    EXPECT_EQ(backend.voiceCount(), 0);
    // An ended voice has no position, and -1 tells that apart from 0, the start of a clip.
    EXPECT_EQ(backend.positionSeconds(voice), -1.0f);
}

TEST(SilentAudioBackendTest, LoopPlaysOnAndWrapsAround) {
    SilentAudioBackend backend;
    VoiceId voice = backend.play(clipOfSeconds(0.5f), 1.0f, true);
    // 1.2 s over a 0.5 s loop is two full rounds and 0.2 s into the third. The tolerance covers
    // the error of twelve float additions.
    for (int i = 0; i < 12; ++i) backend.advance(0.1f);
    EXPECT_TRUE(backend.isPlaying(voice));
    EXPECT_NEAR(backend.positionSeconds(voice), 0.2f, 1e-4f);
}

TEST(SilentAudioBackendTest, PauseStopsTheClockAndResumeGoesOnFromThere) {
    SilentAudioBackend backend;
    VoiceId voice = backend.play(clipOfSeconds(0.5f), 1.0f, false);
    backend.advance(0.2f);
    backend.pause(voice);
    backend.advance(5.0f);
    EXPECT_FALSE(backend.isPlaying(voice));
    // A paused voice still counts as a voice though isPlaying() is false; only ending or stopping
    // removes it.
    EXPECT_EQ(backend.voiceCount(), 1);
    EXPECT_NEAR(backend.positionSeconds(voice), 0.2f, 1e-6f);
    backend.resume(voice);
    EXPECT_TRUE(backend.isPlaying(voice));
    // 0.2 + 0.29 = 0.49 s, just short of the end; the next 0.02 s passes it.
    backend.advance(0.29f);
    EXPECT_TRUE(backend.isPlaying(voice));
    backend.advance(0.02f);
    EXPECT_FALSE(backend.isPlaying(voice));
}

TEST(SilentAudioBackendTest, NothingToPlayGivesNoVoiceAndStaleIdsMissHarmlessly) {
    SilentAudioBackend backend;
    EXPECT_EQ(backend.play(nullptr, 1.0f, false), 0);
    // An empty clip is refused even when looping, as a loop of zero length has nowhere to wrap to.
    EXPECT_EQ(backend.play(clipOfSeconds(0.0f), 1.0f, true), 0);

    VoiceId first = backend.play(clipOfSeconds(0.1f), 1.0f, false);
    backend.stop(first);
    VoiceId second = backend.play(clipOfSeconds(0.1f), 1.0f, false);
    EXPECT_NE(first, second);  // a stopped voice's id is never handed out again
    // These calls use the id of the stopped voice and must not reach the second one, which still
    // plays at full volume afterwards.
    backend.stop(first);
    backend.pause(first);
    backend.setVolume(first, 0.0f);
    EXPECT_TRUE(backend.isPlaying(second));
    EXPECT_EQ(backend.volumeOf(second), 1.0f);
}

TEST(SilentAudioBackendTest, VolumeIsKeptWithinZeroToOne) {
    SilentAudioBackend backend;
    // The limit applies both to the volume given to play() and to later changes through
    // setVolume().
    VoiceId voice = backend.play(clipOfSeconds(1.0f), 3.0f, false);
    EXPECT_EQ(backend.volumeOf(voice), 1.0f);
    backend.setVolume(voice, -2.0f);
    EXPECT_EQ(backend.volumeOf(voice), 0.0f);
    backend.setVolume(voice, 0.3f);
    EXPECT_EQ(backend.volumeOf(voice), 0.3f);
}

}  // namespace
