/*
 * Turns UI items, given from back to front, into one indexed triangle list whose vertices carry a
 * mode telling plain, sprite and glyph quads apart. addAll notes the index range and opaque parts
 * of each item, then goes back from the topmost one to leave out what is hidden. Text is decoded
 * into chars_, broken into lines_ and then laid out glyph by glyph; measuring and fitting
 * overwrite those same lists. Looking up a sprite may paint it into the atlas, so the atlas has to
 * be uploaded after the geometry is built and before it is drawn.
 */
#include "platform/render/gl/UiGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/SpriteAtlas.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Outline thickness never falls below this share of the font size, so outlined text reads over the board.
constexpr float kMinOutlineShare = 0.08f;
// The distance field holds the outline out to a little under its padding.
constexpr float kMaxOutline = 0.45f;

// The value of a hex digit in either case, or -1 for another character, which parseColor takes as
// a malformed colour.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name, as rich-text tags write them.
bool parseColor(std::string_view s, glm::vec4& out) {
    // One pair of matching quotes is taken off first, so "red" in quotes reads like red without
    // them.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        s.remove_prefix(1);
        if (s.size() != 3 && s.size() != 6 && s.size() != 8) return false;
        int v[8] = {};
        for (std::size_t i = 0; i < s.size(); ++i) {
            v[i] = hexDigit(s[i]);
            if (v[i] < 0) return false;
        }
        // A short digit stands for itself doubled, and 17 times the digit gives that: f is 15 * 17
        // = 255, 8 is 8 * 17 = 136, the same as 88.
        if (s.size() == 3) {
            out = glm::vec4(float(v[0] * 17), float(v[1] * 17), float(v[2] * 17), 255.0f) / 255.0f;
        } else {
            out = glm::vec4(float(v[0] * 16 + v[1]), float(v[2] * 16 + v[3]), float(v[4] * 16 + v[5]),
                            s.size() == 8 ? float(v[6] * 16 + v[7]) : 255.0f) /
                  255.0f;
        }
        return true;
    }
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    static const Named kNames[] = {
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
    };
    // The table is in lower case, so lowering the input alone makes the match case-blind. The
    // lengths are compared first, which keeps std::equal within both strings.
    for (const auto& n : kNames) {
        std::string_view name(n.name);
        if (s.size() == name.size() && std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Decodes one UTF-8 sequence at text[i] and moves i past it; a broken byte reads as itself (Latin-1).
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) gets 0 here and is returned as it is, like ASCII.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text also yields its lead byte alone, so no byte past
    // the end is read.
    if (extra == 0 || i + std::size_t(extra) >= text.size()) {
        ++i;
        return c;
    }
    // The mask keeps the payload of the lead byte: five bits for one extra byte, four for two,
    // three for three. E2 82 AC starts as 2, becomes 0x82 with the second byte and 0x20AC, the
    // euro sign, with the third.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = byte(i + std::size_t(k));
        // Moves past the lead byte only, so the byte that broke the sequence is read afresh by the
        // next call.
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return cp;
}

}  // namespace

UiGeometry::UiGeometry(const GlyphAtlas& glyphs, SpriteAtlas& sprites) : glyphs_(glyphs), sprites_(sprites) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
    chars_.reserve(256);
    lines_.reserve(16);
    colorStack_.reserve(8);
    angles_.reserve(16);
}

// Empties the output but keeps its capacity, so a later frame of similar size need not allocate
// again.
void UiGeometry::clear() {
    vertices_.clear();
    indices_.clear();
}

void UiGeometry::add(const DrawUi& item) {
    // An item without area adds nothing, which leaves its span in addAll empty.
    if (item.rect.width <= 0.0f || item.rect.height <= 0.0f) return;
    if (item.kind == DrawUi::Kind::Text) {
        addText(item);
    } else {
        addImage(item);
    }
}

// Adds the items from index first on. Indices already in the list stay in front of them, and the
// hidden-part pass covers just the items of this call.
void UiGeometry::addAll(const std::vector<DrawUi>& items, std::size_t first) {
    spans_.clear();
    for (std::size_t i = first; i < items.size(); ++i) {
        Span& s = spans_.emplace_back();
        s.firstIndex = std::uint32_t(indices_.size());
        s.firstVertex = std::uint32_t(vertices_.size());
        // noteSolid writes to the span through current_. The pointer is cleared again before the
        // next emplace_back, which may move the spans; with add called on its own it stays null
        // and no opaque parts are noted.
        current_ = &s;
        add(items[i]);
        current_ = nullptr;
        s.indexEnd = std::uint32_t(indices_.size());
        s.vertexEnd = std::uint32_t(vertices_.size());
    }
    leaveOutHidden();
}

namespace {

// The pixels whose centres a rectangle holds, as a rectangle with whole-pixel edges (empty: zero size).
Rect wholePixelsIn(const Rect& r) {
    // Rounds inwards, so a pixel the rectangle covers in part is never counted as hidden: 10.3 to
    // 20.7 becomes 11 to 20.
    const float x0 = std::ceil(r.xMin()), y0 = std::ceil(r.yMin());
    const float x1 = std::floor(r.xMax()), y1 = std::floor(r.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return Rect::fromMinMax({x0, y0}, {x1, y1});
}

// Shared edges count as inside, so an item exactly as large as a hole is hidden by it.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
           inner.yMax() <= outer.yMax();
}

// Strict comparisons: rectangles that merely touch do not overlap, so cutting around a hole leaves
// no pieces of zero width.
bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// An opaque rectangle below this many pixels hides too little to be worth looking under.
constexpr float kSmallestSolid = 4096.0f;
// Holes looked at for each item: the largest cards of a screen.
constexpr std::size_t kMostHoles = 8;

}  // namespace

// The opaque parts of an image item being added: the whole of a plain one; for a bordered picture, the
// band between its top corners and the one between its side corners. With an alpha of exactly 1 the
// blend keeps nothing of what was below there.
void UiGeometry::noteSolid(const Rect& r, const glm::vec4& color, bool plain, float border, float solidEdge,
                           bool nineSliced) {
    // Small means less than 4096 square pixels, such as 64 by 64. The test is on the whole item,
    // not on the bands found in it below.
    if (!current_ || color.a < 1.0f || r.width * r.height < kSmallestSolid) return;
    Span& s = *current_;
    if (plain) {
        s.solid[0] = wholePixelsIn(r);
        s.solidCount = s.solid[0].width > 0.0f ? 1 : 0;
        return;
    }
    if (border <= 0.0f || solidEdge <= 0.0f) return;
    // A nine-sliced picture keeps its corners square at the shorter side; a square one is stretched whole.
    const float side = std::min(r.width, r.height);
    // The insets must follow the way addImage draws the picture. A 400 by 200 panel in nine pieces
    // with border 0.25 and solidEdge 0.03125 has corners of 50 and edges of 6.25 on both axes, so
    // its wide band runs from 7 to 393 across and 50 to 150 up after rounding.
    const glm::vec2 scale = nineSliced ? glm::vec2(side) : r.size();
    const glm::vec2 edge = scale * solidEdge, corner = scale * border;
    const Rect bands[2] = {
        Rect::fromMinMax({r.xMin() + edge.x, r.yMin() + corner.y}, {r.xMax() - edge.x, r.yMax() - corner.y}),
        Rect::fromMinMax({r.xMin() + corner.x, r.yMin() + edge.y}, {r.xMax() - corner.x, r.yMax() - edge.y})};
    for (const Rect& band : bands) {
        const Rect whole = wholePixelsIn(band);
        if (whole.width > 0.0f) s.solid[s.solidCount++] = whole;
    }
}

// The box around the vertices of a span, which must have at least one; leaveOutHidden passes over
// empty spans before asking.
Rect UiGeometry::bounds(const Span& s) const {
    glm::vec2 lo(vertices_[s.firstVertex].position), hi(lo);
    for (std::uint32_t v = s.firstVertex + 1; v < s.vertexEnd; ++v) {
        lo = glm::min(lo, vertices_[v].position);
        hi = glm::max(hi, vertices_[v].position);
    }
    return Rect::fromMinMax(lo, hi);
}

// Replaces a plain quad by the parts of it outside the holes, cutting the pieces left by one hole
// with the next. The pieces never overlap, since a translucent shade would be blended twice where
// they did. If the holes together cover the quad, no piece is left and the span draws nothing.
void UiGeometry::addAround(Span& s, const std::vector<Rect>& holes) {
    cut_.assign(1, bounds(s));
    for (const Rect& h : holes) {
        cutNext_.clear();
        for (const Rect& p : cut_) {
            if (!overlap(p, h)) {
                cutNext_.push_back(p);
                continue;
            }
            // Below and above the hole across the whole piece, then left and right of it beside the hole.
            const float y0 = std::max(p.yMin(), h.yMin()), y1 = std::min(p.yMax(), h.yMax());
            if (h.yMin() > p.yMin()) cutNext_.push_back(Rect::fromMinMax(p.min(), {p.xMax(), h.yMin()}));
            if (h.yMax() < p.yMax()) cutNext_.push_back(Rect::fromMinMax({p.xMin(), h.yMax()}, p.max()));
            if (h.xMin() > p.xMin()) cutNext_.push_back(Rect::fromMinMax({p.xMin(), y0}, {h.xMin(), y1}));
            if (h.xMax() < p.xMax()) cutNext_.push_back(Rect::fromMinMax({h.xMax(), y0}, {p.xMax(), y1}));
        }
        cut_.swap(cutNext_);
    }
    // A copy, because the push_back calls below may move the vertices. Its texture coordinates
    // serve for all corners, which is fine for a plain quad as it shows no picture.
    const UiVertex look = vertices_[s.firstVertex];
    s.pieces = true;
    s.firstPiece = std::uint32_t(pieceIndices_.size());
    for (const Rect& p : cut_) {
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const glm::vec2 corner :
             {p.min(), glm::vec2(p.xMax(), p.yMin()), glm::vec2(p.xMin(), p.yMax()), p.max()}) {
            UiVertex v = look;
            v.position = corner;
            vertices_.push_back(v);
        }
        // These go to a list of their own: the spans hold positions in indices_, so nothing may be
        // added there until it is rebuilt.
        pieceIndices_.insert(pieceIndices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    s.pieceEnd = std::uint32_t(pieceIndices_.size());
}

// Keeps at most kMostHoles rectangles, so the work for each item stays bounded. Leaving a hole out
// costs some drawing but never changes the picture.
void UiGeometry::keepHole(const Rect& hole) {
    if (holes_.size() < kMostHoles) {
        holes_.push_back(hole);
        return;
    }
    // The largest are kept: a screen's card, not the buttons on it.
    auto area = [](const Rect& r) { return r.width * r.height; };
    auto smallest = std::min_element(holes_.begin(), holes_.end(),
                                     [&](const Rect& a, const Rect& b) { return area(a) < area(b); });
    if (area(hole) > area(*smallest)) *smallest = hole;
}

// Goes from the topmost item down, so holes_ holds opaque parts of items drawn later than the one
// at hand. The index list is rebuilt at the end in the original order; vertices of dropped items
// stay in vertices_, where no index refers to them.
void UiGeometry::leaveOutHidden() {
    holes_.clear();
    pieceIndices_.clear();
    bool changed = false;
    for (std::size_t i = spans_.size(); i-- > 0;) {
        Span& s = spans_[i];
        if (s.indexEnd == s.firstIndex) continue;
        if (!holes_.empty()) {
            const Rect drawn = bounds(s);
            // One hole has to hold the whole item; two that cover it between them do not drop it.
            if (std::any_of(holes_.begin(), holes_.end(), [&](const Rect& h) { return inside(drawn, h); })) {
                s.drop = changed = true;
                // The opaque parts of a dropped item are not kept, as they lie within a hole
                // already there.
                continue;
            }
            // One plain quad (a shade): drawn around the holes over it.
            const bool plainQuad = s.vertexEnd - s.firstVertex == 4 && s.indexEnd - s.firstIndex == 6 &&
                                   vertices_[s.firstVertex].mode.x == kPlain;
            if (plainQuad &&
                std::any_of(holes_.begin(), holes_.end(), [&](const Rect& h) { return overlap(drawn, h); })) {
                addAround(s, holes_);
                changed = true;
            }
        }
        // Noted after the tests above, or an opaque item would count as hidden by itself.
        for (int k = 0; k < s.solidCount; ++k) keepHole(s.solid[k]);
    }
    if (!changed) return;
    // Starts with the indices that were there before the first span, which this pass must carry
    // over untouched.
    keptIndices_.assign(indices_.begin(), indices_.begin() + spans_.front().firstIndex);
    for (const Span& s : spans_) {
        if (s.drop) continue;
        if (s.pieces) {
            keptIndices_.insert(keptIndices_.end(), pieceIndices_.begin() + s.firstPiece,
                                pieceIndices_.begin() + s.pieceEnd);
        } else {
            keptIndices_.insert(keptIndices_.end(), indices_.begin() + s.firstIndex,
                                indices_.begin() + s.indexEnd);
        }
    }
    indices_.swap(keptIndices_);
}

void UiGeometry::addRect(const Rect& rect, const glm::vec4& color) {
    addQuad(rect, {0, 0}, {0, 0}, color, kPlain);
}

// Rectangles have y going up while v goes down the picture, so the bottom vertices take the v of
// uvBottomRight. Corners are pushed bottom-left, bottom-right, top-left, top-right, and the two
// triangles share the diagonal between the second and third.
void UiGeometry::addQuad(const Rect& r, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const glm::vec4& color,
                         float mode) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const glm::vec4 none(0.0f);
    vertices_.push_back({{r.xMin(), r.yMin()}, {uvTopLeft.x, uvBottomRight.y}, color, none, {mode, 0.0f}});
    vertices_.push_back(
        {{r.xMax(), r.yMin()}, {uvBottomRight.x, uvBottomRight.y}, color, none, {mode, 0.0f}});
    vertices_.push_back({{r.xMin(), r.yMax()}, {uvTopLeft.x, uvTopLeft.y}, color, none, {mode, 0.0f}});
    vertices_.push_back({{r.xMax(), r.yMax()}, {uvBottomRight.x, uvTopLeft.y}, color, none, {mode, 0.0f}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

// Draws a partly filled image first and returns, so neither its border nor its opaque parts are
// considered; a fill of 1 or more is drawn like an ordinary image.
void UiGeometry::addImage(const DrawUi& item) {
    Rect r = item.rect;
    glm::vec2 uv0(0.0f), uv1(0.0f);
    float mode = kPlain;
    float border = 0.0f;
    float solidEdge = 0.0f;
    if (!item.sprite.empty()) {
        // The values are copied out at once, since a later find may change the list this reference
        // points into.
        const SpriteAtlas::Sprite& s = sprites_.find(item.sprite);
        uv0 = s.uvMin;
        uv1 = s.uvMax;
        mode = kSprite;
        border = s.border;
        solidEdge = s.solidEdge;
        if (item.preserveAspect) {  // painted sprites are square
            float side = std::min(r.width, r.height);
            // The largest square that fits, about the same centre: 300 by 200 becomes 200 by 200
            // with 50 free on either side.
            r = {r.center().x - side * 0.5f, r.center().y - side * 0.5f, side, side};
        }
    }

    if (item.imageType == Image::Type::Filled && item.fillAmount < 1.0f) {
        const float a = std::clamp(item.fillAmount, 0.0f, 1.0f);
        if (item.fillMethod == Image::FillMethod::Horizontal ||
            item.fillMethod == Image::FillMethod::Vertical) {
            bool horizontal = item.fillMethod == Image::FillMethod::Horizontal;
            bool fromFar = item.fillOrigin == 1;  // right, or top
            // Rectangle and picture are cut by the same share, so the picture is uncovered rather
            // than squeezed. A width of 200 filled 0.25 from the right draws the last 50 pixels
            // with u from 0.75 to 1 of the sprite.
            Rect cut = r;
            glm::vec2 t0 = uv0, t1 = uv1;  // top-left and bottom-right of the picture
            if (horizontal) {
                cut.width = r.width * a;
                if (fromFar) cut.x = r.xMax() - cut.width;
                float u0 = fromFar ? 1.0f - a : 0.0f, u1 = fromFar ? 1.0f : a;
                t0.x = glm::mix(uv0.x, uv1.x, u0);
                t1.x = glm::mix(uv0.x, uv1.x, u1);
            } else {
                cut.height = r.height * a;
                if (fromFar) cut.y = r.yMax() - cut.height;
                float v0 = fromFar ? 1.0f - a : 0.0f, v1 = fromFar ? 1.0f : a;  // from the bottom
                t1.y = glm::mix(uv1.y, uv0.y, v0);
                t0.y = glm::mix(uv1.y, uv0.y, v1);
            }
            addQuad(cut, t0, t1, item.color, mode);
        } else {
            addRadialFill(r, uv0, uv1, item, mode);
        }
        return;
    }

    // A difference of less than half a pixel between the sides counts as square; the picture is
    // then stretched as one quad, which keeps its corners in shape anyway.
    const bool nineSliced = border > 0.0f && std::abs(r.width - r.height) >= 0.5f;
    noteSolid(r, item.color, mode == kPlain, border, solidEdge, nineSliced);
    if (!nineSliced) {
        addQuad(r, uv0, uv1, item.color, mode);
        return;
    }
    // Nine pieces: the corners keep their shape, the edges and the middle stretch.
    const float corner = std::min(r.width, r.height) * border;
    const float xs[4] = {r.xMin(), r.xMin() + corner, r.xMax() - corner, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + corner, r.yMax() - corner, r.yMax()};
    const float us[4] = {uv0.x, glm::mix(uv0.x, uv1.x, border), glm::mix(uv0.x, uv1.x, 1.0f - border), uv1.x};
    // Runs from the bottom of the picture to its top to match ys, which is why a piece takes vs[j
    // + 1] as its top.
    const float vs[4] = {uv1.y, glm::mix(uv1.y, uv0.y, border), glm::mix(uv1.y, uv0.y, 1.0f - border), uv0.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect piece = Rect::fromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
            // With a border of 0.5 the middle strip along the shorter side has no extent and is
            // skipped.
            if (piece.width <= 0.0f || piece.height <= 0.0f) continue;
            addQuad(piece, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, item.color, mode);
        }
    }
}

// Draws the pie as a fan around the pivot, with an outline point at the start, at each corner of
// the rectangle swept over, and at the end. Angles are in degrees, anticlockwise from the right,
// and measured in the unit square, so in a wide rectangle they are stretched with it.
void UiGeometry::addRadialFill(const Rect& r, const glm::vec2& uv0, const glm::vec2& uv1, const DrawUi& item,
                               float mode) {
    // In the rectangle's own unit square: where the pie's centre is, where it starts and which way it turns.
    glm::vec2 pivot(0.5f);
    float lo = 0.0f, span = 360.0f;
    const int origin = std::clamp(item.fillOrigin, 0, 3);
    switch (item.fillMethod) {
        case Image::FillMethod::Radial90: {
            const glm::vec2 corners[4] = {
                {0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
            // The start of the quarter turn that lies inside the rectangle: from the bottom-left
            // corner 0 to 90, from the top-left one -90 to 0.
            const float from[4] = {0.0f, -90.0f, 180.0f, 90.0f};
            pivot = corners[origin];
            lo = from[origin];
            span = 90.0f;
            break;
        }
        case Image::FillMethod::Radial180: {
            const glm::vec2 edges[4] = {
                {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
            const float from[4] = {0.0f, -90.0f, 180.0f, 90.0f};
            pivot = edges[origin];
            lo = from[origin];
            span = 180.0f;
            break;
        }
        default: {
            const float from[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
            lo = from[origin];
            span = 360.0f;
            break;
        }
    }
    const float sweep = std::clamp(item.fillAmount, 0.0f, 1.0f) * span;
    const float sign = item.fillClockwise ? -1.0f : 1.0f;
    // A full circle starts at its origin whichever way it turns; a part-circle starts at the far end
    // of its range when it turns clockwise.
    const float start = (span < 360.0f && item.fillClockwise) ? lo + span : lo;

    angles_.clear();
    angles_.push_back(0.0f);
    // Without these points a triangle would cut straight across a corner. A full circle from the
    // top, clockwise at half fill, starts at 90 and sweeps 180: the top-right corner is at 45 and
    // the bottom-right at 135, while the others, at 225 and 315, lie beyond.
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners) {
        glm::vec2 d = c - pivot;
        // A corner that is the pivot itself has no direction.
        if (glm::length(d) < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * 180.0f / kPi;
        // The angle from the start in the turning direction. Adding two full turns makes it
        // positive before fmod, which would otherwise keep a minus sign.
        float rel = std::fmod((a - start) * sign + 720.0f, 360.0f);
        // Corners at either end of the sweep are left out, as the end points stand there already
        // and would make empty triangles.
        if (rel > 1e-3f && rel < sweep - 1e-3f) angles_.push_back(rel);
    }
    angles_.push_back(sweep);
    std::sort(angles_.begin(), angles_.end());

    // Follows the ray from the pivot to the nearest side of the unit square. At 45 degrees from
    // the centre both sides are reached at 0.5 / 0.707, which gives the corner (1, 1); the clamp
    // takes off rounding errors.
    auto boundary = [&](float rel) {
        float a = glm::radians(start + sign * rel);
        glm::vec2 dir(std::cos(a), std::sin(a));
        float t = 1e9f;
        for (int k = 0; k < 2; ++k) {
            if (dir[k] > 1e-6f) t = std::min(t, (1.0f - pivot[k]) / dir[k]);
            if (dir[k] < -1e-6f) t = std::min(t, -pivot[k] / dir[k]);
        }
        return glm::clamp(pivot + dir * std::max(t, 0.0f), glm::vec2(0.0f), glm::vec2(1.0f));
    };
    auto vertexAt = [&](glm::vec2 f) {
        glm::vec2 pos(r.x + f.x * r.width, r.y + f.y * r.height);
        glm::vec2 uv(glm::mix(uv0.x, uv1.x, f.x), glm::mix(uv1.y, uv0.y, f.y));
        vertices_.push_back({pos, uv, item.color, glm::vec4(0.0f), {mode, 0.0f}});
        return static_cast<std::uint32_t>(vertices_.size() - 1);
    };
    const std::uint32_t centre = vertexAt(pivot);
    std::uint32_t prev = vertexAt(boundary(angles_.front()));
    for (std::size_t i = 1; i < angles_.size(); ++i) {
        std::uint32_t next = vertexAt(boundary(angles_[i]));
        // The triangles wind the way the fill turns, so clockwise and anticlockwise fills face
        // opposite ways.
        indices_.insert(indices_.end(), {centre, prev, next});
        prev = next;
    }
}

// Fills chars_ with one entry per character shown, each with its colour. The bottom of the colour
// stack is the text's own colour and is never popped, so a surplus closing tag does no harm.
void UiGeometry::decode(std::string_view text, bool richText, const glm::vec4& color) {
    chars_.clear();
    colorStack_.clear();
    colorStack_.push_back(color);
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                glm::vec4 c;
                if (tag.starts_with("color=") && parseColor(tag.substr(6), c)) {
                    // A tag's alpha is scaled by that of the text, so coloured words fade along
                    // with the rest.
                    c.a *= color.a;
                    colorStack_.push_back(c);
                } else if (tag == "/color") {
                    if (colorStack_.size() > 1) colorStack_.pop_back();
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                           tag.starts_with("size=") || tag == "/size") {
                    // One face and one size per text: the tags are styling only.
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown tag, a bad colour or an unclosed bracket ends up here: the bracket is shown
        // as a character and the text after it is read on as usual.
        char32_t cp = nextCodepoint(text, i);
        if (cp == U'\r') continue;
        chars_.push_back({cp, colorStack_.back()});
    }
}

// Splits chars_ into lines given as begin and end positions, the end exclusive, with their widths
// in pixels at this scale. A maxWidth of 0 breaks at newlines only. There is always at least one
// line, so empty text still has the height of one.
void UiGeometry::breakLines(float scale, float maxWidth) {
    lines_.clear();
    cutWord_ = false;
    std::size_t begin = 0;
    float width = 0.0f;
    std::size_t lastSpace = std::string_view::npos;
    float widthAtSpace = 0.0f;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        char32_t cp = chars_[i].codepoint;
        if (cp == U'\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            continue;
        }
        float advance = glyphs_.glyph(cp).advance * scale;
        // A space never starts a new line but hangs over the edge. The test against begin gives
        // each line at least one character, even in a box narrower than a glyph.
        if (maxWidth > 0.0f && width + advance > maxWidth && cp != U' ' && i > begin) {
            if (lastSpace != std::string_view::npos && lastSpace > begin) {
                // Break at the last space: it goes, and the word after it starts the next line.
                lines_.push_back({begin, lastSpace, widthAtSpace});
                // The part of the word already passed moves to the new line. With advances of 10
                // and a limit of 50, "abc defg" overflows at e: the first line is "abc" with 30, d
                // carries 10 over, and the second line ends at 40.
                float carried = 0.0f;
                for (std::size_t k = lastSpace + 1; k < i; ++k)
                    carried += glyphs_.glyph(chars_[k].codepoint).advance * scale;
                begin = lastSpace + 1;
                width = carried;
            } else {
                lines_.push_back({begin, i, width});  // one long word: cut it
                cutWord_ = true;
                begin = i;
                width = 0.0f;
            }
            lastSpace = std::string_view::npos;
        }
        if (cp == U' ') {
            lastSpace = i;
            // The width before the space, so a line broken here is centred or right-aligned by its
            // visible text.
            widthAtSpace = width;
        }
        width += advance;
    }
    lines_.push_back({begin, chars_.size(), width});
}

// The size of the text wrapped at maxWidth, in pixels. The colour given to decode does not matter,
// but chars_ and lines_ are overwritten.
glm::vec2 UiGeometry::measure(std::string_view text, float fontPixels, bool richText, float maxWidth) {
    decode(text, richText, glm::vec4(1.0f));
    const float scale = fontPixels / GlyphAtlas::kBasePixels;
    breakLines(scale, maxWidth);
    float widest = 0.0f;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    return {widest, float(lines_.size()) * glyphs_.lineHeight() * scale};
}

// Works on the chars_ of the last decode and leaves in lines_ and cutWord_ the result for this
// size. A size that cuts a word is refused even if the lines fit.
bool UiGeometry::fitsAt(float fontPixels, const Rect& box) {
    const float scale = fontPixels / GlyphAtlas::kBasePixels;
    breakLines(scale, box.width);
    // Half a pixel of give: sizes found by division land on the edge.
    constexpr float kGivePixels = 0.5f;
    float widest = 0.0f;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float height = float(lines_.size()) * glyphs_.lineHeight() * scale;
    return !cutWord_ && widest <= box.width + kGivePixels && height <= box.height + kGivePixels;
}

// Finds a font size for the box, trying the full size, then shrinking without wrapping, then
// wrapping at smaller sizes. Unwrapped lines are preferred even where wrapping would allow larger
// letters. The result can still overflow the box when nothing down to the limits fits.
float UiGeometry::fit(std::string_view text, float fontPixels, bool richText, const Rect& box, float scale) {
    const float own = fontPixels * scale;
    const float floor = own * kFitFloorShare;
    decode(text, richText, glm::vec4(1.0f));
    if (fitsAt(own, box)) return own;
    // On the lines it has: widths and heights grow with the size, so one division finds it.
    breakLines(own / GlyphAtlas::kBasePixels, 0.0f);
    float widest = 0.0f;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float height = float(lines_.size()) * glyphs_.lineHeight() * own / GlyphAtlas::kBasePixels;
    if (widest > 0.0f && height > 0.0f) {
        const float shrunk = own * std::min(box.width / widest, box.height / height) * 0.999f;
        if (shrunk >= floor && fitsAt(shrunk, box)) return shrunk;
    }
    // Wrapped: a few sizes down to the floor, the largest that fits.
    constexpr int kSteps = 8;
    // Even steps that end on the floor: from 40 to a floor of 20 they are 37.5, 35 and so on.
    for (int i = 1; i <= kSteps; ++i) {
        const float size = own + (floor - own) * float(i) / float(kSteps);
        if (fitsAt(size, box)) return size;
    }
    // A word too long for the box even at the floor is shrunk further rather than cut in two.
    fitsAt(floor, box);
    if (!cutWord_) return floor;
    const float last = own * kFitLastShare;
    for (int i = 1; i <= kSteps; ++i) {
        const float size = floor + (last - floor) * float(i) / float(kSteps);
        if (fitsAt(size, box)) return size;
    }
    return floor;
}

void UiGeometry::addText(const DrawUi& item) {
    const float fontPixels = fit(item.text, item.fontPixels, item.richText, item.rect);
    const float scale = fontPixels / GlyphAtlas::kBasePixels;
    // Decoded again because fit fills chars_ in white, and broken again because lines_ holds
    // whatever size was tried last.
    decode(item.text, item.richText, item.color);
    breakLines(scale, item.rect.width);

    const float lineHeight = glyphs_.lineHeight() * scale;
    const float blockHeight = float(lines_.size()) * lineHeight;
    // The alignment counts along rows of three from the upper left, so 5 is column 2, row 1: right
    // and middle.
    const int a = static_cast<int>(item.alignment);
    const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
    const Rect& r = item.rect;
    // The top edge of the text block, with y going up; lines are then laid downwards from it.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;

    float outline = 0.0f;
    glm::vec4 outlineColor(0.0f);
    if (item.outline) {
        // The thicker of the two axes, but at least 8 percent of the font size and one pixel: at
        // size 50 no less than 4 pixels.
        float pixels = std::max({std::abs(item.outlinePixels.x), std::abs(item.outlinePixels.y),
                                 kMinOutlineShare * fontPixels, 1.0f});
        // Dividing by scale turns screen pixels into pixels of the glyph atlas, which
        // kDistancePerPixel turns into steps of the distance field.
        outline = std::min(pixels / scale * GlyphAtlas::kDistancePerPixel, kMaxOutline);
        outlineColor = item.outlineColor;
    }

    for (std::size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        float baseline = top - glyphs_.ascent() * scale - float(li) * lineHeight;
        float pen = column == 0   ? r.xMin()
                    : column == 1 ? r.center().x - line.width * 0.5f
                                  : r.xMax() - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const GlyphAtlas::Glyph& g = glyphs_.glyph(chars_[i].codepoint);
            // A glyph without a picture, such as a space, moves the pen but adds no quad.
            if (g.size.x > 0.0f) {
                glm::vec2 topLeft(pen + g.offset.x * scale, baseline + g.offset.y * scale);
                glm::vec2 size = g.size * scale;
                const auto base = static_cast<std::uint32_t>(vertices_.size());
                const glm::vec4& c = chars_[i].color;
                // The outline width travels beside the mode, so texts with different outlines can
                // share one draw.
                glm::vec2 m(kGlyph, outline);
                vertices_.push_back(
                    {{topLeft.x, topLeft.y - size.y}, {g.uvMin.x, g.uvMax.y}, c, outlineColor, m});
                vertices_.push_back(
                    {{topLeft.x + size.x, topLeft.y - size.y}, {g.uvMax.x, g.uvMax.y}, c, outlineColor, m});
                vertices_.push_back({{topLeft.x, topLeft.y}, {g.uvMin.x, g.uvMin.y}, c, outlineColor, m});
                vertices_.push_back(
                    {{topLeft.x + size.x, topLeft.y}, {g.uvMax.x, g.uvMin.y}, c, outlineColor, m});
                indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
            }
            pen += g.advance * scale;
        }
    }
}
