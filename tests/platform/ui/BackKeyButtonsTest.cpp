// The back key pressing a screen's Back: the first of its buttons a finger could press now, nothing
// while the screen fader works, and nothing on a key that is only held.

#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/ScreenFader.h"

using ui_scene::kFrame;

namespace {

// The scene's builder captures this and fills in the pointers, so a Screen must stay where it was
// made. The objects belong to the scene; the pointers only look at them.
struct Screen {
    Engine engine;
    std::vector<std::string> clicks;
    Button* close = nullptr;  // on a panel over the screen
    Button* back = nullptr;
    BackKeyButtons* keys = nullptr;

    Screen() {
        engine.scenes().addScene("Screen", [this] {
            Canvas& canvas = ui_scene::makeCanvas();
            GameObject& panel = ui_scene::makeRect("Panel", canvas.gameObject(), {300, 800, 480, 400});
            close = &ui_scene::makeButton("Close", panel, {0, 0, 200, 100}, clicks);
            back = &ui_scene::makeButton("Back", canvas.gameObject(), {0, 1700, 200, 100}, clicks);
            keys = &canvas.gameObject().addComponent<BackKeyButtons>();
            // The order is the priority: the panel's Close is tried before the screen's Back.
            keys->buttons = {close, back};
        });
        engine.scenes().loadScene("Screen");
        engine.tick(kFrame);
    }
    // A whole press, with a frame for the key going down and one for it coming up, so the next
    // call counts as a new press.
    void backKey() {
        Input::simulateKeyDown(Key::Back);
        engine.tick(kFrame);
        Input::simulateKeyUp(Key::Back);
        engine.tick(kFrame);
    }
};

}  // namespace

TEST(BackKeyButtonsTest, TheFirstButtonThatCanBePressedNowTakesTheKey) {
    struct Case {
        const char* name;
        bool panelOpen, closeInteractable, backInteractable;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {"the panel's close first", true, true, true, {"Close"}},
        {"a closed panel is passed over", false, true, true, {"Back"}},
        {"so is a button that cannot be pressed", true, false, true, {"Back"}},
        {"nothing to press, nothing pressed", false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        // Hides the panel, not the button: Close stays active itself and is out of reach only
        // through its parent.
        s.close->transform().parent()->gameObject().setActive(c.panelOpen);
        s.close->interactable = c.closeInteractable;
        s.back->interactable = c.backInteractable;
        s.backKey();
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

TEST(BackKeyButtonsTest, TheKeyDoesNothingWhileTheFaderWorksOrWhileItIsHeld) {
    Screen s;
    ScreenFader::instance().fadeIn(0.5f);
    s.backKey();
    EXPECT_TRUE(s.clicks.empty()) << "behind the curtain";
    ScreenFader::instance().fadeOut(0.1f);
    // Gives the fade-out time to finish before the key is tried again.
    for (int i = 0; i < 60; ++i) s.engine.tick(kFrame);
    // Spelled out because backKey() holds the key for one frame only. A single "Close" at the end
    // shows that ten held frames count once, and that the press made during the fade was not kept
    // for later.
    Input::simulateKeyDown(Key::Back);
    for (int i = 0; i < 10; ++i) s.engine.tick(kFrame);
    Input::simulateKeyUp(Key::Back);
    s.engine.tick(kFrame);
    EXPECT_EQ(s.clicks, std::vector<std::string>{"Close"}) << "one press per key press";
}

TEST(BackKeyButtonsTest, AFullScreenAdOfTheDeviceKeepsTheKeyFromTheGameAndAGameCanvasDoesNot) {
    struct Case {
        const char* name;
        int sortingOrder;
        std::vector<std::string> clicks;
    };
    // Both canvases lie over this screen with a full-size image, so the sorting order alone
    // decides who gets the key.
    const Case cases[] = {
        {"an ad over the game", Canvas::kDeviceOverlayOrder, {}},
        {"a screen of the game's own over this one", 20, {"Close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        Canvas& over = ui_scene::makeCanvas("Over", c.sortingOrder);
        ui_scene::makeImage("Cover", over.gameObject(), {0, 0, 1080, 1920});
        s.engine.tick(kFrame);
        s.backKey();
        EXPECT_EQ(s.clicks, c.clicks);
        destroyImmediate(over.gameObject());
        s.engine.tick(kFrame);
        s.backKey();
        // Reads only the last click, since the game's own canvas has already let one "Close"
        // through by now.
        EXPECT_EQ(s.clicks.back(), "Close") << "the key is the screen's again once the ad has gone";
    }
}

// Panels named topmost first: the first one shown keeps the key, pressing its close button when a finger
// could, doing nothing while it cannot, and handing the key on when the panel has none to press.
TEST(BackKeyButtonsTest, TheTopmostShownPanelKeepsTheKey) {
    struct Case {
        const char* name;
        bool panelOpen;
        bool closeShown;
        const char* closeName;  // the panel's close button as listed
        std::vector<std::string> clicks;
    };
    // The second case expects no click at all, not "Back": a shown panel holds the key even when
    // its button is hidden. An empty close name sends the key to otherwise, ahead of the screen's
    // buttons.
    const Case cases[] = {
        {"its close button", true, true, "Close", {"Close"}},
        {"its close button hidden for a while: nothing", true, false, "Close", {}},
        {"a panel Back does not close: handed on", true, true, "", {"otherwise"}},
        {"a closed panel is passed over", false, true, "Close", {"Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        // No object is called "NotThere", so each case also checks that a panel missing from the
        // scene is passed over.
        s.keys->panels = {{"NotThere", "Close"}, {"Panel", c.closeName}};
        // Close is left out here, so a "Close" click can only have come by way of the panel list.
        s.keys->buttons = {s.back};
        s.keys->otherwise = [&s] { s.clicks.push_back("otherwise"); };
        s.close->transform().parent()->gameObject().setActive(c.panelOpen);
        // Hides the button alone; the panel around it stays as the case set it.
        s.close->gameObject().setActive(c.closeShown);
        s.backKey();
        EXPECT_EQ(s.clicks, c.clicks);
    }
}
