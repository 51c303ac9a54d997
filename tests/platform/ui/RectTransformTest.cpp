/*
 * Checks how anchors, offsets, pivots and scale turn into rectangles, both in pixels (screenRect)
 * and in canvas units (rect). Menu builds one nested layout that two tests measure at different
 * screen sizes, and a third test works a single rectangle through its offsets. The origin is the
 * lower left corner with y going up. Expected numbers are written out by hand, so a change to the
 * layout in Menu means working them out again.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// Compares field by field with a small tolerance, so rounding passes and a failure names the value
// that is off.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

RectTransform& child(const char* name, GameObject& parent) {
    auto& o = GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    return RectTransform::of(o);
}

// A portrait menu: a panel with margins, a close button in its top-right corner, a centred
// popup scaled to half with a stretched inner frame, and a bar along the bottom edge.
struct Menu {
    Canvas* canvas;
    RectTransform* panel;
    RectTransform* close;
    RectTransform* popup;
    RectTransform* frame;
    RectTransform* bar;

    Menu() {
        auto& root = GameObject::create("Canvas");
        canvas = &root.addComponent<Canvas>();
        panel = &child("panel", root);
        panel->anchorMin = {0, 0};
        panel->anchorMax = {1, 1};
        // Offsets are measured from the anchors, here the parent's corners. On a 1080 x 1920
        // canvas this leaves 1080 - 80 = 1000 by 1920 - 300 = 1620, and the upper offsets are
        // negative because they point inwards.
        panel->setOffsetMin({40, 100});
        panel->setOffsetMax({-40, -200});
        close = &child("close", panel->gameObject());
        // With anchors and pivot in the same corner, the position is the gap between the two
        // corners: x = 1040 - 20 - 200 = 820, y = 1720 - 20 - 100 = 1600.
        close->anchorMin = close->anchorMax = close->pivot = {1, 1};
        close->anchoredPosition = {-20, -20};
        close->sizeDelta = {200, 100};
        popup = &child("popup", root);
        popup->sizeDelta = {300, 300};
        // Halves the popup and its child: 300 units are drawn as 150 pixels, and the frame's
        // margin of 10 as 5.
        popup->transform().setLocalScale({0.5f, 0.5f, 1.0f});
        frame = &child("frame", popup->gameObject());
        frame->stretchToParent();
        frame->setOffsetMin({10, 10});
        frame->setOffsetMax({-10, -10});
        bar = &child("bar", root);
        bar->anchorMin = {0, 0};
        // The anchors span the full width, so a width of 0 in sizeDelta means exactly as wide as
        // the parent. With the pivot at the bottom, the bar grows upwards from the edge.
        bar->anchorMax = {1, 0};
        bar->pivot = {0.5f, 0};
        bar->sizeDelta = {0, 150};
    }
};

}  // namespace

TEST(RectTransformTest, LaysOutThroughParentsAndScalesToTheScreen) {
    struct Case {
        const char* name;
        int width, height;
        float match;
        Rect panel, close, popup, frame, bar;
    };
    // A match of 0 scales by width and 1 by height. In the last case the scale is 2400 / 1920 =
    // 1.25, so the canvas is 1080 / 1.25 = 864 units wide and the panel is (864 - 80) * 1.25 = 980
    // pixels.
    const Case cases[] = {
        {"reference screen",
         1080,
         1920,
         0.0f,
         {40, 100, 1000, 1620},
         {820, 1600, 200, 100},
         {465, 885, 150, 150},
         {470, 890, 140, 140},
         {0, 0, 1080, 150}},
        {"half-size phone",
         540,
         960,
         0.0f,
         {20, 50, 500, 810},
         {410, 800, 100, 50},
         {232.5f, 442.5f, 75, 75},
         {235, 445, 70, 70},
         {0, 0, 540, 75}},
        {"taller phone, width matched",
         1080,
         2400,
         0.0f,
         {40, 100, 1000, 2100},
         {820, 2080, 200, 100},
         {465, 1125, 150, 150},
         {470, 1130, 140, 140},
         {0, 0, 1080, 150}},
        {"taller phone, height matched",
         1080,
         2400,
         1.0f,
         {50, 125, 980, 2025},
         {755, 2000, 250, 125},
         {446.25f, 1106.25f, 187.5f, 187.5f},
         {452.5f, 1112.5f, 175, 175},
         {0, 0, 1080, 187.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Screen::setSize(c.width, c.height);
        Menu menu;
        // Set after the layout is built, so screenRect() has to use the current value when asked.
        menu.canvas->matchWidthOrHeight = c.match;
        expectRect(menu.canvas->getComponent<RectTransform>()->screenRect(),
                   {0, 0, float(c.width), float(c.height)});
        expectRect(menu.panel->screenRect(), c.panel);
        expectRect(menu.close->screenRect(), c.close);
        expectRect(menu.popup->screenRect(), c.popup);
        expectRect(menu.frame->screenRect(), c.frame);
        expectRect(menu.bar->screenRect(), c.bar);
    }
}

TEST(RectTransformTest, LocalRectIsInCanvasUnitsAroundThePivot) {
    Engine engine;
    Menu menu;
    // Both sizes have the same shape, so the canvas stays 1080 x 1920 units and the local rects
    // must not change. The menu is kept while the screen is resized under it.
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        Screen::setSize(w, h);
        expectRect(menu.panel->rect(), {-500, -810, 1000, 1620});
        // The pivot is the local origin. This one is the top right corner, so the rect lies wholly
        // at negative coordinates; a centred pivot gives minus half the size instead.
        expectRect(menu.close->rect(), {-200, -100, 200, 100});
        // Its own scale does not change a rect, only how big it is drawn.
        expectRect(menu.popup->rect(), {-150, -150, 300, 300});
        expectRect(menu.frame->rect(), {-140, -140, 280, 280});
    }
}

TEST(RectTransformTest, OffsetsAndAnchoredPositionDescribeTheSameRect) {
    Engine engine;
    auto& root = GameObject::create("Canvas");
    root.addComponent<Canvas>();
    auto& rt = child("r", root);
    rt.anchorMin = {0.25f, 0.5f};
    rt.anchorMax = {0.75f, 0.5f};
    // Off-centre on both axes, so a setter that ignored the pivot would move the rectangle and be
    // noticed.
    rt.pivot = {0.2f, 0.7f};
    rt.anchoredPosition = {30, -40};
    // Added to the anchors' span, so it may be negative: 540 - 100 = 440 wide. The vertical
    // anchors coincide, so the height is simply 200.
    rt.sizeDelta = {-100, 200};
    Rect before = rt.screenRect();
    // Here lo is (50, -180) and hi is (-50, 20): 30 + 0.2 * 100 = 50 and -40 - 0.7 * 200 = -180,
    // then the size is added.
    glm::vec2 lo = rt.offsetMin(), hi = rt.offsetMax();
    // Moving the offsets away and back lands on the same rectangle.
    rt.setOffsetMin(lo + glm::vec2(17, -3));
    rt.setOffsetMax(hi + glm::vec2(-5, 9));
    // Shows that the offsets did move something, without which the way back would prove nothing.
    EXPECT_NE(rt.screenRect(), before);
    rt.setOffsetMin(lo);
    rt.setOffsetMax(hi);
    expectRect(rt.screenRect(), before);
    // The anchors span 270..810 px; the rect is 100 px narrower, its pivot 30 px right of 20% along the span.
    expectRect(before, {270 + 0.2f * 540 + 30 - 0.2f * 440, 960 - 40 - 0.7f * 200, 440, 200});
}
