/*
 * Turns single draw items into triangles and measures those triangles, without drawing them: how
 * much they cover, where their centre and edges lie, and which item shows at a point. Each test
 * builds a geometry over the glyph and sprite atlases, adds items, then reads back its vertices
 * and indices. The font's atlas is shared by the whole suite, while each test has sprites of its
 * own. Screen y runs upwards, whereas the rows of a picture run down. The last test compares items
 * added one by one with the same items added as a list, where hidden parts may be left out.
 */
#include "platform/render/gl/UiGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/SpriteAtlas.h"

namespace {

struct Box {
    // The corners start inside out, so the first vertex sets both. A geometry without vertices
    // leaves them that way.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    glm::vec2 centre() const { return (lo + hi) * 0.5f; }
};

// Area and centre of what the triangles cover, in pixels.
struct Cover {
    float area = 0.0f;
    glm::vec2 centroid{0.0f};
};

// Sums the triangles one by one, so where two overlap the area counts twice. A total equal to the
// rectangle's own area therefore speaks for pieces that tile it.
Cover coverOf(const UiGeometry& g) {
    Cover c;
    glm::vec2 weighted(0.0f);
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
        // Half the cross product of two edges: corners 0,0 and 4,0 and 0,2 give 8 / 2 = 4. The
        // absolute value makes the winding direction irrelevant.
        float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        // A triangle's centre is the mean of its corners, weighted by area so that slivers hardly
        // move the result.
        weighted += area * (a + b + d) / 3.0f;
    }
    // With no area there is nothing to divide by, and the centre stays at the origin.
    if (c.area > 0.0f) c.centroid = weighted / c.area;
    return c;
}

Box boundsOf(const UiGeometry& g) {
    Box b;
    for (const UiVertex& v : g.vertices()) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    return b;
}

DrawUi rectItem(Rect r) {
    DrawUi d;
    d.kind = DrawUi::Kind::Rect;
    d.rect = r;
    return d;
}

DrawUi textItem(std::string_view text, Rect r, float px, TextAnchor anchor = TextAnchor::UpperLeft) {
    DrawUi d;
    d.kind = DrawUi::Kind::Text;
    d.rect = r;
    d.text = text;
    d.fontPixels = px;
    d.alignment = anchor;
    return d;
}

}  // namespace

class UiGeometryTest : public ::testing::Test {
protected:
    // Loading the font once serves all tests. Glyphs made by one test stay for the next, so no
    // test here may count on a letter being new.
    static void SetUpTestSuite() {
        glyphs_ = std::make_unique<GlyphAtlas>();
        ASSERT_TRUE(glyphs_->load(GlyphAtlas::defaultFontPath()));
    }
    static void TearDownTestSuite() { glyphs_.reset(); }

    // Built afresh with each test, since googletest makes a new fixture object every time; images
    // registered through SpriteAtlas::add outlive it.
    SpriteAtlas sprites_;
    static std::unique_ptr<GlyphAtlas> glyphs_;
};

std::unique_ptr<GlyphAtlas> UiGeometryTest::glyphs_;

// One fill and the part of the rectangle it should leave. The origin is read by method: 0 is the
// left side for a horizontal fill, the bottom for a vertical one or a full pie, and the
// bottom-left corner for a quarter pie.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float share;        // of the rectangle covered
    glm::vec2 towards;  // which way from the rectangle's centre the covered part lies (0: no matter)
};

// Radial fills go by angle: these amounts end on a corner or a diagonal, where the share is exact.
const FillCase kFills[] = {
    {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-1, 0}},
    {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {1, 0}},
    {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0, 1}},
    {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.6f, 0.6f, {0, -1}},
    {"pie from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, {-1, -1}},
    {"pie from the bottom, counter-clockwise", Image::FillMethod::Radial360, 0, false, 0.25f, 0.25f, {1, -1}},
    {"pie from the top, clockwise", Image::FillMethod::Radial360, 2, true, 0.25f, 0.25f, {1, 1}},
    {"pie, an eighth", Image::FillMethod::Radial360, 1, true, 0.125f, 0.125f, {1, -1}},
    {"pie, seven eighths", Image::FillMethod::Radial360, 3, false, 0.875f, 0.875f, {0, 0}},
    {"quarter pie from bottom-left, clockwise", Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, {-1, 1}},
    {"quarter pie from bottom-left, counter-clockwise",
     Image::FillMethod::Radial90,
     0,
     false,
     0.5f,
     0.5f,
     {1, -1}},
    {"quarter pie from top-right", Image::FillMethod::Radial90, 2, true, 0.5f, 0.5f, {1, -1}},
    {"half pie from the bottom, clockwise", Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, {-1, 0}},
    {"half pie from the left, counter-clockwise",
     Image::FillMethod::Radial180,
     1,
     false,
     0.5f,
     0.5f,
     {0, -1}},
};

TEST_F(UiGeometryTest, FilledImagesCoverTheirShareFromTheirOrigin) {
    const Rect r{100, 200, 300, 300};
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.name);
        // A new geometry for each case, as areas would otherwise add up over the table.
        UiGeometry g(*glyphs_, sprites_);
        DrawUi d = rectItem(r);
        d.imageType = Image::Type::Filled;
        d.fillMethod = c.method;
        d.fillOrigin = c.origin;
        d.fillClockwise = c.clockwise;
        d.fillAmount = c.amount;
        g.add(d);
        Cover cover = coverOf(g);
        // The rectangle covers 90000 square pixels, so the tolerance is 90 of them.
        EXPECT_NEAR(cover.area / (r.width * r.height), c.share, 1e-3f);
        // Only the sign counts. Filling 0.3 from the left covers x 100 to 190, whose centre 145
        // lies 105 left of the rectangle's 250. An axis marked 0 is not checked.
        glm::vec2 off = cover.centroid - r.center();
        for (int k = 0; k < 2; ++k) {
            if (c.towards[k] > 0) {
                EXPECT_GT(off[k], 1.0f) << "axis " << k;
            } else if (c.towards[k] < 0) {
                EXPECT_LT(off[k], -1.0f) << "axis " << k;
            }
        }
        Box b = boundsOf(g);
        EXPECT_GE(b.lo.x, r.xMin() - 1e-3f);
        EXPECT_GE(b.lo.y, r.yMin() - 1e-3f);
        EXPECT_LE(b.hi.x, r.xMax() + 1e-3f);
        EXPECT_LE(b.hi.y, r.yMax() + 1e-3f);
    }
}

TEST_F(UiGeometryTest, APictureMapsItsTopLeftToTheRectanglesTopLeft) {
    UiGeometry g(*glyphs_, sprites_);
    DrawUi d = rectItem({10, 20, 64, 64});
    d.sprite = "coin";
    g.add(d);
    const SpriteAtlas::Sprite& s = sprites_.find("coin");
    ASSERT_EQ(g.vertices().size(), 4u);
    // The rectangle spans x 10 to 74 and y 20 to 84, so 40 and 50 merely tell left corners from
    // right and bottom from top.
    for (const UiVertex& v : g.vertices()) {
        EXPECT_EQ(v.mode.x, UiGeometry::kSprite);
        // Up on the screen is up in the picture, whose rows run from the top.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x < 40 ? s.uvMin.x : s.uvMax.x);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y > 50 ? s.uvMin.y : s.uvMax.y);
    }
}

TEST_F(UiGeometryTest, RoundedSpritesKeepTheirCornersWhenStretched) {
    // A picture with rounded corners: a quarter of each side is kept unstretched.
    SpriteAtlas::add("test-rounded-card", {[](std::uint8_t*, std::size_t) {}, 0.25f});
    // The painter above writes nothing, because only the border matters here. It has to be
    // registered before an item names it.
    UiGeometry g(*glyphs_, sprites_);
    DrawUi d = rectItem({0, 0, 400, 100});
    d.sprite = "test-rounded-card";
    g.add(d);
    ASSERT_EQ(g.vertices().size(), 36u) << "nine pieces";
    // The bottom-left piece is a square a quarter of the short side.
    EXPECT_EQ(g.vertices()[1].position, glm::vec2(25, 0));
    // A quarter of the short side, 100, is 25. Each piece has four vertices of its own, its second
    // at the bottom right and its third at the top left.
    EXPECT_EQ(g.vertices()[2].position, glm::vec2(0, 25));
    // The nine pieces fill 400 by 100 with neither gap nor overlap.
    EXPECT_NEAR(coverOf(g).area, 400.0f * 100.0f, 1e-2f);

    UiGeometry square(*glyphs_, sprites_);
    d.rect = {0, 0, 100, 100};
    square.add(d);
    EXPECT_EQ(square.vertices().size(), 4u) << "a square shows the picture as it is";

    UiGeometry kept(*glyphs_, sprites_);
    d.rect = {0, 0, 400, 100};
    d.sprite = "retry";
    // Nothing is registered under this name, so the default square cell is shown. The largest
    // square in 400 by 100 has a side of 100 and is centred, from 150 to 250.
    d.preserveAspect = true;
    kept.add(d);
    Box b = boundsOf(kept);
    EXPECT_EQ(b.lo, glm::vec2(150, 0));
    EXPECT_EQ(b.hi, glm::vec2(250, 100));
}

TEST_F(UiGeometryTest, TextIsPlacedByItsAlignment) {
    const Rect r{100, 100, 600, 200};
    const float px = 40.0f;
    UiGeometry centred(*glyphs_, sprites_);
    centred.add(textItem("Level 12", r, px, TextAnchor::MiddleCenter));
    Box c = boundsOf(centred);
    EXPECT_NEAR(c.centre().x, r.center().x, px * 0.1f);
    // Looser than across: the line is centred by its full height, while these words have no letter
    // hanging below it, so their quads need not be centred.
    EXPECT_NEAR(c.centre().y, r.center().y, px * 0.35f);

    UiGeometry left(*glyphs_, sprites_);
    left.add(textItem("Level 12", r, px, TextAnchor::UpperLeft));
    Box l = boundsOf(left);
    // Glyph quads are larger than the letters by the atlas padding, scaled here from the atlas's
    // base size to the drawn size. The quads thus stick out of the rectangle by this much where
    // the text itself is flush with its edge.
    const float pad = GlyphAtlas::kPadding * px / GlyphAtlas::kBasePixels;
    EXPECT_NEAR(l.lo.x, r.xMin() - pad, px * 0.15f);
    EXPECT_LE(l.hi.y, r.yMax() + pad + 1.0f);
    EXPECT_GT(l.hi.y, r.yMax() - px * 0.5f);

    UiGeometry right(*glyphs_, sprites_);
    right.add(textItem("Level 12", r, px, TextAnchor::LowerRight));
    Box rb = boundsOf(right);
    EXPECT_NEAR(rb.hi.x, r.xMax() + pad, px * 0.15f);
    EXPECT_LT(rb.lo.y, r.yMin() + px * 0.5f);
    EXPECT_NEAR(rb.hi.x - rb.lo.x, l.hi.x - l.lo.x, 1e-3f) << "the same words, the same width";
}

TEST_F(UiGeometryTest, LongTextWrapsAtSpacesInsideItsRectangle) {
    UiGeometry g(*glyphs_, sprites_);
    const float px = 30.0f;
    glm::vec2 oneLine = g.measure("Watch a video to earn five times the coins", px, false);
    // The last argument is the widest a line may be; left out, only line breaks in the text end a
    // line. At 0.4 of the full width at least 1 / 0.4 = 2.5 lines are needed, hence three or more.
    glm::vec2 wrapped = g.measure("Watch a video to earn five times the coins", px, false, oneLine.x * 0.4f);
    EXPECT_NEAR(oneLine.y, glyphs_->lineHeight() * px / GlyphAtlas::kBasePixels, 1e-3f);
    EXPECT_GE(wrapped.y, 3.0f * oneLine.y - 1e-3f);
    EXPECT_LE(wrapped.x, oneLine.x * 0.4f);
    // A word longer than the line is cut rather than left out.
    glm::vec2 cut = g.measure("Supercalifragilistic", px, false, px * 2.0f);
    // Twenty letters at 30 pixels in a width of 60 have no space to break at, and they still need
    // more than two lines.
    EXPECT_GT(cut.y, oneLine.y * 2.0f);
    // Line breaks in the text are kept.
    EXPECT_NEAR(g.measure("one\ntwo", px, false).y, 2.0f * oneLine.y, 1e-3f);
}

TEST_F(UiGeometryTest, RichTextTagsColourLettersAndAreNotDrawn) {
    UiGeometry g(*glyphs_, sprites_);
    DrawUi d = textItem("a<color=#ff0000>b</color>c<b>d</b>", {0, 0, 500, 100}, 30.0f);
    d.color = {0, 0, 1, 1};
    g.add(d);
    ASSERT_EQ(g.vertices().size(), 16u) << "four letters";
    // Each letter takes four vertices, so a, b, c and d start at 0, 4, 8 and 12. The closing tag
    // brings back the item's own colour for c.
    EXPECT_EQ(g.vertices()[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(g.vertices()[4].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g.vertices()[8].color, glm::vec4(0, 0, 1, 1));

    UiGeometry plain(*glyphs_, sprites_);
    d.richText = false;
    plain.add(d);
    EXPECT_EQ(plain.vertices().size(), 4u * 34u) << "without rich text the tags are letters";

    UiGeometry unknown(*glyphs_, sprites_);
    d.richText = true;
    d.text = "<wave>hi";
    unknown.add(d);
    EXPECT_EQ(unknown.vertices().size(), 4u * 8u) << "a tag we do not know is shown as written";

    UiGeometry accents(*glyphs_, sprites_);
    d.text = "Niveau réussi";  // 'é' is two bytes, one letter
    accents.add(d);
    // Thirteen letters, of which the space adds no quad, make twelve.
    EXPECT_EQ(accents.vertices().size(), 4u * 12u);
}

TEST_F(UiGeometryTest, AnOutlineGoesWithOutlinedTextOnly) {
    DrawUi d = textItem("12", {0, 0, 200, 100}, 32.0f);
    // A colour alone does not switch the outline on: until the flag is set, the thickness in
    // mode.y stays 0.
    d.outlineColor = {0, 0, 0, 0.5f};
    UiGeometry none(*glyphs_, sprites_);
    none.add(d);
    for (const UiVertex& v : none.vertices()) EXPECT_EQ(v.mode.y, 0.0f);

    d.outline = true;
    d.outlinePixels = {1, -1};
    UiGeometry thin(*glyphs_, sprites_);
    thin.add(d);
    d.outlinePixels = {4, -4};
    UiGeometry thick(*glyphs_, sprites_);
    thick.add(d);
    ASSERT_FALSE(thin.vertices().empty());
    const UiVertex& a = thin.vertices()[0];
    const UiVertex& b = thick.vertices()[0];
    EXPECT_EQ(a.mode.x, UiGeometry::kGlyph);
    EXPECT_EQ(a.outline, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_GT(a.mode.y, 0.0f) << "even a one-pixel outline is drawn thick enough to read";
    EXPECT_GT(b.mode.y, a.mode.y);
    EXPECT_LT(b.mode.y, 0.5f) << "the outline stays inside the distance the atlas holds";
}

// The fit tries the text's own size times the scale, shrinks it towards 0.6 of the unscaled size,
// and wraps where one line would still be too wide. Only a word that is too wide even at that
// floor takes it lower.
TEST_F(UiGeometryTest, TextIsFittedToItsBoxByShrinkingThenWrapping) {
    UiGeometry g(*glyphs_, sprites_);
    const float px = 40.0f;
    const std::string_view words = "DRAW EVERY CAR HOME";
    const glm::vec2 line = g.measure(words, px, false);
    const float lineHeight = glyphs_->lineHeight() * px / GlyphAtlas::kBasePixels;
    struct Case {
        const char* name;
        float width, height;  // the box, in shares of the text's own line
        float scale;
        float lo, hi;    // the size it gets, in shares of its own
        bool fitsInBox;  // the drawn block lies inside the box
        // How many lines the block should have; 0 leaves the count unchecked.
        int lines;
    };
    // At a width of 0.55 even the floor leaves a line of 0.6, so the text must wrap, and 2.1 lines
    // of height give it room for two. At 0.3 wide and one line tall no size from the floor up
    // fits, so it stops at 0.6 and may overflow.
    const Case cases[] = {
        {"room to spare: its own size", 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, true, 1},
        {"a little too wide: shrunk on one line", 0.8f, 1.0f, 1.0f, 0.79f, 0.8f, true, 1},
        {"far too wide, two lines tall: wrapped", 0.55f, 2.1f, 1.0f, 0.6f, 1.0f, true, 2},
        {"far too wide and one line tall: the floor", 0.3f, 1.0f, 1.0f, 0.6f, 0.6f, false, 0},
        {"its longest word too wide at the floor: smaller, not cut", 0.12f, 4.0f, 1.0f, 0.4f, 0.59f, true, 4},
        {"larger text that fits: the larger size", 2.0f, 2.0f, 1.5f, 1.5f, 1.5f, true, 1},
        {"larger text in its old box: back inside it", 1.05f, 1.05f, 1.3f, 1.0f, 1.05f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect box{0, 0, line.x * c.width, lineHeight * c.height};
        const float size = g.fit(words, px, false, box, c.scale);
        EXPECT_GE(size, px * c.lo - 1e-3f);
        EXPECT_LE(size, px * c.hi + 1e-3f);
        // Measured again at the size returned and wrapped at the box's width, so the check does
        // not depend on what the fit worked out for itself.
        const glm::vec2 drawn = g.measure(words, size, false, box.width);
        if (c.fitsInBox) {
            EXPECT_LE(drawn.x, box.width + 0.5f);
            EXPECT_LE(drawn.y, box.height + 0.5f);
        }
        if (c.lines > 0) {
            // Line height shrinks with the letters: two lines at 0.8 of the size stand 1.6
            // original lines tall.
            EXPECT_NEAR(drawn.y, float(c.lines) * lineHeight * size / px, 1e-2f);
        }
    }
    // A text drawn is drawn at its fitted size: a box half as wide, and the letters take half the width.
    UiGeometry narrow(*glyphs_, sprites_);
    narrow.add(textItem(words, {0, 0, line.x * 0.7f, lineHeight * 1.2f}, px));
    const Box b = boundsOf(narrow);
    // Two paddings are allowed for, one on each side, since quads reach past their letters.
    EXPECT_LE(b.hi.x - b.lo.x, line.x * 0.7f + 2.0f * GlyphAtlas::kPadding);
}

namespace {

// Which items cover a point, bottom first, each by its colour's red (an item's number here).
std::vector<int> coverAt(const UiGeometry& g, glm::vec2 p) {
    std::vector<int> items;
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        auto side = [&](glm::vec2 from, glm::vec2 to) {
            return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        // The point is inside when it lies on the same side of all three edges; both signs are
        // accepted, so winding does not matter.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
            items.push_back(int(std::lround(v[idx[i]].color.r * 10.0f)));
    }
    return items;
}

// The picture's uv at a point of the first triangle of `item` that covers it.
glm::vec2 uvAt(const UiGeometry& g, int item, glm::vec2 p) {
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (int(std::lround(v[idx[i]].color.r * 10.0f)) != item) continue;
        const UiVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        const glm::vec2 e0 = b.position - a.position, e1 = c.position - a.position, d = p - a.position;
        const float den = e0.x * e1.y - e1.x * e0.y;
        // These are the weights of b and c; a has the rest. With corners 0,0 and 4,0 and 0,4 the
        // point 1,2 gives den 16, wb 4 / 16 = 0.25 and wc 8 / 16 = 0.5, which leaves 0.25 for a.
        const float wb = (d.x * e1.y - e1.x * d.y) / den, wc = (e0.x * d.y - d.x * e0.y) / den;
        if (wb >= 0 && wc >= 0 && wb + wc <= 1) return a.uv + wb * (b.uv - a.uv) + wc * (c.uv - a.uv);
    }
    return glm::vec2(-1.0f);
}

}  // namespace

// A card over a screen: what it hides to the last bit is left out, and every pixel still shows the same
// items from the last one that hides what is below it; a card that lets anything through hides nothing.
TEST_F(UiGeometryTest, WhatAnOpaqueCardHidesIsLeftOutAndEveryPixelStaysTheSame) {
    // Opaque but for a clear frame three texels wide, and one with a clear spot in the middle too.
    auto paint = [](bool spot) {
        // The painter is kept and called later, after this function has returned, so it must hold
        // its own copy of the flag.
        return [spot](std::uint8_t* cell, std::size_t rowBytes) {
            for (int y = 3; y < SpriteAtlas::kCell - 3; ++y) {
                for (int x = 3; x < SpriteAtlas::kCell - 3; ++x) {
                    // Texels 63 to 65 on each axis, a clear patch of three by three.
                    const bool clear = spot && std::abs(x - 64) < 2 && std::abs(y - 64) < 2;
                    cell[std::size_t(y) * rowBytes + std::size_t(x) * 4 + 3] = clear ? 0 : 255;
                }
            }
        };
    };
    SpriteAtlas::add("test-solid-card", {paint(false), 0.25f});
    SpriteAtlas::add("test-spotted-card", {paint(true), 0.25f});
    struct Case {
        const char* name;
        const char* sprite;  // empty: a plain rectangle
        float alpha;
        bool hides;
    };
    const Case cases[] = {
        {"an opaque card", "test-solid-card", 1.0f, true},
        {"an opaque plain rectangle", "", 1.0f, true},
        {"a card not quite opaque", "test-solid-card", 0.99f, false},
        {"a card with a clear spot", "test-spotted-card", 1.0f, false},
    };
    constexpr int kWidth = 120, kHeight = 200, kCard = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = [](int number, Rect r, float alpha) {
            DrawUi d = rectItem(r);
            // Red carries the item's number, so 3 becomes 0.3 and coverAt rounds it back to 3.
            // Alpha is what decides whether the item can hide anything.
            d.color = {float(number) / 10.0f, 0.5f, 0.5f, alpha};
            return d;
        };
        std::vector<DrawUi> items = {
            item(0, {0, 0, kWidth, kHeight}, 0.55f),  // the shade
            item(1, {40, 80, 20, 20}, 1.0f),          // a button under the card
            item(2, {0, 10, 30, 10}, 1.0f),           // one the card covers in part
            item(kCard, {10.25f, 30, 100, 140}, c.alpha),
            item(4, {50, 100, 10, 10}, 1.0f),  // on the card
        };
        items[3].sprite = c.sprite;
        // The first geometry gets its items singly and is the full reference. The second gets the
        // whole list, so it can tell what a later card covers.
        UiGeometry each(*glyphs_, sprites_), all(*glyphs_, sprites_);
        for (const DrawUi& d : items) each.add(d);
        all.addAll(items, 0);

        if (!c.hides) {
            // Where nothing is hidden, leaving out even one triangle would change the picture, so
            // the indices must match exactly.
            EXPECT_EQ(all.indices(), each.indices());
            continue;
        }
        // The card measures 100 by 140, or 14000 square pixels. At least half of that must be gone
        // from below it, which leaves room for its clear frame, where the lower items have to
        // stay.
        EXPECT_LT(coverOf(all).area, coverOf(each).area - 0.5f * 100 * 140);
        // This point lies on the button and on the shade, and both have gone from beneath the
        // card.
        EXPECT_EQ(coverAt(all, {50.3f, 90.4f}), (std::vector<int>{kCard}));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Off the pixel's centre by less than a pixel, so that no point lies on a shared edge.
                const glm::vec2 p(float(x) + 0.5f + 1e-3f, float(y) + 0.5f + 2.7e-3f);
                const std::vector<int> before = coverAt(each, p), after = coverAt(all, p);
                if (after == before) continue;
                SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
                // Only what lies under the card goes, and only where it hides it to the last bit.
                ASSERT_FALSE(after.empty());
                ASSERT_EQ(after.front(), kCard);
                auto from = std::find(before.begin(), before.end(), kCard);
                // Before, a pixel may list 0, 3, 4; afterwards it must list 3, 4. The card and all
                // above it stay, in the same order.
                ASSERT_EQ(std::vector<int>(from, before.end()), after);
                if (*c.sprite) {
                    // Every texel the filter reads there is opaque.
                    const glm::vec2 t = uvAt(all, kCard, p) * float(sprites_.width()) - 0.5f;
                    // Taking off half a texel puts texel centres on whole numbers, so the filter
                    // reads the texel at the floor and the next one on each axis: 10.3 reads 10
                    // and 11. One clear texel among the four would let the item below show
                    // through.
                    const int tx = int(std::floor(t.x)), ty = int(std::floor(t.y));
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            ASSERT_EQ(
                                sprites_.pixels()[(std::size_t(ty + dy) * std::size_t(sprites_.width()) +
                                                   std::size_t(tx + dx)) *
                                                      4 +
                                                  3],
                                255);
                }
            }
        }
    }
}
