// The run's sound controller: one for the run, music that plays on, one effect at a time, the stored
// sound switch, and the play scene's clicks reaching the audio backend.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/PlayFixture.h"
#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "state/GameManager.h"
#include "state/SaveData.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Time passes only in steps of this length, so frame counts turn straight into seconds: 30 frames
// are half a second, 60 are one.
constexpr float kFrame = 1.0f / 60.0f;

// The length comes from the number of samples, seconds times the clip's default rate cut to a
// whole number; the constant 100 in each sample carries no meaning for these tests.
AudioClipPtr clip(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * c->sampleRate), 100);
    return c;
}

// Keeps the silent backend's timing and writes down what reaches it: "play Name@volume", "stop Name".
class RecordingBackend : public SilentAudioBackend {
public:
    // Kept in the order the calls came, so a test can check both what was asked for and what was
    // cut off before it.
    std::vector<std::string> calls;

    // The base class plays first and its answer decides: a play that gives no voice leaves no
    // entry, which lets a test for silence expect an empty list. Adding 0.5 before the cut to int
    // rounds the volume, so 0.6 is written as 60 even if the float product falls just under it.
    VoiceId play(const AudioClipPtr& c, float volume, bool loop) override {
        VoiceId v = SilentAudioBackend::play(c, volume, loop);
        if (v) calls.push_back("play " + c->name + "@" + std::to_string(int(volume * 100 + 0.5f)));
        return v;
    }
    // The clip's name is taken before the base class ends the voice, as the voice may not lead to
    // its clip afterwards. A voice without a clip is still passed on, but leaves no entry.
    void stop(VoiceId voice) override {
        if (auto c = clipOf(voice)) calls.push_back("stop " + c->name);
        SilentAudioBackend::stop(voice);
    }
    // The voice now sounding this clip, or 0.
    VoiceId voiceOf(const std::string& name) const {
        // Ids are tried from 1 to 999, so the lowest one wins if two voices sound clips of the
        // same name.
        for (VoiceId v = 1; v < 1000; ++v) {
            if (auto c = clipOf(v); c && c->name == name) return v;
        }
        return 0;
    }
};

RecordingBackend& installRecorder() {
    // The audio system takes ownership, so the reference is bound before the pointer is moved
    // away. It is good only as long as this backend stays installed.
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& r = *backend;
    AudioSystem::current().setBackend(std::move(backend));
    return r;
}

// A controller as a scene holds one; `tag` names its clips so two copies can be told apart.
GDK_SoundController& makeController(const std::string& tag = "") {
    GameObject& o = GameObject::create("SoundController" + tag);
    auto& music = o.addComponent<AudioSource>();
    music.loop = true;
    // Neither source may start by itself, or the recorded calls would hold sounds the controller
    // never asked for.
    music.playOnAwake = false;
    auto& effects = o.addComponent<AudioSource>();
    effects.playOnAwake = false;
    auto& sound = o.addComponent<GDK_SoundController>();
    sound.bgAudioSource = &music;
    sound.sfxAudioSource = &effects;
    // Builds a clip name from base and tag, "Menu" and "A" giving "MenuA". The joined string is a
    // temporary, which is enough because clip() copies the characters before the statement ends.
    auto named = [&](const char* base, float seconds) {
        return clip((std::string(base) + tag).c_str(), seconds);
    };
    // The lengths matter to tests that count frames: the music lasts 240 frames, the tick 12, the
    // click 6.
    sound.MainMenuClip = named("Menu", 4.0f);
    sound.GamePlayClip = named("Play", 4.0f);
    sound.GameSplash = named("Splash", 0.5f);
    sound.LevelComplete = named("Complete", 0.5f);
    sound.LevelFailed = named("Failed", 0.5f);
    sound.ButtonPress = named("Click", 0.1f);
    sound.CountDown = named("Tick", 0.2f);
    sound.CurrencyItemPurchase = named("Coins", 0.5f);
    sound.VirtualItemPurchase = named("Bought", 0.5f);
    // Two different volumes, both below 1, show in the log that the controller set them: menu
    // music reads @60, play music @40, while effects at the source's own volume read @100.
    sound.MainMenuVolume = 0.6f;
    sound.GamePlayVolume = 0.4f;
    return sound;
}

class GDK_SoundControllerTest : public ::testing::Test {
protected:
    // The engine below is a fresh run; the progress record is class-wide, so it is made anew here.
    void SetUp() override { SaveData::Instance = std::make_shared<SaveData>(); }
    // A scene load or a destroy is followed by at least one frame in these tests, so the engine
    // can carry it out before the result is checked.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    // Must stay above `backend`: members are built in the order they are declared, and the
    // recorder is installed into the audio system of the engine that already runs.
    Engine engine;
    RecordingBackend& backend = installRecorder();
};

// Counts the controllers alive while its scene wakes, after the one made before it in the same scene.
struct ControllerCounter : Component {
    // Static because the scene's own function makes the component and the test holds no pointer to
    // it. The -1 tells "never woke" apart from a count of zero.
    static inline int seen = -1;
    // Counting inside awake catches the moment in the middle of the load. A copy removed only
    // later in the frame would still be there and make this 2.
    void awake() override { seen = static_cast<int>(findObjectsOfType<GDK_SoundController>(true).size()); }
};

TEST_F(GDK_SoundControllerTest, FirstControllerLivesOnAcrossLoadsAndALaterCopyGoesAtOnce) {
    // The tags keep the two scenes' objects and clips apart, so "MenuA" in the log can only come
    // from the first controller.
    engine.scenes().addScene("Menu", [] { makeController("A"); });
    engine.scenes().addScene("Play", [] {
        makeController("B");
        GameObject::create("Counter").addComponent<ControllerCounter>();
    });
    engine.scenes().loadScene("Menu");
    frames(1);
    GDK_SoundController* first = GDK_SoundController::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().keptAcrossLoads());
    first->PlayMusicLoop(SoundType::MenuMusic);
    frames(30);
    const VoiceId music = backend.voiceOf("MenuA");
    const float before = backend.positionSeconds(music);

    engine.scenes().loadScene("Play");
    frames(1);
    EXPECT_EQ(ControllerCounter::seen, 1) << "the copy was gone before the next object woke";
    EXPECT_EQ(GDK_SoundController::Instance(), first);
    EXPECT_EQ(findObjectsOfType<GDK_SoundController>(true).size(), 1u);
    EXPECT_EQ(GameObject::find("SoundControllerB"), nullptr);

    // The music ran through the load without a break: same voice, clock still going.
    first->PlayMusicLoop(SoundType::MenuMusic);  // the play scene asks again: nothing changes
    frames(30);
    EXPECT_EQ(backend.voiceOf("MenuA"), music);
    // One frame for the load and 30 after it make 31, about 0.517 s on top of the half second
    // before. The sum stays well below the clip's 4 s, so the loop cannot wrap and blur the
    // comparison.
    EXPECT_NEAR(backend.positionSeconds(music), before + 31 * kFrame, 1e-3f);
    // A single play and no stop: a restart of the music, even at the same volume, would add
    // entries here.
    EXPECT_THAT(backend.calls, ElementsAre("play MenuA@60"));
}

TEST_F(GDK_SoundControllerTest, GameManagerSeesTheControllerOnlyWhileItLives) {
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
    GDK_SoundController& sound = makeController();
    EXPECT_TRUE(GameManager::Instance().IsSFXControllerAvailable());
    // The whole object is destroyed, not just the component. After the next frame `sound` refers
    // to something gone and must not be used again.
    destroy(sound.gameObject());
    frames(1);
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
    EXPECT_EQ(GDK_SoundController::Instance(), nullptr);
    // The next one made registers in its place.
    GDK_SoundController& next = makeController("2");
    EXPECT_EQ(GDK_SoundController::Instance(), &next);
}

TEST_F(GDK_SoundControllerTest, MusicStartsOnlyWhenNoneIsPlaying) {
    GDK_SoundController& sound = makeController();
    sound.PlayMusicLoop(SoundType::ButtonPressed);  // not a music kind
    EXPECT_THAT(backend.calls, IsEmpty());

    sound.PlayMusicLoop(SoundType::MenuMusic);
    frames(10);
    sound.PlayMusicLoop(SoundType::GamePlayMusic);  // the menu music plays on
    EXPECT_THAT(backend.calls, ElementsAre("play Menu@60"));
    EXPECT_EQ(sound.bgAudioSource->clip, sound.MainMenuClip);

    // Switching tracks takes a stop first, since a play request is ignored while any music runs.
    sound.StopMusicLoop();
    // The source's volume is moved away from the menu's 0.6 on purpose: if the controller did not
    // set it at each start, the second play would be logged as @100.
    sound.bgAudioSource->volume = 1.0f;  // e.g. the menu's slider
    sound.PlayMusicLoop(SoundType::MenuMusic);
    EXPECT_THAT(backend.calls, ElementsAre("play Menu@60", "stop Menu", "play Menu@60"));
    EXPECT_FLOAT_EQ(sound.bgAudioSource->volume, 0.6f);

    sound.StopMusicLoop();
    sound.PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(backend.calls.back(), "play Play@40");
    // Ten seconds are two and a half passes of the 4 s clip, so only a looping voice can still be
    // playing.
    frames(60 * 10);  // the music loops on by itself
    EXPECT_TRUE(sound.bgAudioSource->isPlaying());
}

TEST_F(GDK_SoundControllerTest, PauseAndUnpauseKeepTheSameMusicWhereItWas) {
    GDK_SoundController& sound = makeController();
    sound.PlayMusicLoop(SoundType::MenuMusic);
    frames(30);
    const VoiceId music = backend.voiceOf("Menu");
    sound.PauseMusicLoop();
    // A clock that ran on through the pause would stand at 1.5 s; the check below wants it still
    // at 0.5 s.
    frames(60);
    EXPECT_FALSE(sound.bgAudioSource->isPlaying());
    EXPECT_NEAR(backend.positionSeconds(music), 30 * kFrame, 1e-4f);
    sound.UnpauseMusicLoop();
    frames(1);
    EXPECT_TRUE(sound.bgAudioSource->isPlaying());
    // The same voice id shows that the music was resumed; a new play would have given another
    // voice starting from zero.
    EXPECT_EQ(backend.voiceOf("Menu"), music);
    EXPECT_NEAR(backend.positionSeconds(music), 31 * kFrame, 1e-4f);
}

TEST_F(GDK_SoundControllerTest, EachEffectKindPlaysItsClipOnTheEffectSource) {
    struct Case {
        SoundType kind;
        const char* clip;
    };
    const Case cases[] = {
        {SoundType::GameSplash, "Splash"},
        {SoundType::LevelComplete, "Complete"},
        {SoundType::LevelFailed, "Failed"},
        {SoundType::ButtonPressed, "Click"},
        {SoundType::CountDown, "Tick"},
        {SoundType::VirtualItemPurchased, "Bought"},
        {SoundType::CurrencyItemPurchase, "Coins"},
    };
    GDK_SoundController& sound = makeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Clearing keeps the cases apart, but from the second one on the log starts with a stop,
        // as no frame passes and the effect before still sounds: "stop Splash", then "play
        // Complete@100". That is why only the last entry is compared.
        backend.calls.clear();
        sound.PlaySingleSFX(c.kind);
        EXPECT_EQ(backend.calls.back(), std::string("play ") + c.clip + "@100");
        EXPECT_EQ(sound.sfxAudioSource->clip->name, c.clip);
        EXPECT_FALSE(sound.bgAudioSource->isPlaying()) << "effects never touch the music";
    }
}

TEST_F(GDK_SoundControllerTest, AMusicKindOrUnknownValueReplaysTheLastEffectOrNothing) {
    GDK_SoundController& sound = makeController();
    sound.PlaySingleSFX(SoundType::MenuMusic);
    // A cast is the only way to get a value outside the enumeration; it has to be ignored as a
    // choice of clip, just like the music kinds.
    sound.PlaySingleSFX(static_cast<SoundType>(42));
    EXPECT_THAT(backend.calls, IsEmpty()) << "no effect was ever set";

    sound.PlaySingleSFX(SoundType::CountDown);
    // The tick lasts 12 frames, so after 20 it has ended by itself and the next play has nothing
    // to stop.
    frames(20);
    sound.PlaySingleSFX(SoundType::GamePlayMusic);
    sound.PlaySingleSFX(static_cast<SoundType>(-1));
    // The tick had ended when the first replay came; the second cuts the first replay off.
    EXPECT_THAT(backend.calls, ElementsAre("play Tick@100", "play Tick@100", "stop Tick", "play Tick@100"));
    EXPECT_FALSE(sound.bgAudioSource->isPlaying());
}

TEST_F(GDK_SoundControllerTest, ASecondEffectCutsOffTheFirstAndIsHeardToItsEnd) {
    GDK_SoundController& sound = makeController();
    sound.PlaySingleSFX(SoundType::LevelComplete);  // 0.5 s
    // Six frames are 0.1 s of a 0.5 s clip, so the first effect is surely still sounding when the
    // second comes.
    frames(6);
    sound.PlaySingleSFX(SoundType::ButtonPressed);  // 0.1 s
    EXPECT_THAT(backend.calls, ElementsAre("play Complete@100", "stop Complete", "play Click@100"));
    EXPECT_EQ(backend.voiceCount(), 1);
    // The click lasts 6 frames. The test looks after 5 and after 7 and leaves out the sixth, where
    // small float errors could tip the result either way.
    frames(5);
    EXPECT_TRUE(sound.sfxAudioSource->isPlaying());
    frames(2);
    EXPECT_FALSE(sound.sfxAudioSource->isPlaying());
    EXPECT_EQ(backend.voiceCount(), 0) << "the first effect did not come back";
}

TEST_F(GDK_SoundControllerTest, StoredSoundOffMutesTheEffectsAndLeavesTheMusic) {
    SaveData::Instance->sound = false;
    GDK_SoundController& sound = makeController();
    frames(1);
    EXPECT_EQ(sound.sfxAudioSource->volume, 0.0f);
    sound.PlaySingleSFX(SoundType::ButtonPressed);
    sound.PlayMusicLoop(SoundType::MenuMusic);
    // Muting works through the source's volume, so the effect still reaches the backend, at 0, and
    // still takes a voice. The music keeps its own volume.
    EXPECT_THAT(backend.calls, ElementsAre("play Click@0", "play Menu@60"));
}

TEST_F(GDK_SoundControllerTest, SoundSwitchReadFromASaveLoadedInALaterSceneStillMutes) {
    engine.scenes().addScene("Splash", [] { makeController(); });
    // Stands in for the menu, which loads the progress when its scene wakes.
    engine.scenes().addScene("Level1", [] { SaveData::Instance->sound = false; });
    engine.scenes().loadScene("Splash");
    frames(1);
    GDK_SoundController& sound = *GDK_SoundController::Instance();
    EXPECT_EQ(sound.sfxAudioSource->volume, 1.0f) << "sound on: the scene's volume stays";
    engine.scenes().loadScene("Level1");
    frames(1);
    // The controller came over from the first scene, where it had already seen the sound on. It
    // therefore has to look at the switch again after a load; reading it once when made would
    // leave the volume at 1.
    EXPECT_EQ(sound.sfxAudioSource->volume, 0.0f);
}

TEST_F(GDK_SoundControllerTest, MissingSourcesOrClipsPlaySilenceWithoutErrors) {
    // Begun before the controller exists, so a line logged while it wakes would be caught too.
    LogCapture log;
    GameObject& o = GameObject::create("Bare");
    auto& sound = o.addComponent<GDK_SoundController>();
    sound.PlayMusicLoop(SoundType::MenuMusic);
    sound.PlaySingleSFX(SoundType::ButtonPressed);
    sound.PauseMusicLoop();
    sound.UnpauseMusicLoop();
    sound.StopMusicLoop();
    // The second half of the test: now there is a source, but the clip for the effect is still
    // null.
    auto& effects = o.addComponent<AudioSource>();
    effects.playOnAwake = false;
    sound.sfxAudioSource = &effects;
    sound.PlaySingleSFX(SoundType::LevelFailed);  // no clip set
    frames(1);
    EXPECT_THAT(backend.calls, IsEmpty());
    EXPECT_TRUE(log.lines().empty());
}

// The real play scene: its controller is made first, survives the level reloads, and the game's clicks
// reach the audio backend through it.
class PlaySceneSoundTest : public PlayFixture {};

TEST_F(PlaySceneSoundTest, ClicksOfThePlaySceneAreHeardAndTheControllerOutlivesReloads) {
    open({fixtures::oneCar()});
    // Installed after the scene has opened, because the fixture sets up its own engine. Sounds
    // from the opening are therefore not in the list, and the retry click is its first entry.
    RecordingBackend& heard = installRecorder();
    ASSERT_TRUE(GameManager::Instance().IsSFXControllerAvailable());
    GDK_SoundController* sound = GDK_SoundController::Instance();
    // The first entry in the engine's object list is the object made first.
    EXPECT_EQ(Engine::current().objects().front().get(), &sound->gameObject()) << "made before the menu";

    manager().ResetAllPlanes();  // the retry button
    EXPECT_THAT(heard.calls, ElementsAre("play ButtonPressed@100"));

    engine_->scenes().loadScene(PlayScene::kName);
    frames(2);
    EXPECT_EQ(GDK_SoundController::Instance(), sound);
    // The reloaded scene makes its own controller again, so a count of one means the new copy has
    // gone and the old one stayed.
    EXPECT_EQ(countNamed("SoundController"), 1u);
    flow().ButtonPressed();
    // Only the last entry counts here, whatever the reload itself may have added to the log.
    EXPECT_EQ(heard.calls.back(), "play ButtonPressed@100");
}

}  // namespace
