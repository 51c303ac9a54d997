// The --stats report by screen: which screen a frame counts for, and the figures each screen gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/ScreenStats.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"

using namespace ui_scene;

namespace {

// Asks ScreenStats two things: which screen a frame belongs to, on small UI scenes in a running
// engine, and what the summary says of frame times added by hand. For the first, the scene's
// builder fills a Scene, hands it to the case's change and lets it go, so its pointers serve just
// that call; after two ticks screenOnTop() reads the engine. The second needs no engine.
struct Scene {
    Canvas* canvas;
    GameObject* play;    // the play screen's controls: not a panel
    GameObject* result;  // a full-screen panel, hidden
    GameObject* dialog;  // another, made later, hidden
};

// A zero rect with its anchors at opposite corners stretches over the whole parent. The panel
// starts inactive, so a case has to switch it on before it counts.
GameObject& panel(const std::string& name, GameObject& parent) {
    GameObject& o = makeRect(name, parent, {0, 0, 0, 0});
    auto& rt = RectTransform::of(o);
    rt.anchorMin = glm::vec2(0.0f);
    rt.anchorMax = glm::vec2(1.0f);
    o.addComponent<Image>().color = {0, 0, 0, 0.55f};
    o.setActive(false);
    return o;
}

}  // namespace

TEST(ScreenStatsTest, AFrameCountsForTheTopmostPanelThatShowsAnything) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        const char* screen;
    };
    const Case cases[] = {
        {"no panel: the scene", [](Scene&) {}, "Play"},
        {"a panel shown", [](Scene& s) { s.result->setActive(true); }, "Result"},
        {"the later of two panels on one canvas draws on top",
         [](Scene& s) {
             s.result->setActive(true);
             s.dialog->setActive(true);
         },
         "Dialog"},
        {"a panel faded out by its group shows nothing",
         [](Scene& s) {
             s.result->setActive(true);
             s.dialog->setActive(true);
             s.dialog->addComponent<CanvasGroup>().alpha = 0.0f;
         },
         "Result"},
        {"a panel whose picture is clear shows nothing",
         [](Scene& s) {
             s.result->setActive(true);
             s.result->getComponent<Image>()->color.a = 0.0f;
         },
         "Play"},
        {"a panel on a canvas sorted higher wins, though made first",
         [](Scene& s) {
             s.dialog->setActive(true);
             s.result->setActive(true);
             // Result and Dialog are both shown but lie on the canvas at -1, below the one at 5.
             s.canvas->sortingOrder = -1;
             GameObject& top = makeCanvas("Above", 5).gameObject();
             panel("Settings", top).setActive(true);
         },
         "Settings"},
        {"the fader's curtain, while it covers, is named by its canvas",
         [](Scene& s) {
             s.result->setActive(true);
             // The fade must outlast the two ticks, or the curtain would no longer cover when the
             // screen is asked for.
             ScreenFader::instance().fadeIn(0.1f);
         },
         "ScreenFader"},
        {"a clear curtain is not a screen",
         [](Scene& s) {
             s.result->setActive(true);
             ScreenFader::instance();
         },
         "Result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.scenes().addScene("Play", [&engine, &c] {
            Scene s;
            s.canvas = &makeCanvas();
            s.play = &makeImage("Retry", s.canvas->gameObject(), {0, 0, 100, 100}).gameObject();
            s.result = &panel("Result", s.canvas->gameObject());
            // Made after Result under the same canvas, so Dialog draws over it.
            s.dialog = &panel("Dialog", s.canvas->gameObject());
            c.change(s);
            (void)engine;
        });
        engine.scenes().loadScene("Play");
        engine.tick(kFrame);
        engine.tick(kFrame);
        EXPECT_EQ(ScreenStats::screenOnTop(engine), c.screen);
    }
}

// The factor 37 in the loop shares no divisor with 100, so its values are 1 to 100 with none
// repeated: i = 0 gives 50, i = 1 gives 87, i = 2 gives 24.
TEST(ScreenStatsTest, EachScreenGetsItsPercentilesSlowestAndFirstFrameInTheOrderFirstSeen) {
    ScreenStats stats;
    // 100 frames of play, 1 ms to 100 ms in a shuffled order, the first of them 50 ms.
    for (int i = 0; i < 100; ++i) stats.add("Play", double((i * 37 + 49) % 100 + 1) / 1000.0);
    stats.add("Result", 0.020);
    stats.add("Result", 0.004);
    // A late, quick frame: it adds to Play's count but must not change its first frame or its
    // place before Result. Sorted, Play now holds 0.5, 1, 2 and so on to 100 ms, so the 51st of
    // 101 is 50 ms and the 100th is 99 ms.
    stats.add("Play", 0.0005);
    EXPECT_THAT(
        stats.summary(),
        ::testing::ElementsAre(
            "waymark: screen Play: 101 frames, p50 50.0 ms, p99 99.0 ms, slowest 100.0 ms, first 50.0 ms",
            "waymark: screen Result: 2 frames, p50 4.0 ms, p99 20.0 ms, slowest 20.0 ms, first 20.0 ms"));
}
