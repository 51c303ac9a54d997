/*
 * Runs an engine frame by frame on simulated or queued pointer and key events and checks what the
 * game reads back. Events wait in a queue until the next tick, so a test queues them, ticks and
 * then reads the state, either directly or through a component that records one button in each
 * update. The cases cover presses that begin and end in one frame, presses that belong to the UI,
 * several fingers, named buttons, key repeat and input that is refused with a log line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// What a game component sees of one button in its update(), frame by frame: "D" went down,
// "H" held, "U" released, "-" nothing.
struct ButtonWatcher : Component {
    // Read anew in each update, so a test that watches another button has to set it before its
    // first tick.
    std::string button = "Fire1";
    // One entry for each update, so the position in the list tells the frame, counted from when
    // the watcher was added or the list last cleared.
    std::vector<std::string> frames;
    void update() override {
        std::string s;
        // The letters are added in the fixed order D, H, U, and expected strings have to keep to
        // it: a frame with all three is "DHU".
        if (Input::buttonDown(button)) s += "D";
        if (Input::button(button)) s += "H";
        if (Input::buttonUp(button)) s += "U";
        frames.push_back(s.empty() ? "-" : s);
    }
};
}  // namespace

TEST(InputTest, PointerGoesDownIsHeldAndComesUpFrameByFrame) {
    Engine engine;
    auto& watcher = GameObject::create("watcher").addComponent<ButtonWatcher>();
    engine.tick(kFrame);
    Input::simulatePointerDown({100, 200});
    engine.tick(kFrame);
    engine.tick(kFrame);
    Input::simulatePointerMove({150, 260});
    engine.tick(kFrame);
    Input::simulatePointerUp({150, 260});
    engine.tick(kFrame);
    engine.tick(kFrame);
    // One entry for each of the six ticks: idle, press, held, held while moving, release, idle.
    // The frame of the release no longer counts as held, so it reads "U" and not "HU".
    EXPECT_THAT(watcher.frames, ElementsAre("-", "DH", "H", "H", "U", "-"));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(150, 260));
}

TEST(InputTest, PressAndReleaseInOneFrameGiveDownAndUpButNotHeld) {
    Engine engine;
    auto& watcher = GameObject::create("watcher").addComponent<ButtonWatcher>();
    Input::simulatePointerDown({10, 10});
    Input::simulatePointerUp({10, 10});
    engine.tick(kFrame);
    engine.tick(kFrame);
    // A release, a press and a release again: still one frame of down and up.
    Input::simulatePointerDown({10, 10});
    Input::simulatePointerUp({10, 10});
    Input::simulatePointerDown({20, 20});
    engine.tick(kFrame);
    // The third tick handles a press, a release and a second press. Two presses began, yet "D"
    // shows once, and "H" is there because the second press is still down when the frame's events
    // are through.
    EXPECT_THAT(watcher.frames, ElementsAre("DU", "-", "DHU"));
}

// A frame may end one press and begin the next, one on the board and one on a button. The game sees
// what is its own of both: a release of its press, or a new press of its own, and nothing of the UI's.
TEST(InputTest, AFrameWithPressesOfTheBoardAndOfTheUiShowsTheGameItsOwn) {
    const glm::vec2 board{800, 1500};
    const glm::vec2 onButton{150, 150};
    struct Event {
        bool down;
        // Picks where the event happens: onButton if true, board if false.
        bool overButton;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> frames;  // each frame's events, in order
        // What the watcher records, one entry for each list in frames. A frame with no events is
        // ticked too and needs its entry.
        std::vector<std::string> seen;
    };
    // In the third case the second frame both ends the board's press and begins one on the button.
    // Only the release is the game's, so it reads "U", and the button's own release a frame later
    // reads "-". The fourth case is the mirror image: its second frame reads "DH", without a "U"
    // for the button's press.
    const Case cases[] = {
        {"a tap on the board in one frame", {{{true, false}, {false, false}}, {}}, {"DU", "-"}},
        {"a tap on the button in one frame", {{{true, true}, {false, true}}, {}}, {"-", "-"}},
        {"the board's press ends as a press on the button begins",
         {{{true, false}}, {{false, false}, {true, true}}, {{false, true}}},
         {"DH", "U", "-"}},
        {"the button's press ends as a press on the board begins",
         {{{true, true}}, {{false, true}, {true, false}}, {{false, false}}},
         {"-", "DH", "U"}},
        {"a tap on the board, then one on the button, in one frame",
         {{{true, false}, {false, false}, {true, true}, {false, true}}},
         {"DU"}},
        {"a tap on the button, then a press on the board, in one frame",
         {{{true, true}, {false, true}, {true, false}}, {}},
         {"DH", "H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine and scene, so that no object or press of one case shows in
        // the next.
        Engine engine;
        GameObject& canvas = GameObject::create("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& button = GameObject::create("Button");
        button.transform().setParent(&canvas.transform(), false);
        auto& rect = RectTransform::of(button);
        // Anchors and pivot at zero pin the button by its corner and not by its middle, so that
        // its 300 x 300 size takes in onButton at 150, 150 and leaves out board at 800, 1500.
        rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
        rect.sizeDelta = {300, 300};
        button.addComponent<Image>();
        button.addComponent<Button>();
        auto& watcher = GameObject::create("watcher").addComponent<ButtonWatcher>();
        // This tick comes before any event. Its entry is cleared again, so that the record starts
        // with the first frame of the case.
        engine.tick(kFrame);
        watcher.frames.clear();
        for (const auto& frame : c.frames) {
            for (const Event& e : frame) {
                const glm::vec2 at = e.overButton ? onButton : board;
                if (e.down) {
                    Input::simulatePointerDown(at);
                } else {
                    Input::simulatePointerUp(at);
                }
            }
            engine.tick(kFrame);
        }
        EXPECT_EQ(watcher.frames, c.seen);
    }
}

TEST(InputTest, EventsQueuedDuringAFrameWaitForTheNext) {
    Engine engine;
    struct PressInUpdate : Component {
        // Starts as true so that the test also fails if update() never gets as far as reading the
        // button.
        bool sawDownSameFrame = true;
        void update() override {
            // The count is 1 during the first tick. Without this check the second tick would queue
            // another press.
            if (Time::frameCount() != 1) return;
            Input::simulatePointerDown({5, 5});
            sawDownSameFrame = Input::buttonDown("Fire1");
        }
    };
    auto& presser = GameObject::create("presser").addComponent<PressInUpdate>();
    auto& watcher = GameObject::create("watcher").addComponent<ButtonWatcher>();
    engine.tick(kFrame);
    engine.tick(kFrame);
    EXPECT_FALSE(presser.sawDownSameFrame);
    // The press is queued while the first tick runs, so that tick still reads "-", whichever of
    // the two components updates first.
    EXPECT_THAT(watcher.frames, ElementsAre("-", "DH"));
}

TEST(InputTest, ReleaseWithoutPressIsNoRelease) {
    Engine engine;
    Input::simulatePointerUp({1, 1});
    engine.tick(kFrame);
    EXPECT_FALSE(Input::buttonUp("Fire1"));
}

TEST(InputTest, NamedButtonsFollowTheirKeysAndMouseButtons) {
    struct Case {
        const char* button;
        InputEvent down;
        InputEvent up;
    };
    // Fire1 is pressed by a touch, the third argument being true, while Fire2 and Fire3 need the
    // mouse: a second finger also has index 1 but does not press Fire2. Submit is listed twice
    // because either of two keys works it.
    const Case cases[] = {
        {"Fire1", InputEvent::pointerDown({1, 1}, 0, true), InputEvent::pointerUp({1, 1}, 0, true)},
        {"Fire2", InputEvent::pointerDown({1, 1}, 1), InputEvent::pointerUp({1, 1}, 1)},
        {"Fire3", InputEvent::pointerDown({1, 1}, 2), InputEvent::pointerUp({1, 1}, 2)},
        {"Submit", InputEvent::keyDown(Key::Return), InputEvent::keyUp(Key::Return)},
        {"Submit", InputEvent::keyDown(Key::KeypadEnter), InputEvent::keyUp(Key::KeypadEnter)},
        {"Cancel", InputEvent::keyDown(Key::Escape), InputEvent::keyUp(Key::Escape)},
        {"Back", InputEvent::keyDown(Key::Back), InputEvent::keyUp(Key::Back)},
        {"Jump", InputEvent::keyDown(Key::Space), InputEvent::keyUp(Key::Space)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Engine engine;
        auto& watcher = GameObject::create("watcher").addComponent<ButtonWatcher>();
        watcher.button = c.button;
        auto& input = engine.system<InputSystem>();
        input.queue(c.down);
        engine.tick(kFrame);
        engine.tick(kFrame);
        input.queue(c.up);
        engine.tick(kFrame);
        // The press is followed by two ticks and the release by one, which makes three entries.
        // The same three are expected whether a key, a finger or a mouse button is behind the
        // name.
        EXPECT_THAT(watcher.frames, ElementsAre("DH", "H", "U"));
    }
}

TEST(InputTest, SecondFingerIsNoRightClickButCountsAsTouch) {
    Engine engine;
    auto& input = engine.system<InputSystem>();
    input.queue(InputEvent::pointerDown({100, 100}, 0, true));
    // Index 1 is also that of the mouse button behind Fire2, so only the touch flag keeps this
    // finger from pressing it.
    input.queue(InputEvent::pointerDown({300, 300}, 1, true));
    engine.tick(kFrame);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::button("Fire1"));
    EXPECT_FALSE(Input::button("Fire2"));
    // The primary position follows the first finger only.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 100));
    // Only the first finger lifts. The second is still down, so the count falls to 1 and not to 0.
    input.queue(InputEvent::pointerUp({100, 100}, 0, true));
    engine.tick(kFrame);
    EXPECT_EQ(Input::touchCount(), 1);
    // A mouse is no touch.
    input.queue(InputEvent::pointerUp({300, 300}, 1, true));
    // A simulated press counts as the mouse. In the same frame the last finger lifts, so the touch
    // count is 0 while Fire1 is down.
    Input::simulatePointerDown({50, 50});
    engine.tick(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::button("Fire1"));
}

TEST(InputTest, BackKeyDownHeldUp) {
    Engine engine;
    Input::simulateKeyDown(Key::Back);
    engine.tick(kFrame);
    EXPECT_TRUE(Input::keyDown(Key::Back));
    EXPECT_TRUE(Input::key(Key::Escape));  // the same key on a desktop
    // Key repeat is no second press.
    Input::simulateKeyDown(Key::Back);
    engine.tick(kFrame);
    EXPECT_FALSE(Input::keyDown(Key::Back));
    EXPECT_TRUE(Input::key(Key::Back));
    Input::simulateKeyUp(Key::Back);
    engine.tick(kFrame);
    EXPECT_TRUE(Input::keyUp(Key::Back));
    EXPECT_FALSE(Input::key(Key::Back));
    // A release lasts one frame: a tick without events is enough to clear it.
    engine.tick(kFrame);
    EXPECT_FALSE(Input::keyUp(Key::Back));
}

TEST(InputTest, UnknownButtonLogsOnceNamingItAndTheKnownOnesAndReadsFalse) {
    Engine engine;
    // Made after the engine, so that lines logged while the engine starts stay out of the exact
    // count below.
    LogCapture log;
    Input::simulatePointerDown({1, 1});
    engine.tick(kFrame);
    // Names are matched by case. The pointer is down at this moment, so "Fire1" would read true
    // here.
    EXPECT_FALSE(Input::buttonDown("fire1"));
    EXPECT_FALSE(Input::button("fire1"));
    engine.tick(kFrame);
    EXPECT_FALSE(Input::buttonUp("fire1"));
    EXPECT_FALSE(Input::button("Horizontal"));
    auto lines = log.lines();
    // Four reads in two frames give two lines, as each unknown name is reported once, whichever
    // call asks for it and however often.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_THAT(lines[0].text, HasSubstr("\"fire1\""));
    EXPECT_THAT(lines[0].text, HasSubstr("Fire1, Fire2, Fire3, Submit, Cancel, Jump"));
    EXPECT_THAT(lines[1].text, HasSubstr("\"Horizontal\""));
}

TEST(InputTest, BadEventsAreDroppedWithAnError) {
    Engine engine;
    LogCapture log;
    auto& input = engine.system<InputSystem>();
    // Pointer indices start at zero, so kMaxPointers is the first one out of range.
    input.queue(InputEvent::pointerDown({1, 1}, InputEvent::kMaxPointers));
    input.queue(InputEvent::keyDown(Key::None));
    engine.tick(kFrame);
    EXPECT_EQ(log.lines().size(), 2u);
    // The press with the bad index must not end up on another pointer either.
    EXPECT_FALSE(Input::button("Fire1"));
}
