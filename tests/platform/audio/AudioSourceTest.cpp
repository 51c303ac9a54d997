/*
 * Drives an AudioSource through engine ticks and checks the result on a SilentAudioBackend, which
 * counts voices and time without a device. The fixture installs that backend in AudioSystem and
 * keeps a raw pointer to it, so a test can compare what the source reports with the voices that
 * really exist. Time moves only when frames() ticks the engine, which makes clip lengths a matter
 * of counting frames: the usual 0.5 s clip lasts 30 frames at 60 per second.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The length comes from the number of samples divided by the clip's default rate; the constant
// sample value plays no part in these tests.
AudioClipPtr clipOfSeconds(float seconds, const char* name = "tone") {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 100);
    return clip;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so the object created here has an engine
    // to live in. The raw pointer must be taken before the move, since AudioSystem owns the
    // backend afterwards.
    AudioSourceTest() {
        auto backend = std::make_unique<SilentAudioBackend>();
        silent = backend.get();
        AudioSystem::current().setBackend(std::move(backend));
        source = &GameObject::create("Speaker").addComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clipOfSeconds(0.5f);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    Engine engine;
    SilentAudioBackend* silent = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOnTheFrameClock) {
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 is avoided because float rounding decides
    // which side of 0.5 s it falls on.
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(silent->voiceCount(), 0);
}

TEST_F(AudioSourceTest, SoundKeepsRealTimeWhenTheGameIsFrozen) {
    // At this scale 31 frames add only about 5 microseconds of game time, so the clip can end only
    // if audio follows unscaled time.
    Time::setTimeScale(0.00001f);
    source->play();
    frames(31);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilStopped) {
    source->loop = true;
    source->play();
    // 2.5 s, five times the clip's length.
    frames(150);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(silent->voiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    source->play();
    frames(12);  // 0.2 s in
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Two seconds of pause, far more than the 0.3 s left of the clip, so a clock that kept running
    // would have ended it.
    frames(120);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    // 12 frames before the pause and 17 after it make 29; two more pass the end at 30.
    frames(17);  // 0.483 s in
    EXPECT_TRUE(source->isPlaying());
    frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheStartAndCutsTheOldVoiceOff) {
    source->play();
    // A third of a second in. With the 29 frames below, the first play would be at 0.817 s, past
    // its end.
    frames(20);
    source->play();
    EXPECT_EQ(silent->voiceCount(), 1);
    frames(29);  // the first play would have ended by now
    EXPECT_TRUE(source->isPlaying());
    frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsSilenceNotAnError) {
    LogCapture log;
    source->clip = nullptr;
    source->play();
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(silent->voiceCount(), 0);
    // A missing clip leaves no log line, unlike play() on a disabled source, which logs one.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioSourceTest, VolumeChangesReachSoundingVoicesByTheEndOfTheFrame) {
    source->loop = true;
    source->volume = 0.8f;
    source->play();
    source->playOneShot(clipOfSeconds(2.0f, "shot"), 0.5f);
    ASSERT_EQ(silent->voiceCount(), 2);
    VoiceId main = 0, shot = 0;
    // The voice ids are looked up in the backend, and the clip's name tells the one-shot from the
    // main clip. The scan covers ids 1 to 9, enough for the two voices started here.
    for (VoiceId v = 1; v < 10; ++v) {
        if (auto clip = silent->clipOf(v)) (clip->name == "shot" ? shot : main) = v;
    }
    EXPECT_FLOAT_EQ(silent->volumeOf(main), 0.8f);
    // A one-shot sounds at the source's volume times its own scale: 0.8 * 0.5 = 0.4. The scale is
    // kept, so lowering the source to 0.5 later gives 0.25.
    EXPECT_FLOAT_EQ(silent->volumeOf(shot), 0.4f);

    source->volume = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(silent->volumeOf(main), 0.5f);
    EXPECT_FLOAT_EQ(silent->volumeOf(shot), 0.25f);
    source->volume = 7.0f;  // out of range: clamped
    frames(1);
    EXPECT_FLOAT_EQ(silent->volumeOf(main), 1.0f);
}

TEST_F(AudioSourceTest, OneShotsLieOverTheClipAndStopEndsThemAll) {
    source->play();
    source->playOneShot(clipOfSeconds(0.2f));
    source->playOneShot(clipOfSeconds(0.2f));
    EXPECT_EQ(silent->voiceCount(), 3);
    // 0.25 s, past the end of the 0.2 s one-shots but short of the 0.5 s clip.
    frames(15);  // the one-shots have ended, the clip plays on
    EXPECT_EQ(silent->voiceCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    source->playOneShot(clipOfSeconds(1.0f));
    source->stop();
    EXPECT_EQ(silent->voiceCount(), 0);
}

TEST_F(AudioSourceTest, DisabledOrHiddenSourceFallsSilentAndRefusesToPlay) {
    source->loop = true;
    source->play();
    source->setEnabled(false);
    EXPECT_EQ(silent->voiceCount(), 0);
    {
        // The capture covers just the refused play(), so the single line counted is its message.
        LogCapture log;
        source->play();
        EXPECT_EQ(silent->voiceCount(), 0);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    source->setEnabled(true);
    source->play();
    source->gameObject().setActive(false);
    EXPECT_EQ(silent->voiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipEachTimeTheSourceIsEnabled) {
    AudioSource* speaker = nullptr;
    {
        // The clip is assigned after addComponent(), so the source must not start until the scope
        // closes; by then it has something to play.
        Engine::BuildScope scope(engine);
        speaker = &GameObject::create("Radio").addComponent<AudioSource>();
        speaker->clip = clipOfSeconds(1.0f);
    }
    EXPECT_TRUE(speaker->isPlaying());
    frames(30);
    speaker->gameObject().setActive(false);
    speaker->gameObject().setActive(true);
    // Together with the 30 frames before, this is 1.33 s, longer than the 1 s clip. Still playing
    // therefore means that enabling started it from the beginning.
    frames(50);  // 0.83 s since it was enabled again
    EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilentWithItsObject) {
    source->loop = true;
    source->play();
    source->playOneShot(clipOfSeconds(3.0f));
    destroy(source->gameObject());
    frames(1);
    EXPECT_EQ(silent->voiceCount(), 0);
}

TEST_F(AudioSourceTest, NewBackendTakesOverAndTheOldOnesSoundsEnd) {
    source->loop = true;
    source->play();
    auto next = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* second = next.get();
    // From here on the fixture's silent pointer no longer refers to the current backend, so the
    // checks use the source and the second backend.
    AudioSystem::current().setBackend(std::move(next));
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_EQ(second->voiceCount(), 1);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
