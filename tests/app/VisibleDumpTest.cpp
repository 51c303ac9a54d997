// The dump's layout: which controls and texts a player has on the screen, in the order they draw, and
// where, on small UI scenes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/VisibleDump.h"
#include "platform/input/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"

using ::testing::ElementsAreArray;
using namespace ui_scene;

namespace {

// Builds small UI scenes and checks the JSON that VisibleDump::layout() gives for them: what is
// listed and in what order, then the figures of two elements. The first test starts a fresh engine
// for each case, builds one standard panel, lets the case alter it through Scene and ticks once
// before taking the layout; listed() then cuts each element down to its kind and path. A rect in
// the dump is left, bottom, width and height in screen pixels.
struct Scene {
    Canvas* canvas;
    GameObject* panel;
    Button* play;
    std::vector<std::string> clicks;
};

// raycastTarget is off so that a text is something to read, not to press: a label lies over its
// whole button and would otherwise be in the finger's way.
Text& makeText(const std::string& name, GameObject& parent, Rect r, const std::string& value) {
    auto& t = makeRect(name, parent, r).addComponent<Text>();
    t.text = value;
    t.fontSize = 60;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

// "kind path" for each element, in the dump's order.
std::vector<std::string> listed(const JsonValue& layout) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < layout["elements"].size(); ++i) {
        const JsonValue& e = layout["elements"][i];
        out.push_back(e["kind"].stringValue() + " " + e["path"].stringValue());
    }
    return out;
}

}  // namespace

// Being listed turns on presses as well as looks: a button goes when it cannot be pressed, while a
// text stays as long as it shows and nothing that takes presses lies over it.
TEST(VisibleDumpTest, TheLayoutListsWhatAFingerCanPressAndWhatCanBeReadInDrawOrder) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::vector<std::string> elements;
    };
    const Case cases[] = {
        {"a button, its label and a title",
         [](Scene&) {},
         {"button Panel/Play", "text Panel/Play/Label", "text Panel/Title"}},
        {"an empty or switched-off text is not read",
         [](Scene& s) {
             makeText("Empty", *s.panel, {0, 0, 100, 100}, "");
             // This one has words but is switched off; the one above is on but has none. Neither
             // may appear.
             makeText("Off", *s.panel, {0, 0, 100, 100}, "OFF").setEnabled(false);
         },
         {"button Panel/Play", "text Panel/Play/Label", "text Panel/Title"}},
        {"a button that cannot be pressed keeps only its label",
         [](Scene& s) { s.play->interactable = false; },
         {"text Panel/Play/Label", "text Panel/Title"}},
        {"a group faded out hides the button and its label",
         [](Scene& s) { s.play->gameObject().addComponent<CanvasGroup>().alpha = 0.0f; },
         {"text Panel/Title"}},
        {"a group that lets presses through leaves the label to read",
         [](Scene& s) { s.play->gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; },
         {"text Panel/Play/Label", "text Panel/Title"}},
        {"a shade over the whole screen leaves only what is drawn over it",
         [](Scene& s) {
             GameObject& shade = makeRect("Dialog", s.canvas->gameObject(), {0, 0, 1080, 1920});
             // Half clear, yet it hides the whole panel beneath: the picture takes presses, which
             // the backdrop in the next case is told not to do.
             shade.addComponent<Image>().color = {0, 0, 0, 0.5f};
             // A child of the shade draws after it, so Ok stays in reach.
             makeButton("Ok", shade, {340, 800, 400, 150}, s.clicks);
         },
         {"button Dialog/Ok"}},
        {"a full-screen picture that takes no presses hides nothing",
         [](Scene& s) {
             makeRect("Backdrop", s.canvas->gameObject(), {0, 0, 1080, 1920})
                 .addComponent<Image>()
                 .raycastTarget = false;
         },
         {"button Panel/Play", "text Panel/Play/Label", "text Panel/Title"}},
        {"a canvas sorted higher draws later, though made first",
         [](Scene& s) {
             // 10 against 5: the slider's canvas draws first, so Volume heads the list although
             // the panel's canvas was made before it.
             s.canvas->sortingOrder = 10;
             auto& slider = makeRect("Volume", makeCanvas("Low", 5).gameObject(), {100, 100, 600, 80});
             // makeRect gives a bare rectangle; the picture is what a finger can hit.
             slider.addComponent<Image>();
             slider.addComponent<Slider>();
         },
         {"slider Volume", "button Panel/Play", "text Panel/Play/Label", "text Panel/Title"}},
        {"the fader's curtain takes every press while it works",
         [](Scene&) { ScreenFader::instance().fadeIn(1.0f); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene s;
        s.canvas = &makeCanvas();
        // Panel has no picture of its own, so it takes no presses and is not listed; it shows up
        // just as the first part of the paths.
        s.panel = &makeRect("Panel", s.canvas->gameObject(), {0, 0, 1080, 1920});
        s.play = &makeButton("Play", *s.panel, {340, 600, 400, 150}, s.clicks);
        makeText("Label", s.play->gameObject(), {0, 0, 400, 150}, "PLAY");
        makeText("Title", *s.panel, {40, 1500, 1000, 200}, "WAYMARK");
        c.change(s);
        engine.tick(kFrame);
        EXPECT_THAT(listed(VisibleDump::layout()), ElementsAreArray(c.elements));
    }
}

TEST(VisibleDumpTest, RectanglesAreScreenPixelsAtTheScreenSizeAndATextShowsWhereItsLettersGo) {
    Engine engine;
    // Half of the 1080 by 1920 reference on both sides, so one canvas unit is half a pixel.
    Screen::setSize(540, 960);
    Canvas& canvas = makeCanvas();
    std::vector<std::string> clicks;
    makeButton("Play", canvas.gameObject(), {340, 600, 400, 150}, clicks);
    // Words that cannot share a line of a 200-unit rectangle, even shrunk as far as a text shrinks: the
    // block runs past its top and bottom.
    Text& wrapped = makeText("Wrapped", canvas.gameObject(), {100, 1000, 200, 60}, "ONE LONG LINE OF WORDS");
    // Centred vertically, an overlong block spills out both above and below, which the checks on
    // the two edges rely on.
    wrapped.alignment = TextAnchor::MiddleCenter;
    engine.tick(kFrame);
    const JsonValue layout = VisibleDump::layout();
    EXPECT_EQ(layout["screen"][0].intValue(), 540);
    EXPECT_EQ(layout["screen"][1].intValue(), 960);
    ASSERT_EQ(layout["elements"].size(), 2u);
    const JsonValue& button = layout["elements"][0];
    EXPECT_EQ(button["order"].intValue(), 0);
    EXPECT_EQ(button["canvas"].stringValue(), "Canvas");
    // The button sits straight on the canvas, so it is named as its own panel.
    EXPECT_EQ(button["panel"].stringValue(), "Play");
    const float expected[] = {170, 300, 200, 75};  // the reference screen's rectangle, halved
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(float(button["rect"][i].numberValue()), expected[i]);
    const JsonValue& text = layout["elements"][1];
    EXPECT_EQ(text["text"].stringValue(), "ONE LONG LINE OF WORDS");
    const float rectBottom = float(text["rect"][1].numberValue()),
                rectHeight = float(text["rect"][3].numberValue());
    const float drawnBottom = float(text["drawn"][1].numberValue()),
                drawnHeight = float(text["drawn"][3].numberValue());
    // 60 units at half scale: the rect stays as laid out, however far the letters run past it.
    EXPECT_FLOAT_EQ(rectHeight, 30.0f);
    EXPECT_GT(drawnHeight, 1.5f * rectHeight) << "several lines";
    // Heights count upwards from the bottom, so lower on the screen is a smaller number.
    EXPECT_LT(drawnBottom, rectBottom);
    EXPECT_GT(drawnBottom + drawnHeight, rectBottom + rectHeight);
    // Across, wrapping keeps the letters inside the rectangle; the overflow is in height.
    EXPECT_LE(float(text["drawn"][2].numberValue()), float(text["rect"][2].numberValue()));
}
