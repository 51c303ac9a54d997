/*
 * Drives simulated pointer events through a live engine and checks which control takes a press,
 * when a button clicks and what the game's own input reading sees of it. The tests create an
 * Engine first, then canvases and buttons that add their name to a list of clicks. Pointer events
 * are queued and take effect in the next tick, so the ticks between them decide whether a press, a
 * move and a release fall in one frame or in several. Tables of cases build a new engine and scene
 * for each row, so no press or object carries over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "UiScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ui_scene;

namespace {
// The game's view of "Fire1" in its update(): "D" went down, "H" held, "U" released, "-" nothing.
struct BoardWatcher : Component {
    // One entry for each update, so an entry's index is the number of the frame.
    std::vector<std::string> frames;
    std::vector<bool> overUi;
    void update() override {
        // The letters add up: the frame of a press gives "DH", since the button already counts as
        // held, and the frame of its release gives "U" alone.
        std::string s;
        if (Input::buttonDown("Fire1")) s += "D";
        if (Input::button("Fire1")) s += "H";
        if (Input::buttonUp("Fire1")) s += "U";
        frames.push_back(s.empty() ? "-" : s);
        // Recorded in the same update as the letters, so the two lists can be compared index by
        // index.
        overUi.push_back(Input::pointerOverUI());
    }
};
}  // namespace

TEST(UiEventSystemTest, TopmostGraphicTakesThePress) {
    // Two overlapping buttons, "low" under "high" (a later sibling); the tap lands in the overlap.
    struct Scene {
        Canvas* canvas;
        Button* low;
        Button* high;
        std::vector<std::string> clicks;
    };
    struct Case {
        const char* name;
        // Runs when both buttons exist but before the first tick and the tap.
        std::function<void(Scene&)> change;
        std::vector<std::string> clicks;
    };
    // An empty list of clicks means that the tap reached no working button, not that the case goes
    // unchecked.
    const Case cases[] = {
        {"later sibling is on top", [](Scene&) {}, {"high"}},
        {"a child draws over its parent",
         [](Scene& s) {
             // The label sits on "low" and under the pointer, but "high" is a later sibling of "low".
             makeImage("label", s.low->gameObject(), {0, 0, 300, 300});
         },
         {"high"}},
        {"a press on a button's label clicks the button",
         [](Scene& s) {
             // The text lies over the button and is hit first, but it has no control of its own,
             // so the press must go up to the button that holds it.
             auto& label = makeRect("label", s.high->gameObject(), {0, 0, 200, 200}).addComponent<Text>();
             label.text = "Play";
         },
         {"high"}},
        {"a canvas sorted higher wins though made earlier",
         [](Scene& s) {
             // Made after, sorted lower: still under.
             auto& under = makeCanvas("under", -1);
             // It fills the screen and so lies under the tap as well; its lower order alone keeps
             // it from winning.
             makeButton("under", under.gameObject(), {0, 0, 1080, 1920}, s.clicks);
             s.canvas->sortingOrder = 5;
         },
         {"high"}},
        {"a later canvas of the same order is on top",
         [](Scene& s) {
             auto& over = makeCanvas("over", 0);
             makeButton("over", over.gameObject(), {0, 0, 1080, 1920}, s.clicks);
         },
         {"over"}},
        {"inactive top button takes no part",
         [](Scene& s) { s.high->gameObject().setActive(false); },
         {"low"}},
        {"disabled top image takes no part",
         [](Scene& s) { s.high->getComponent<Image>()->setEnabled(false); },
         {"low"}},
        {"disabled top button: its image still catches the press, and nothing clicks",
         [](Scene& s) { s.high->setEnabled(false); },
         {}},
        {"no raycast target",
         [](Scene& s) { s.high->getComponent<Image>()->raycastTarget = false; },
         {"low"}},
        {"group lets raycasts through",
         [](Scene& s) { s.high->gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; },
         {"low"}},
        {"a disabled group has no say",
         [](Scene& s) {
             // Set to let raycasts through and then switched off: the setting must lose its
             // effect, so "high" blocks again.
             auto& g = s.high->gameObject().addComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             g.setEnabled(false);
         },
         {"high"}},
        {"disabled canvas takes no part", [](Scene& s) { s.canvas->setEnabled(false); }, {}},
        {"a nested canvas switched off takes what is under it out",
         [](Scene& s) {
             // As the last child of the first canvas, stretched over it, its button would win the
             // tap if this canvas were on. Switching it off must take out its own contents and
             // leave the buttons of the outer canvas working.
             auto& inner = makeCanvas("inner");
             inner.transform().setParent(&s.canvas->transform(), false);
             RectTransform::of(inner.gameObject()).stretchToParent();
             makeButton("inner", inner.gameObject(), {0, 0, 1080, 1920}, s.clicks);
             inner.setEnabled(false);
         },
         {"high"}},
        {"a group that ignores its parents' groups blocks under one that lets raycasts through",
         [](Scene& s) {
             // The outer group lets raycasts through both buttons. Only "low" has a group that
             // ignores it, so "low" gets the press although "high" lies above it.
             s.canvas->gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
             auto& own = s.low->gameObject().addComponent<CanvasGroup>();
             own.ignoreParentGroups = true;
         },
         {"low"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene s;
        s.canvas = &makeCanvas();
        s.low = &makeButton("low", s.canvas->gameObject(), {100, 100, 400, 400}, s.clicks);
        // On both axes "low" covers 100 to 500 and "high" 300 to 700, so they share 300 to 500,
        // and the tap at 350 is inside both.
        s.high = &makeButton("high", s.canvas->gameObject(), {300, 300, 400, 400}, s.clicks);
        c.change(s);
        engine.tick(kFrame);
        tap(engine, {350, 350});
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

TEST(UiEventSystemTest, ClickListenersRunInTheOrderAdded) {
    Engine engine;
    auto& canvas = makeCanvas();
    std::vector<std::string> clicks;
    // makeButton has already added the listener that records the name, so "b" comes before the two
    // added here.
    auto& b = makeButton("b", canvas.gameObject(), {0, 0, 200, 200}, clicks);
    b.onClick.addListener([&] { clicks.push_back("second"); });
    b.onClick.addListener([&] { clicks.push_back("third"); });
    tap(engine, {100, 100});
    EXPECT_THAT(clicks, ElementsAre("b", "second", "third"));
}

TEST(UiEventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    struct Step {
        bool down;  // else a move, then the release on the last step
        glm::vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;  // press at the first, move through, release at the last
        std::vector<std::string> clicks;
    };
    // Button "a" covers x 0 to 200 and "b" x 900 to 1080, both y 0 to 200. Thus (600, 600) is on
    // neither, and (1000, 100) is on "b".
    const Case cases[] = {
        {"tap", {{100, 100}, {100, 100}}, {"a"}},
        {"slide within the button", {{20, 20}, {150, 180}, {180, 20}}, {"a"}},
        {"release outside", {{100, 100}, {600, 600}}, {}},
        {"out and back in", {{100, 100}, {900, 900}, {100, 150}}, {"a"}},
        {"press outside, release on it", {{600, 600}, {100, 100}}, {}},
        {"press on one, release on another", {{100, 100}, {1000, 100}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& canvas = makeCanvas();
        std::vector<std::string> clicks;
        makeButton("a", canvas.gameObject(), {0, 0, 200, 200}, clicks);
        makeButton("b", canvas.gameObject(), {900, 0, 180, 200}, clicks);
        Input::simulatePointerDown(c.path.front());
        engine.tick(kFrame);
        // Visits only the points between the first and the last. A path of two points has none,
        // and one of three gives i = 1 alone. Writing i + 1 on the left avoids subtracting from an
        // unsigned size.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            Input::simulatePointerMove(c.path[i]);
            engine.tick(kFrame);
        }
        // No move to the last point comes first, so the position given with the release must
        // itself decide whether it is over the button.
        Input::simulatePointerUp(c.path.back());
        engine.tick(kFrame);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(UiEventSystemTest, NoClickUnlessInteractableAtRelease) {
    struct Case {
        const char* name;
        std::function<void(Button&, GameObject& panel)> beforePress;
        // Runs while the pointer is held down, so these cases show that the state at the press is
        // not enough for a click.
        std::function<void(Button&, GameObject& panel)> beforeRelease;
        std::vector<std::string> clicks;
    };
    auto nothing = [](Button&, GameObject&) {};
    const Case cases[] = {
        {"interactable", nothing, nothing, {"b"}},
        {"button not interactable", [](Button& b, GameObject&) { b.interactable = false; }, nothing, {}},
        {"group above not interactable",
         [](Button&, GameObject& panel) { panel.addComponent<CanvasGroup>().interactable = false; },
         nothing,
         {}},
        {"group ignoring a locked parent group",
         [](Button& b, GameObject& panel) {
             // This group locks everything below the panel. The button's own group leaves it out
             // of account and is interactable by default, so the click goes through.
             panel.addComponent<CanvasGroup>().interactable = false;
             b.gameObject().addComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         nothing,
         {"b"}},
        {"locked while held", nothing, [](Button& b, GameObject&) { b.interactable = false; }, {}},
        {"hidden while held", nothing, [](Button& b, GameObject&) { b.gameObject().setActive(false); }, {}},
        {"destroyed while held", nothing, [](Button& b, GameObject&) { destroy(b.gameObject()); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& canvas = makeCanvas();
        auto& panel = makeRect("panel", canvas.gameObject(), {0, 0, 1080, 1920});
        std::vector<std::string> clicks;
        auto& b = makeButton("b", panel, {0, 0, 200, 200}, clicks);
        c.beforePress(b, panel);
        Input::simulatePointerDown({100, 100});
        engine.tick(kFrame);
        // The tick that follows lets the change take hold, including a destroy, before the release
        // arrives. From here on b may refer to a destroyed button, so the test reads only the list
        // of clicks.
        c.beforeRelease(b, panel);
        engine.tick(kFrame);
        Input::simulatePointerUp({100, 100});
        engine.tick(kFrame);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(UiEventSystemTest, TintFollowsPressAndInteractable) {
    Engine engine;
    auto& canvas = makeCanvas();
    std::vector<std::string> clicks;
    auto& b = makeButton("b", canvas.gameObject(), {0, 0, 200, 200}, clicks);
    EXPECT_EQ(b.targetGraphic.get(), b.getComponent<Image>());
    EXPECT_EQ(b.currentTint(), b.normalColor);
    Input::simulatePointerDown({100, 100});
    engine.tick(kFrame);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b.currentTint(), b.pressedColor);
    // Dragged off it, the press still belongs to it but it no longer shows pressed.
    Input::simulatePointerMove({500, 500});
    engine.tick(kFrame);
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(b.currentTint(), b.normalColor);
    // The press was never released, so coming back over the button shows it as pressed again
    // without a new press.
    Input::simulatePointerMove({100, 100});
    engine.tick(kFrame);
    EXPECT_TRUE(b.isPressed());
    Input::simulatePointerUp({100, 100});
    engine.tick(kFrame);
    EXPECT_FALSE(b.isPressed());
    b.interactable = false;
    // No tick lies between the change and this check: the tint must follow the button's state when
    // asked for, not wait for a frame.
    EXPECT_EQ(b.currentTint(), b.disabledColor);
}

TEST(UiEventSystemTest, PressOnUiIsHiddenFromTheGameForItsWholeDuration) {
    Engine engine;
    auto& board = GameObject::create("board").addComponent<BoardWatcher>();
    auto& canvas = makeCanvas();
    std::vector<std::string> clicks;
    makeButton("retry", canvas.gameObject(), {0, 1700, 200, 200}, clicks);
    // A decorative image with no control blocks the board too.
    makeImage("banner", canvas.gameObject(), {400, 1700, 600, 200});

    // Four ticks a call, for press, move, release and one idle frame, so each call adds one row of
    // four to the expected lists below.
    auto press = [&](glm::vec2 down, glm::vec2 move) {
        Input::simulatePointerDown(down);
        engine.tick(kFrame);
        Input::simulatePointerMove(move);
        engine.tick(kFrame);
        Input::simulatePointerUp(move);
        engine.tick(kFrame);
        engine.tick(kFrame);
    };
    press({100, 1800}, {100, 1800});
    press({600, 1800}, {600, 1800});
    // A press that begins on the board stays the game's when it slides under the UI.
    press({500, 900}, {100, 1800});
    // One that begins on the UI stays hidden when it slides onto the board.
    press({100, 1800}, {500, 900});
    EXPECT_THAT(board.frames, ElementsAre("-", "-", "-", "-",   // on the button
                                          "-", "-", "-", "-",   // on the banner
                                          "DH", "H", "U", "-",  // from the board
                                          "-", "-", "-", "-"));
    // This follows where the pointer is, not who owns the press. The third press turns from false
    // to true as it slides onto the button, though the game still sees it held. The fourth turns
    // to false over the board, though the game sees nothing of it.
    EXPECT_THAT(board.overUi, ElementsAre(true, true, true, true, true, true, true, true, false, true, true,
                                          true, true, false, false, false));
    // Only the first press both began and ended on the button. The third ended there but began on
    // the board, and the fourth began there and ended away.
    EXPECT_THAT(clicks, ElementsAre("retry"));
}

TEST(UiEventSystemTest, TapWithinOneFrameClicksAndStaysHidden) {
    Engine engine;
    auto& board = GameObject::create("board").addComponent<BoardWatcher>();
    auto& canvas = makeCanvas();
    std::vector<std::string> clicks;
    makeButton("b", canvas.gameObject(), {0, 0, 200, 200}, clicks);
    // Three events wait for one tick and must be handled in order. If only the last state of the
    // pointer were looked at, the whole tap on the button would be lost.
    Input::simulatePointerDown({100, 100});
    Input::simulatePointerUp({100, 100});
    Input::simulatePointerDown({700, 700});
    engine.tick(kFrame);
    EXPECT_THAT(clicks, ElementsAre("b"));
    // The last press of the frame is on the board: the game sees it, and not the button's release.
    EXPECT_THAT(board.frames, ElementsAre("DH"));
}

TEST(UiEventSystemTest, AControlThatMovesWhenPressedIsNotUnderATapsReleaseEvenWithinOneFrame) {
    // It jumps away from the pointer as it is pressed, as a press that changes the UI may.
    struct Dodger : Selectable {
        std::vector<bool> releasedOver;
        bool onPointerDown(glm::vec2) override {
            // Moves the control from x 0 to 200 over to x 500 to 700, so the pointer at 100 is no
            // longer on it.
            RectTransform::of(gameObject()).anchoredPosition.x += 500.0f;
            return true;
        }
        void onPointerUp(glm::vec2, bool over) override { releasedOver.push_back(over); }
    };
    // Both timings must give the same answer, so what lies under the release has to be looked up
    // after the press was handled. A result kept from the start of the frame would still name the
    // control.
    for (bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "down and up in one frame" : "up a frame later");
        Engine engine;
        auto& canvas = makeCanvas();
        GameObject& o = makeRect("dodger", canvas.gameObject(), {0, 0, 200, 200});
        o.addComponent<Image>();
        auto& dodger = o.addComponent<Dodger>();
        engine.tick(kFrame);
        Input::simulatePointerDown({100, 100});
        if (!oneFrame) engine.tick(kFrame);
        Input::simulatePointerUp({100, 100});
        engine.tick(kFrame);
        // Exactly one release is told to the control that took the press, with the word that the
        // pointer is not over it.
        EXPECT_THAT(dodger.releasedOver, ElementsAre(false));
    }
}

TEST(UiEventSystemTest, ListenerThatDestroysItsButtonAtOnceIsSafe) {
    Engine engine;
    auto& canvas = makeCanvas();
    std::vector<std::string> clicks;
    auto& b = makeButton("b", canvas.gameObject(), {0, 0, 200, 200}, clicks);
    // A Ref turns empty when its object is destroyed, which the plain reference b cannot show.
    Ref<GameObject> obj = &b.gameObject();
    // The button goes away while its own onClick is still running, so the event must keep the
    // remaining listeners alive until the call ends. The next listener uses only the list of
    // clicks, which outlives the button.
    b.onClick.addListener([&] { destroyImmediate(b.gameObject()); });
    b.onClick.addListener([&] { clicks.push_back("after"); });
    tap(engine, {100, 100});
    EXPECT_FALSE(obj);
    EXPECT_THAT(clicks, ElementsAre("b", "after"));
    // Nothing is left at this place, so a second tap adds no entry.
    tap(engine, {100, 100});
    EXPECT_THAT(clicks, ElementsAre("b", "after"));
}

TEST(UiEventSystemTest, NoCanvasesNoUi) {
    Engine engine;
    auto& board = GameObject::create("board").addComponent<BoardWatcher>();
    auto& canvas = makeCanvas();
    makeImage("full", canvas.gameObject(), {0, 0, 1080, 1920});
    destroy(canvas.gameObject());
    // Carries out the destroy before the press. The image filled the screen and would have blocked
    // the board if it still took part.
    engine.tick(kFrame);
    Input::simulatePointerDown({100, 100});
    engine.tick(kFrame);
    EXPECT_EQ(board.frames.back(), "DH");
    EXPECT_FALSE(Input::pointerOverUI());
    // With no canvas left, the raycast gives null rather than the image that was there.
    EXPECT_EQ(engine.system<UiEventSystem>().raycast({100, 100}), nullptr);
}
