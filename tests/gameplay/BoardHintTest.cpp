// The board tells the player what just happened and what to do: each mark appears in the frame of its
// event, at its place, says the right words, and goes away; lessons are given once.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "content/LevelCatalog.h"
#include "gameplay/BoardHint.h"
#include "gameplay/LevelManageeach.h"
#include "gameplay/PlayFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "shell/GDK_MainMenu.h"

using fixtures::car;
using fixtures::line;

namespace {
using Kind = BoardMarkKind;

// The patch lies across the blue car's straight way from z = -10 to z = 10. It is 4 deep around z
// = 0, so its near edge is at z = -2, where the sand mark is expected.
LevelSpec withSand() {
    LevelSpec s = fixtures::oneCar();
    s.sand.push_back({{0, 0, 0}, {6, 4}});
    return s;
}

// A red spot on the blue car's way, with no red car.
LevelSpec redSpotAhead() {
    LevelSpec s = fixtures::oneCar();
    s.spots.push_back({planecolors::red, {0, 0, 0}, 0});
    return s;
}

// Unlike sand, the hurdle does not end the line: the stroke goes through, and it is the car
// driving it that gets thrown.
LevelSpec hurdleAhead() {
    LevelSpec s = fixtures::oneCar();
    s.hurdles.push_back({{0, 0, 0}, 0, 4.0f, HurdleSpec::Kind::Fixed});
    return s;
}

// A helping car beside the blue one, never counted.
LevelSpec withHelper() {
    LevelSpec s = fixtures::oneCar();
    s.helpers.push_back(car("Helper", planecolors::green, {6, 0, -10}));
    return s;
}
}  // namespace

// Records in which frame an event and its mark first appear. A test opens a level, calls watch()
// with a mark's kind and a condition, then plays through stroke(), run() or untilEvent(). These
// all advance by step(), which fills eventFrame_ and markFrame_ for the test to compare. Frames
// passed by calling frames() directly are not recorded.
class BoardHintTest : public PlayFixture {
protected:
    BoardHint& hint() { return *BoardHint::Instance(); }

    // One frame, noting the first frame in which the event was seen and the mark was shown.
    void step() {
        // The frame runs first and both questions are asked after it, so equal numbers mean that
        // event and mark came in the very same frame.
        frames(1);
        ++frame_;
        // The condition is asked once a frame until it first holds, then no more. It may be empty,
        // as in a test that never calls watch().
        if (!eventFrame_ && happened_ && happened_()) eventFrame_ = frame_;
        if (const BoardMark* mark = hint().shown(watchedKind_); mark && !markFrame_) {
            markFrame_ = frame_;
            // Words and place are copied at the first sight of the mark, since it may be told
            // again or be gone by the time the test compares them.
            firstWords_ = said(watchedKind_);
            firstPlace_ = mark->where();
        }
    }
    // Does not reset frame_, and looks at nothing until the next step(). A mark already on the
    // board is therefore noted one frame later, as if new.
    void watch(Kind kind, std::function<bool()> happened) {
        watchedKind_ = kind;
        happened_ = std::move(happened);
        eventFrame_.reset();
        markFrame_.reset();
    }
    // A finger stroke, frame by frame, through the world points.
    void stroke(const std::vector<glm::vec3>& points) {
        // Takes one frame more than there are points: one for the press, one for each further
        // point, one for the release. All go through step(), so an event in the middle of the
        // stroke, such as sand ending the line, gets its own frame number.
        Input::simulatePointerDown(pixel(onPad(points.front())));
        step();
        for (std::size_t i = 1; i < points.size(); ++i) {
            Input::simulatePointerMove(pixel(points[i]));
            step();
        }
        Input::simulatePointerUp(pixel(points.back()));
        step();
    }
    // Frames until the watched event has happened, 4 s at most.
    void untilEvent() {
        // Gives up silently after 240 frames, so the caller has to assert eventFrame_ itself.
        for (int i = 0; i < 60 * 4 && !eventFrame_; ++i) step();
    }
    // At 60 frames a second, any fraction of a frame dropped: 0.3 s is 18 frames, 4 s is 240.
    void run(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) step();
    }
    // The words a player reads on the mark of that kind, "" when none shows.
    std::string said(Kind kind) {
        const BoardMark* mark = hint().shown(kind);
        if (!mark || !mark->headline || !mark->advice) return "";
        return mark->headline->text + " / " + mark->advice->text;
    }

    int frame_ = 0;
    Kind watchedKind_ = Kind::Sand;
    std::function<bool()> happened_;
    // Numbers counted by frame_; empty as long as the event or the mark has not been seen since
    // the last watch().
    std::optional<int> eventFrame_, markFrame_;
    std::string firstWords_;
    glm::vec3 firstPlace_{0.0f};
};

TEST_F(BoardHintTest, EachEventShowsItsMarkInItsFrameAtItsPlaceAndTheMarkGoesAway) {
    struct Case {
        const char* name;
        LevelSpec level;
        Kind kind;
        std::function<void()> play;
        std::function<bool()> happened;
        const char* words;
        glm::vec3 place;  // where the mark stands, within 2 m
    };
    // A line cut short shows as canDraw going false while the finger is still down. The cases
    // using this need no untilEvent(), for it happens within the stroke.
    auto drawingStopped = [this] { return !creatorOf("BlueCar").canDraw; };
    // The table is built before any level is open. Its functions therefore hold only the fixture
    // and look the cars up by name when called, which finds those of the level opened for that
    // case.
    const Case cases[] = {
        {"sand ends the line",
         withSand(),
         Kind::Sand,
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 10}));
         },
         drawingStopped,
         "SAND STOPS THE LINE / DRAW ROUND IT",
         {0, 0, -2}},
        {"the line ends on another colour's spot",
         redSpotAhead(),
         Kind::WrongSpot,
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 10}));
         },
         drawingStopped,
         "WRONG SPOT / DRAW TO THE BLUE CIRCLE",
         {0, 0, 0}},
        {"the car stops short of its spot",
         fixtures::oneCar(),
         Kind::StoppedShort,
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 0}));
             untilEvent();
         },
         [this] {
             // Standing still is not enough, as a car that has not set off stands still too. More
             // than 1 m from its start shows that it drove and then stopped.
             return !followerOf("BlueCar").moving &&
                    horizontal(vehicle("BlueCar").transform().position(), startOf("BlueCar")) > 1.0f;
         },
         "STOPPED SHORT / DRAW TO THE BLUE CIRCLE",
         {0, 0, -2.5f}},
        {"two cars crash",
         fixtures::headOn(),
         Kind::Crash,
         [this] {
             // Both lines run along z = 0 and overlap between x = -5 and x = 5, so the cars cannot
             // pass each other.
             stroke(line({-8, 0, 0}, {5, 0, 0}));
             stroke(line({8, 0, 0}, {-5, 0, 0}));
             untilEvent();
         },
         [] { return GameManager::Instance().ResultPending; },
         "CRASH! / DRAW AGAIN: KEEP THE CARS APART",
         {1, 0, 0}},
        {"a hurdle throws the car",
         hurdleAhead(),
         Kind::Hurdle,
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 10}));
             untilEvent();
         },
         [this] { return !vehicle("BlueCar").getComponent<Rigidbody>()->isKinematic(); },
         "HURDLE HIT / DRAW ROUND IT",
         {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({c.level});
        frame_ = 0;
        // Must come before the play, because the strokes already step frames and the event may
        // fall within them.
        watch(c.kind, c.happened);
        c.play();
        ASSERT_TRUE(eventFrame_) << "the event never happened";
        ASSERT_TRUE(markFrame_) << "no mark was shown";
        EXPECT_EQ(*markFrame_, *eventFrame_) << "the mark shows in the frame of its event";

        EXPECT_EQ(firstWords_, c.words);
        EXPECT_LT(horizontal(firstPlace_, c.place), 2.0f)
            << "shown at " << firstPlace_.x << ", " << firstPlace_.z;
        // And gone by itself when its time is up, counted from the last time it was told.
        double lastTold = 0.0;
        for (int i = 0; i < 60 * 8 && hint().shown(c.kind); ++i) {
            // Read before each step: after the one that removes the mark there is nothing left to
            // ask. A mark told again meanwhile moves this time on.
            lastTold = hint().shown(c.kind)->shownAt();
            step();
        }
        EXPECT_EQ(hint().shown(c.kind), nullptr) << "still shown";
        // The tolerance is a little over one frame (1/60 s, about 0.017), since a mark can only
        // vanish on a frame.
        EXPECT_NEAR(Time::time() - lastTold, hint().messages[static_cast<std::size_t>(c.kind)].seconds, 0.02);
    }
}

TEST_F(BoardHintTest, NothingIsMarkedWhenNothingWentWrong) {
    struct Case {
        const char* name;
        LevelSpec level;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"the car parks on its own spot", fixtures::oneCar(),
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 10}));
         }},
        {"a helping car stops where it was driven", withHelper(),
         [this] {
             // The line ends in the open at z = 0. The same stop by the blue car is marked as
             // stopped short in the test above.
             stroke(line({6, 0, -10}, {6, 0, 0}));
         }},
        {"a new route begun sends the driving car home", fixtures::oneCar(),
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 4}));
             // 18 frames of driving, so that the car is under way and really has to be taken back
             // when the new press comes.
             run(0.3f);
             Input::simulatePointerDown(pixel(onPad({0, 0, -10})));
             step();
         }},
        {"the retry sends the driving car home", fixtures::oneCar(),
         [this] {
             stroke(line({0, 0, -10}, {0, 0, 4}));
             run(0.3f);
             pressButton("RetryButton");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({c.level});
        bool marked = false;
        // The condition serves as a probe here. As it returns false, step() goes on asking it in
        // each frame, so even a mark shown for a single frame is caught, whatever its kind.
        watch(Kind::Sand, [&] {
            for (std::size_t k = 0; k < BoardHint::kKinds; ++k) marked = marked || hint().shown(Kind(k));
            return false;
        });
        c.play();
        run(4.0f);
        EXPECT_FALSE(marked);
    }
}

TEST_F(BoardHintTest, ACarThatStopsOnAnotherColoursSpotIsToldAgainAsItStops) {
    open({redSpotAhead()});
    stroke(line({0, 0, -10}, {0, 0, 10}));
    const BoardMark* mark = hint().shown(Kind::WrongSpot);
    ASSERT_NE(mark, nullptr) << "the line ended on the red spot";
    const double toldAt = mark->shownAt();
    // Set only after the stroke, so the event is the car's stop and not the end of the line, which
    // had its own mark. frame_ still counts from the stroke's first frame.
    watch(Kind::WrongSpot, [this] { return !followerOf("BlueCar").moving; });
    while (!eventFrame_ && frame_ < 60 * 4) step();
    ASSERT_TRUE(eventFrame_) << "the car never stopped";
    mark = hint().shown(Kind::WrongSpot);
    ASSERT_NE(mark, nullptr);
    EXPECT_GT(mark->shownAt(), toldAt) << "told afresh in the frame the car stopped there";
    // Stepping ended with the frame in which the stop was seen, so the clock still stands at that
    // frame and the times must be equal.
    EXPECT_DOUBLE_EQ(mark->shownAt(), Time::time());
    EXPECT_EQ(said(Kind::WrongSpot), "WRONG SPOT / DRAW TO THE BLUE CIRCLE");
    EXPECT_FALSE(controllerOf("BlueCar").Arrived);
}

TEST_F(BoardHintTest, TheFirstLevelsTeachDrawingSandAndCrossingEachOnceInOrder) {
    // The game's own level files are used, so moving sand or routes in the first six levels can
    // change the table below.
    auto catalog = LevelCatalog::loadAll(std::string(WAYMARK_DATA_ROOT) + "/levels");
    ASSERT_FALSE(catalog.error) << *catalog.error;
    struct Visit {
        int level;  // from 1
        bool hand;  // the tutorial's fingertip and the drag hint
        std::vector<std::string> lessons;
    };
    // A new player going through the levels in order in one run, the play scene built for each.
    const Visit visits[] = {
        {1, true, {}},
        {2, false, {}},
        {3, false, {"SAND STOPS THE LINE / DRAW ROUND THE SAND"}},
        {3, false, {}},  // played again: not told twice
        {4, false, {}},
        {5, false, {}},  // sand again, and two cars side by side: nothing new
        {6, false, {"THE ROUTES CROSS HERE / DRAW THEM SO THE CARS DO NOT MEET"}},
        {6, false, {}},
    };
    // Called once, before the loop: what one visit taught has to be remembered at the next, so the
    // order of the rows matters. Level 6 has sand as well, but that lesson was given on level 3.
    startRun(0);
    for (const Visit& v : visits) {
        SCOPED_TRACE("level " + std::to_string(v.level));
        // The save counts levels from 0, so level 3 is stored as 2. It has to be set before the
        // scene is built, which picks the level from it.
        if (SaveData::Instance) SaveData::Instance->LevelUnlocked = v.level - 1;
        openScene(catalog.levels);
        std::vector<std::string> shown;
        for (Kind k : {Kind::TeachSand, Kind::TeachCrossing}) {
            if (hint().shown(k)) shown.push_back(said(k));
        }
        EXPECT_EQ(shown, v.lessons);
        ASSERT_NE(GDK_MainMenu::Instance(), nullptr);
        const bool dragHint = GDK_MainMenu::Instance()->dragtodraw->activeSelf();
        // A level without a tutorial may have no such object at all, which counts as no hand
        // shown.
        const bool hand = manager().LevelTutorial && manager().LevelTutorial->activeSelf();
        EXPECT_EQ(dragHint, v.hand);
        EXPECT_EQ(hand, v.hand);
        // The first touch takes every lesson away, as it takes the tutorial.
        Input::simulatePointerDown(pixel({0, 0, 0}));
        frames(1);
        Input::simulatePointerUp(pixel({0, 0, 0}));
        frames(1);
        EXPECT_EQ(hint().shown(Kind::TeachSand), nullptr);
        EXPECT_EQ(hint().shown(Kind::TeachCrossing), nullptr);
        EXPECT_FALSE(manager().LevelTutorial && manager().LevelTutorial->activeSelf());
    }
    EXPECT_EQ(Prefs::getInt(BoardHint::kTaughtSandKey), 1);
    EXPECT_EQ(Prefs::getInt(BoardHint::kTaughtCrossingKey), 1);
}

// A player whose first level with sand is also one whose routes cross (level 6, or a generated level)
// meets one lesson at a time: two boards at once covered each other and the spots.
TEST_F(BoardHintTest, ALevelWithSandAndACrossingTeachesOneLessonAtATime) {
    auto catalog = LevelCatalog::loadAll(std::string(WAYMARK_DATA_ROOT) + "/levels");
    ASSERT_FALSE(catalog.error) << *catalog.error;
    const std::vector<std::string> visits[] = {
        {"SAND STOPS THE LINE / DRAW ROUND THE SAND"},
        {"THE ROUTES CROSS HERE / DRAW THEM SO THE CARS DO NOT MEET"},
        {},
    };
    startRun(5);  // a save at level 6
    // Nothing touches the board between these visits, so a lesson counts as given once it was
    // shown, without waiting for a tap.
    for (const auto& lessons : visits) {
        if (SaveData::Instance) SaveData::Instance->LevelUnlocked = 5;
        openScene(catalog.levels);
        // These two tell what the level holds, not what is still to be taught: they must be set on
        // the third visit too, where no lesson shows.
        ASSERT_TRUE(hint().sandToTeach) << "level 6 has sand";
        ASSERT_TRUE(hint().crossingToTeach) << "level 6 has a crossing";
        std::vector<std::string> shown;
        for (Kind k : {Kind::TeachSand, Kind::TeachCrossing}) {
            if (hint().shown(k)) shown.push_back(said(k));
        }
        EXPECT_EQ(shown, lessons);
    }
}

TEST_F(BoardHintTest, TheTutorialsFingertipGlidesFromTheCarToItsSpot) {
    LevelSpec first = fixtures::oneCar();
    first.tutorial = true;
    open({first});
    GameObject* tip = manager().LevelTutorial.get();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->activeSelf());
    // Starting values that the first frame replaces: the spot is far nearer than 1e9, and the
    // distance to it is more than 0.
    float nearest = 1e9f, farthest = 0.0f;
    const glm::vec3 spot{0, 0, 10};
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        const float d = horizontal(tip->transform().position(), spot);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_LT(nearest, 0.5f) << "it reaches the spot";
    // The car stands 20 m from the spot, at z = -10; the margin leaves room for the fingertip
    // starting at its front.
    EXPECT_GT(farthest, 15.0f) << "from the car's front";
}

TEST_F(BoardHintTest, ACarStoppedBySandIsToldWhyOnceBySandsOwnMark) {
    open({withSand()});
    stroke(line({0, 0, -10}, {0, 0, 10}));
    // Watches for the mark that must not come. step() looks for it after asking about the stop, so
    // the frame of the stop itself is covered.
    watch(Kind::StoppedShort, [this] { return !followerOf("BlueCar").moving; });
    untilEvent();
    ASSERT_TRUE(eventFrame_) << "the car never stopped";
    EXPECT_NE(hint().shown(Kind::Sand), nullptr);
    EXPECT_FALSE(markFrame_) << "the sand's mark already says why it stopped there";
}

TEST_F(BoardHintTest, AWonLevelTakesEveryMarkOffTheBoardBeforeItsResultScreen) {
    LevelSpec s = withHelper();
    // Covers x from 4 to 8 and z from -5 to -3: it cuts the helping car's line at x = 6 and leaves
    // the blue car's way at x = 0 free, so the level can still be won.
    s.sand.push_back({{6, 0, -4}, {4, 2}});  // on the helping car's lane
    open({s});
    stroke(line({6, 0, -10}, {6, 0, 0}));
    ASSERT_NE(hint().shown(Kind::Sand), nullptr) << "sand ended the helping car's line";
    stroke(line({0, 0, -10}, {0, 0, 10}));
    for (int i = 0; i < 60 * 3 && !flow().gameComplete; ++i) step();
    ASSERT_TRUE(flow().gameComplete) << "the level was never won";
    // The win was seen at the end of a frame; the board gets one more to clear its marks.
    step();
    EXPECT_EQ(hint().shown(Kind::Sand), nullptr);
}
