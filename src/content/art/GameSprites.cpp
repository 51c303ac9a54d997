/*
 * Builds the game's icons from code and gives the sprite atlas one paint callback for each sprite
 * name. GameSprites::registerAll() walks the name table once and turns each row into an atlas
 * image: a callback holding the picture and its optional colour, and the border to keep
 * unstretched. When a callback runs, a Painter clears the cell it is given, and paintIcon() picks
 * the picture's layers, passing the side views of the pickable vehicles on to paintVehicleIcon().
 * Each layer is a distance function that Painter::fill() samples at the pixel centres and blends
 * over what is already there. The order of the fill calls is therefore the stacking order, and
 * swapping two of them can hide a detail.
 */
#include "content/art/GameSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/render/gl/SpriteAtlas.h"

// Each icon is a stack of shapes given by signed distance functions over the cell, x and y from -1 to 1
// with y up, painted one over the other with a pixel of smoothing at every edge.

namespace {

// The pictures the game paints, each named by its sprites in the table at the end.
enum class Icon {
    Panel,
    Pill,
    Disc,
    Retry,
    Key,
    Coin,
    Star,
    Play,
    Next,
    Back,
    Home,
    Settings,
    Close,
    Check,
    Sound,
    SoundOff,
    Glyphs,
    GlyphsOff,
    // Vibration, LargeText and StillMotion have no struck-out twin as Sound and Glyphs do: their
    // "_off_grey" sprites are the same picture painted in kGrey.
    Vibration,
    LargeText,
    StillMotion,
    Video,
    Lock,
    Car,
    // The vehicles a player picks from, seen from the side.
    SportsCar,
    Pickup,
    Van,
    OffRoader,
    Estate,
    Racer,
    BubbleCar,
    MonsterTruck,
    Gift,
    Apps,
    Heart,
    Info,
    Shop
};

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

// Palette.
const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kOrange{1.0f, 0.60f, 0.14f, 1.0f};
const vec4 kGreen{0.30f, 0.78f, 0.32f, 1.0f};
const vec4 kBlue{0.22f, 0.55f, 0.95f, 1.0f};
const vec4 kRed{0.92f, 0.26f, 0.24f, 1.0f};
const vec4 kPurple{0.58f, 0.36f, 0.90f, 1.0f};
const vec4 kMagenta{0.90f, 0.30f, 0.62f, 1.0f};
const vec4 kGrey{0.56f, 0.59f, 0.63f, 1.0f};
const vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
const vec4 kYellow{1.0f, 0.87f, 0.22f, 1.0f};
const vec4 kPink{1.0f, 0.52f, 0.72f, 1.0f};
const vec4 kBlack{0.12f, 0.12f, 0.14f, 1.0f};
const vec4 kSilver{0.86f, 0.87f, 0.89f, 1.0f};

// Scales the colour channels and leaves alpha alone, so a factor below 1 darkens without making
// the layer see-through: kGold at 0.7 becomes (0.70, 0.56, 0.14). Rims and engraved details are
// derived this way and follow whatever colour a sprite is given.
vec4 shade(const vec4& c, float k) {
    return vec4(glm::vec3(c) * k, c.a);
}

// Signed distances: negative inside.
float circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
// The radius is taken out of the half size and added back at the end, so a rounded box still
// reaches lo and hi. With lo -0.98, hi 0.98 and radius 0.45, the point (0.98, 0) gives q = (0.45,
// -0.53), a length of 0.45, and 0.45 - 0.45 = 0: exactly on the edge.
float box(vec2 p, vec2 lo, vec2 hi, float radius = 0.0f) {
    vec2 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    vec2 q = glm::abs(p - c) - h + radius;
    // Only one of the two terms counts at a time: the length is the distance from outside, and the
    // min() is the negative depth when both parts of q are below zero.
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// Distance to the nearest point of the line from a to b. Clamping h to 0..1 stops that point at
// the ends, which gives the stroke round caps reaching halfWidth beyond a and b. The two ends must
// differ, since their squared distance is a divisor.
float segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}
// Works on squared distances to each side and takes one root at the end; the sign flips for each
// side that a ray from p towards +x crosses, so an odd number of crossings means inside. The
// corners may run clockwise or counter-clockwise, and the last joins the first. Neighbouring
// corners must differ, because each side's squared length is a divisor.
float polygon(vec2 p, const vec2* v, int n) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One comparison includes equality and the other does not, so a ray through a corner is
        // not counted twice. For the Play triangle and p = (0, 0), the ray meets the corner (0.40,
        // 0), which two sides share: only the side from (0.40, 0) to (-0.22, 0.36) flips the sign,
        // and the point is inside.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
template <std::size_t N>
float polygon(vec2 p, const std::array<vec2, N>& v) {
    return polygon(p, v.data(), int(N));
}
// A band of the circle of radius r from angle a0 to a1 (degrees, counter-clockwise), with round ends.
float arc(vec2 p, vec2 c, float r, float halfWidth, float a0, float a1) {
    vec2 q = p - c;
    // atan2 gives -180 to 180, and the loop below only raises the angle, so a0 should not be under
    // -180. Raising lets a band run across 180: for 145 to 215, a point at -170 becomes 190 and
    // falls within it. For a full ring, 0 to 360, each angle ends up inside the band.
    float a = std::atan2(q.y, q.x) * 180.0f / kPi;
    while (a < a0) a += 360.0f;
    // Within the sweep, the distance is measured from the circle line, inwards or outwards.
    // Elsewhere the nearer end point decides, which makes the round caps.
    if (a <= a1) return std::abs(glm::length(q) - r) - halfWidth;
    auto end = [&](float deg) {
        return c + r * vec2(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
    };
    return std::min(glm::length(p - end(a0)), glm::length(p - end(a1))) - halfWidth;
}
// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is an
// outer one at 90 degrees, so the star stands with a point straight up.
float star(vec2 p, vec2 c, float outer, float inner) {
    std::array<vec2, 10> v;
    for (int i = 0; i < 10; ++i) {
        float a = glm::radians(90.0f + 36.0f * float(i));
        v[std::size_t(i)] = c + (i % 2 == 0 ? outer : inner) * vec2(std::cos(a), std::sin(a));
    }
    return polygon(p, v);
}

using Shape = std::function<float(vec2)>;

// Paints into a cell that the caller owns and must keep alive meanwhile: SpriteAtlas::kCell rows
// of four bytes a pixel, red, green, blue and alpha. Colours are stored straight, not multiplied
// by alpha, and fill() depends on that when it blends.
class Painter {
public:
    // The cell is cleared first because fill() blends with what it finds, so old bytes would show
    // through. Just the cell's own pixels are written: rowBytes may be larger than four times the
    // cell's width, and the bytes beyond the cell in each row are left alone.
    Painter(std::uint8_t* cell, std::size_t rowBytes) : cell_(cell), rowBytes_(rowBytes) {
        for (int y = 0; y < SpriteAtlas::kCell; ++y) {
            for (int x = 0; x < SpriteAtlas::kCell; ++x) store(x, y, vec4(0.0f));
        }
    }

    // Paints `color` where the shape is inside, over what is there.
    void fill(const Shape& shape, const vec4& color) {
        // The cell is 2 units across, so this is the width of one pixel in the units the shapes
        // are given in.
        const float pixel = 2.0f / float(SpriteAtlas::kCell);
        for (int y = 0; y < SpriteAtlas::kCell; ++y) {
            for (int x = 0; x < SpriteAtlas::kCell; ++x) {
                // Samples at the pixel's centre. Row 0 is the top of the picture, so y is turned
                // over here and the shapes can be written with y up.
                vec2 p((float(x) + 0.5f) * pixel - 1.0f, 1.0f - (float(y) + 0.5f) * pixel);
                // A pixel whose centre lies on the edge is half covered, one half a pixel inside
                // is full, and one half a pixel outside is empty. This needs shapes that return
                // true distances near their edge: a scaled distance would make the edge too soft
                // or too hard.
                float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f) * color.a;
                // Besides saving work, this keeps the division below defined: with cover above
                // zero, the resulting alpha is above zero too.
                if (cover <= 0.0f) continue;
                vec4 dst = load(x, y);
                float a = cover + dst.a * (1.0f - cover);
                // Dividing by the new alpha gets back to a straight colour. On an empty cell the
                // result is the layer's full colour with alpha equal to cover, so soft outer edges
                // do not darken towards the cleared black. Over an opaque pixel, white at 0.14
                // gives 0.14 white plus 0.86 of what was there.
                glm::vec3 rgb = (glm::vec3(color) * cover + glm::vec3(dst) * dst.a * (1.0f - cover)) / a;
                store(x, y, vec4(rgb, a));
            }
        }
    }
    // The shape with a darker rim around it.
    void outlined(const Shape& shape, const vec4& color, float rim = 0.07f) {
        // Subtracting from a distance grows the shape by that much all round. The grown shape goes
        // down first and the face then covers its middle, leaving the rim visible outside the
        // shape. A shape passed here therefore needs `rim` of free space before the cell's edge.
        fill([&](vec2 p) { return shape(p) - rim; }, shade(color, 0.62f));
        fill(shape, color);
    }
    // A round button: a darker rim, the face, and a soft light on its upper half.
    void button(const vec4& color) {
        fill([](vec2 p) { return circle(p, {0, 0}, 0.96f); }, shade(color, 0.68f));
        fill([](vec2 p) { return circle(p, {0, 0}, 0.86f); }, color);
        // max() keeps what is in both shapes: the disc of radius 0.80 and the half of the cell
        // above y = 0.05. The same cut with a negated y makes the other glosses and the bubble
        // car's window. Symbols are filled after button(), so this light lies under them.
        fill([](vec2 p) { return std::max(circle(p, {0, 0}, 0.80f), -(p.y - 0.05f)); }, vec4(1, 1, 1, 0.14f));
    }

private:
    vec4 load(int x, int y) const {
        const std::uint8_t* p = cell_ + std::size_t(y) * rowBytes_ + std::size_t(x) * 4;
        return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    void store(int x, int y, const vec4& c) {
        std::uint8_t* p = cell_ + std::size_t(y) * rowBytes_ + std::size_t(x) * 4;
        // The clamp comes before the conversion to a byte, so a channel above 1 stays at 255
        // rather than wrapping round to a dark value.
        for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    }

    std::uint8_t* cell_;
    // Bytes from the start of one row to the start of the next, not the width of the cell.
    std::size_t rowBytes_;
};

// A vehicle seen from the side: its body in the colour with a rim, its windows, its wheels (x, y, radius)
// with their hubs.
void paintVehicle(Painter& pt, const vec4& c, const Shape& body, const Shape& glass,
                  std::initializer_list<glm::vec3> wheels) {
    // Body, glass, wheels, in that order: the wheels go last so that they cover the body's lower
    // edge and look set into it. The rim adds 0.05 around the body, but the wheels have none.
    pt.outlined(body, c, 0.05f);
    pt.fill(glass, vec4(0.55f, 0.75f, 0.95f, 1.0f));
    for (const glm::vec3& w : wheels) {
        pt.fill([w](vec2 p) { return circle(p, {w.x, w.y}, w.z); }, kBlack);
        pt.fill([w](vec2 p) { return circle(p, {w.x, w.y}, w.z * 0.4f); }, kSilver);
    }
}

// The corners are copied into the returned function, so a caller can pass a temporary array.
// Capturing them by reference would leave the function reading an array that is gone.
template <std::size_t N>
Shape poly(std::array<vec2, N> v) {
    return [v](vec2 p) { return polygon(p, v); };
}

// Draws the pickable vehicles by giving paintVehicle() a body, the glass and the wheels. Bodies
// are joined from simple parts with min(), and the parts overlap so that no seam shows. Where
// front and back differ, the front is on the right. For an icon that is not one of these vehicles
// it paints nothing.
void paintVehicleIcon(Painter& pt, Icon icon, const vec4& c) {
    switch (icon) {
        case Icon::SportsCar:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    std::array<vec2, 4> cabin{vec2(-0.5f, -0.05f), vec2(0.3f, -0.05f), vec2(0.05f, 0.2f),
                                              vec2(-0.38f, 0.2f)};
                    // Taking 0.02 off the cabin's distance grows it slightly and rounds its
                    // corners. The last two boxes are the rear wing and its post: the post runs
                    // from -0.1 to 0.05, which ties the wing, starting at 0.0, to the body, ending
                    // at -0.04.
                    return std::min({box(p, {-0.92f, -0.34f}, {0.92f, -0.04f}, 0.12f),
                                     polygon(p, cabin) - 0.02f, box(p, {-0.94f, 0.0f}, {-0.66f, 0.1f}, 0.02f),
                                     box(p, {-0.84f, -0.1f}, {-0.78f, 0.05f})});
                },
                poly(std::array<vec2, 4>{vec2(-0.42f, -0.02f), vec2(0.24f, -0.02f), vec2(0.04f, 0.15f),
                                         vec2(-0.33f, 0.15f)}),
                {{-0.55f, -0.34f, 0.2f}, {0.55f, -0.34f, 0.2f}});
            break;
        case Icon::Pickup:
            paintVehicle(pt, c,
                         [](vec2 p) {
                             // The cab starts at y = 0.0, below the body's top at 0.05, so the two
                             // merge. The thin box at the left is the tailgate, standing 0.11
                             // above the load bed.
                             return std::min({box(p, {-0.9f, -0.3f}, {0.9f, 0.05f}, 0.08f),
                                              box(p, {-0.05f, 0.0f}, {0.5f, 0.42f}, 0.06f),
                                              box(p, {-0.9f, 0.0f}, {-0.82f, 0.16f})});
                         },
                         poly(std::array<vec2, 4>{vec2(0.04f, 0.1f), vec2(0.42f, 0.1f), vec2(0.42f, 0.35f),
                                                  vec2(0.04f, 0.35f)}),
                         {{-0.55f, -0.3f, 0.21f}, {0.55f, -0.3f, 0.21f}});
            break;
        case Icon::Van:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    // The low box is the nose. It begins at x = 0.5, inside the tall box that ends
                    // at 0.62, so the rounded corners of the two do not leave a notch between them
                    // near the bottom.
                    return std::min(box(p, {-0.9f, -0.32f}, {0.62f, 0.48f}, 0.1f),
                                    box(p, {0.5f, -0.32f}, {0.9f, 0.06f}, 0.1f));
                },
                [](vec2 p) {
                    return std::min({box(p, {-0.78f, 0.12f}, {-0.42f, 0.36f}, 0.04f),
                                     box(p, {-0.32f, 0.12f}, {0.04f, 0.36f}, 0.04f),
                                     box(p, {0.14f, 0.12f}, {0.5f, 0.36f}, 0.04f)});
                },
                {{-0.55f, -0.32f, 0.2f}, {0.55f, -0.32f, 0.2f}});
            break;
        case Icon::OffRoader:
            // The spare wheel is painted before the body, whose rim reaches x = -0.87 and hides
            // the wheel's front part. Painted afterwards, it would lie on top of the bodywork.
            pt.fill([](vec2 p) { return circle(p, {-0.86f, 0.02f}, 0.18f); }, kBlack);
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    return std::min(box(p, {-0.82f, -0.22f}, {0.85f, 0.14f}, 0.06f),
                                    box(p, {-0.62f, 0.1f}, {0.42f, 0.5f}, 0.05f));
                },
                [](vec2 p) {
                    return std::min(box(p, {-0.52f, 0.2f}, {-0.1f, 0.42f}, 0.03f),
                                    box(p, {0.0f, 0.2f}, {0.34f, 0.42f}, 0.03f));
                },
                {{-0.52f, -0.3f, 0.27f}, {0.52f, -0.3f, 0.27f}});
            break;
        case Icon::Estate:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    std::array<vec2, 4> cabin{vec2(-0.82f, 0.05f), vec2(0.42f, 0.05f), vec2(0.2f, 0.42f),
                                              vec2(-0.8f, 0.42f)};
                    // The roof box starts at 0.46, just over the cabin, which ends at 0.42 + 0.03
                    // = 0.45. The rims of both parts close that narrow gap, so the box does not
                    // seem to float.
                    return std::min({box(p, {-0.9f, -0.3f}, {0.9f, 0.1f}, 0.12f), polygon(p, cabin) - 0.03f,
                                     box(p, {-0.64f, 0.46f}, {0.08f, 0.62f}, 0.05f)});
                },
                poly(std::array<vec2, 4>{vec2(-0.72f, 0.1f), vec2(0.33f, 0.1f), vec2(0.15f, 0.36f),
                                         vec2(-0.72f, 0.36f)}),
                {{-0.52f, -0.3f, 0.21f}, {0.52f, -0.3f, 0.21f}});
            break;
        case Icon::Racer:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    std::array<vec2, 4> hull{vec2(-0.72f, -0.34f), vec2(0.96f, -0.34f), vec2(0.96f, -0.22f),
                                             vec2(-0.72f, 0.04f)};
                    return std::min({polygon(p, hull), box(p, {-0.72f, -0.34f}, {-0.3f, 0.16f}, 0.05f),
                                     box(p, {-0.98f, 0.14f}, {-0.66f, 0.24f}, 0.02f),
                                     box(p, {-0.86f, -0.1f}, {-0.8f, 0.16f})});
                },
                [](vec2 p) {
                    // In place of a window, one disc sits on the hull: its lowest point is at
                    // -0.05, and the sloping hull is at about -0.056 there.
                    return circle(p, {-0.1f, 0.08f}, 0.13f);
                },
                {{-0.6f, -0.28f, 0.26f}, {0.62f, -0.3f, 0.22f}});
            break;
        case Icon::BubbleCar:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    return std::min(box(p, {-0.8f, -0.32f}, {0.8f, 0.14f}, 0.26f),
                                    circle(p, {0.0f, 0.06f}, 0.46f));
                },
                [](vec2 p) {
                    // This circle shares its centre with the body's dome and is 0.1 smaller, which
                    // leaves an even frame around the window. The cut at y = 0.1 gives it a flat
                    // sill.
                    return std::max(circle(p, {0.0f, 0.06f}, 0.36f), -(p.y - 0.1f));
                },
                {{-0.48f, -0.32f, 0.18f}, {0.48f, -0.32f, 0.18f}});
            break;
        case Icon::MonsterTruck:
            // The grey chassis goes down first, so the body and the big wheels cover most of it.
            // It stays visible between the wheels and fills the space under the raised body.
            pt.fill([](vec2 p) { return box(p, {-0.56f, -0.4f}, {0.56f, 0.1f}, 0.03f); }, kGrey);
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    return std::min(box(p, {-0.86f, 0.02f}, {0.86f, 0.34f}, 0.08f),
                                    box(p, {-0.34f, 0.3f}, {0.38f, 0.62f}, 0.06f));
                },
                [](vec2 p) {
                    return box(p, {-0.24f, 0.38f}, {0.28f, 0.56f}, 0.03f);
                },
                {{-0.52f, -0.42f, 0.38f}, {0.52f, -0.42f, 0.38f}});
            break;
        default:
            break;
    }
}

// Paints one picture into a cleared cell. A given colour replaces the picture's main colour, and
// the shades worked out from it follow, while fixed details such as white symbols, tyres and the
// gift's ribbon stay as they are. The switch has no default, so a new Icon needs a case here or
// its cell stays empty.
void paintIcon(Painter& pt, Icon icon, const std::optional<vec4>& colour) {
    auto pick = [&](const vec4& fallback) { return colour.value_or(fallback); };
    switch (icon) {
        case Icon::Panel:
            // The corners curve over 0.45 and the edge is inset by 0.02, so they take up 0.47 of
            // the 2 units. borderOf() has to cover that much; change the two together.
            pt.fill([](vec2 p) { return box(p, {-0.98f, -0.98f}, {0.98f, 0.98f}, 0.45f); }, pick(kWhite));
            break;
        case Icon::Pill:
            pt.fill([](vec2 p) { return circle(p, {0, 0}, 0.98f); }, pick(kWhite));
            break;
        case Icon::Disc:
            pt.fill([](vec2 p) { return circle(p, {0, 0}, 0.96f); }, pick(kWhite));
            break;
        case Icon::Retry: {
            pt.button(pick(kOrange));
            // The band runs counter-clockwise from 50 to 340 degrees, leaving a 70 degree gap at
            // the right for the arrow head, which sits at the 50 degree end.
            const float r = 0.44f, end = 50.0f;
            vec2 at = r * vec2(std::cos(glm::radians(end)), std::sin(glm::radians(end)));
            // Turning the outward direction by a quarter gives the clockwise tangent. At 50
            // degrees, outward is (0.64, 0.77) and along is (0.77, -0.64), so the head points
            // right and down, into the gap.
            vec2 radial = glm::normalize(at), along(radial.y, -radial.x);  // clockwise
            // The tip lies 0.24 ahead of the band's end. The base is set 0.04 back, so it overlaps
            // the band, and spreads 0.24 to each side against the band's 0.095.
            std::array<vec2, 3> head{at + along * 0.24f, at + radial * 0.24f - along * 0.04f,
                                     at - radial * 0.24f - along * 0.04f};
            pt.fill(
                [&](vec2 p) {
                    return std::min(arc(p, {0, 0}, r, 0.095f, end, 340.0f), polygon(p, head));
                },
                kWhite);
            break;
        }
        case Icon::Key: {
            vec4 c = pick(kGold);
            auto key = [](vec2 p) {
                float bow = arc(p, {-0.48f, 0.0f}, 0.27f, 0.11f, 0.0f, 360.0f);
                float shaft = box(p, {-0.24f, -0.085f}, {0.86f, 0.085f}, 0.03f);
                float tooth1 = box(p, {0.44f, -0.34f}, {0.56f, 0.0f}, 0.02f);
                float tooth2 = box(p, {0.68f, -0.28f}, {0.80f, 0.0f}, 0.02f);
                return std::min({bow, shaft, tooth1, tooth2});
            };
            pt.outlined(key, c);
            // Adding 0.05 shrinks the key, so the gloss keeps clear of the edge, and the cut at y
            // = 0.02 limits it to the upper half. The teeth end at y = 0.0 and get none.
            pt.fill([&](vec2 p) { return std::max(key(p) + 0.05f, -(p.y - 0.02f)); }, vec4(1, 1, 1, 0.28f));
            break;
        }
        case Icon::Coin: {
            vec4 c = pick(kGold);
            pt.fill([](vec2 p) { return circle(p, {0, 0}, 0.92f); }, shade(c, 0.7f));
            pt.fill([](vec2 p) { return circle(p, {0, 0}, 0.78f); }, c);
            pt.fill([](vec2 p) { return arc(p, {0, 0}, 0.6f, 0.035f, 0.0f, 360.0f); }, shade(c, 0.8f));
            pt.fill([](vec2 p) { return star(p, {0, -0.02f}, 0.36f, 0.16f); }, shade(c, 0.82f));
            pt.fill(
                [](vec2 p) {
                    // A short highlight at the upper left, between radius 0.63 and 0.73, so it
                    // stays on the face, which ends at 0.78.
                    return arc(p, {0, 0}, 0.68f, 0.05f, 110.0f, 160.0f);
                },
                vec4(1, 1, 1, 0.55f));
            break;
        }
        case Icon::Star:
            // The face is the star shrunk by 0.02, and the 0.07 rim then reaches 0.05 beyond the
            // star. The top point ends at 0.86 - 0.04 + 0.05 = 0.87, inside the cell.
            pt.outlined([](vec2 p) { return star(p, {0, -0.04f}, 0.86f, 0.40f) + 0.02f; }, pick(kGold));
            break;
        case Icon::Play:
            pt.button(pick(kGreen));
            pt.fill(
                [](vec2 p) {
                    std::array<vec2, 3> v{vec2(-0.22f, -0.36f), vec2(0.40f, 0.0f), vec2(-0.22f, 0.36f)};
                    return polygon(p, v) - 0.04f;
                },
                kWhite);
            break;
        case Icon::Next:
        case Icon::Back: {
            pt.button(pick(icon == Icon::Next ? kGreen : kBlue));
            // Back is the Next arrow with x mirrored. Mirroring keeps distances as they are, so
            // the edges stay equally smooth.
            float s = icon == Icon::Next ? 1.0f : -1.0f;
            pt.fill(
                [s](vec2 p) {
                    vec2 q(p.x * s, p.y);
                    std::array<vec2, 3> head{vec2(0.02f, 0.36f), vec2(0.46f, 0.0f), vec2(0.02f, -0.36f)};
                    return std::min(box(q, {-0.44f, -0.1f}, {0.1f, 0.1f}, 0.03f), polygon(q, head) - 0.02f);
                },
                kWhite);
            break;
        }
        case Icon::Home: {
            vec4 c = pick(kBlue);
            pt.button(c);
            pt.fill(
                [](vec2 p) {
                    std::array<vec2, 3> roof{vec2(-0.52f, 0.02f), vec2(0.0f, 0.48f), vec2(0.52f, 0.02f)};
                    return std::min(polygon(p, roof) - 0.02f,
                                    box(p, {-0.34f, -0.46f}, {0.34f, 0.06f}, 0.02f));
                },
                kWhite);
            // The door is painted in the button's own colour to look like an opening. It ends at y
            // = -0.12, below the button's soft light, so the flat colour matches what surrounds
            // the house.
            pt.fill([](vec2 p) { return box(p, {-0.1f, -0.46f}, {0.1f, -0.12f}, 0.02f); }, c);
            break;
        }
        case Icon::Settings: {
            vec4 c = pick(kGrey);
            pt.button(c);
            pt.fill(
                [](vec2 p) {
                    float d = circle(p, {0, 0}, 0.36f);
                    for (int i = 0; i < 8; ++i) {
                        float a = glm::radians(45.0f * float(i));
                        // Rather than turning the tooth, this turns the point back by the tooth's
                        // angle, so one box serves all eight. The box starts at 0.2, well inside
                        // the disc of radius 0.36, so each tooth is joined to it.
                        vec2 q(std::cos(a) * p.x + std::sin(a) * p.y, -std::sin(a) * p.x + std::cos(a) * p.y);
                        d = std::min(d, box(q, {0.2f, -0.1f}, {0.52f, 0.1f}, 0.03f));
                    }
                    return d;
                },
                kWhite);
            pt.fill([](vec2 p) { return circle(p, {0, 0}, 0.15f); }, c);
            break;
        }
        case Icon::Close:
            pt.button(pick(kRed));
            pt.fill(
                [](vec2 p) {
                    return std::min(segment(p, {-0.3f, -0.3f}, {0.3f, 0.3f}, 0.1f),
                                    segment(p, {-0.3f, 0.3f}, {0.3f, -0.3f}, 0.1f));
                },
                kWhite);
            break;
        case Icon::Check:
            pt.button(pick(kGreen));
            pt.fill(
                [](vec2 p) {
                    // Both strokes use the corner (-0.1, -0.28), and their round caps fill the
                    // outside of the bend.
                    return std::min(segment(p, {-0.36f, 0.0f}, {-0.1f, -0.28f}, 0.1f),
                                    segment(p, {-0.1f, -0.28f}, {0.38f, 0.3f}, 0.1f));
                },
                kWhite);
            break;
        case Icon::Sound:
        case Icon::SoundOff: {
            vec4 c = pick(icon == Icon::Sound ? kBlue : kGrey);
            pt.button(c);
            auto speaker = [](vec2 p) {
                std::array<vec2, 6> v{vec2(-0.46f, -0.15f), vec2(-0.22f, -0.15f), vec2(0.08f, -0.42f),
                                      vec2(0.08f, 0.42f),   vec2(-0.22f, 0.15f),  vec2(-0.46f, 0.15f)};
                return polygon(p, v) - 0.02f;
            };
            if (icon == Icon::Sound) {
                pt.fill(
                    [&](vec2 p) {
                        // The sound waves are centred on the speaker's wide end at x = 0.08 and
                        // open 50 degrees up and down. The outer one reaches 0.08 + 0.36 + 0.05 =
                        // 0.49, inside the button's face.
                        return std::min({speaker(p), arc(p, {0.08f, 0}, 0.2f, 0.05f, -50.0f, 50.0f),
                                         arc(p, {0.08f, 0}, 0.36f, 0.05f, -50.0f, 50.0f)});
                    },
                    kWhite);
            } else {
                pt.fill(speaker, kWhite);
                // The strike is painted twice: a wide band in the button's colour cuts through the
                // speaker, then a white line half as wide goes down its middle. Without the first,
                // white on white would hide the line where it crosses the speaker.
                pt.fill([](vec2 p) { return segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f); }, c);
                pt.fill([](vec2 p) { return segment(p, {-0.46f, -0.46f}, {0.46f, 0.46f}, 0.065f); }, kWhite);
            }
            break;
        }
        case Icon::Glyphs:
        case Icon::GlyphsOff: {
            // The four spot shapes, two by two.
            vec4 c = pick(icon == Icon::Glyphs ? kGreen : kGrey);
            pt.button(c);
            pt.fill(
                [](vec2 p) {
                    // Half the width of the circle and the diamond. The square uses 0.8 of it, so
                    // its corners reach 0.12 * 1.41 = 0.17 from its centre, close to the circle's
                    // 0.15. The shapes sit at 0.24 from both axes, one in each quarter.
                    const float s = 0.15f;
                    std::array<vec2, 4> diamond{vec2(0.24f, 0.24f - s), vec2(0.24f + s, 0.24f),
                                                vec2(0.24f, 0.24f + s), vec2(0.24f - s, 0.24f)};
                    std::array<vec2, 3> triangle{vec2(-0.24f - s, -0.24f - s * 0.8f),
                                                 vec2(-0.24f + s, -0.24f - s * 0.8f),
                                                 vec2(-0.24f, -0.24f + s)};
                    return std::min({circle(p, {-0.24f, 0.24f}, s), polygon(p, diamond), polygon(p, triangle),
                                     box(p, {0.24f - s * 0.8f, -0.24f - s * 0.8f},
                                         {0.24f + s * 0.8f, -0.24f + s * 0.8f})});
                },
                kWhite);
            if (icon == Icon::GlyphsOff) {
                // The same two-pass strike as in SoundOff: the coloured band keeps the white line
                // apart from the white shapes.
                pt.fill([](vec2 p) { return segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f); }, c);
                pt.fill([](vec2 p) { return segment(p, {-0.46f, -0.46f}, {0.46f, 0.46f}, 0.065f); }, kWhite);
            }
            break;
        }
        case Icon::Vibration: {
            vec4 c = pick(kPurple);
            pt.button(c);
            pt.fill(
                [](vec2 p) {
                    float phone = box(p, {-0.18f, -0.4f}, {0.18f, 0.4f}, 0.07f);
                    // The left wave runs from 145 to 215 degrees, across the point where atan2
                    // jumps from 180 to -180; arc() raises the angles past the jump, so the wave
                    // is not broken.
                    float waves = std::min(arc(p, {0, 0}, 0.36f, 0.04f, -35.0f, 35.0f),
                                           arc(p, {0, 0}, 0.36f, 0.04f, 145.0f, 215.0f));
                    return std::min(phone, waves);
                },
                kWhite);
            pt.fill([](vec2 p) { return box(p, {-0.11f, -0.26f}, {0.11f, 0.3f}, 0.02f); }, c);
            break;
        }
        case Icon::LargeText: {
            // A small letter and a large one.
            vec4 c = pick(kOrange);
            pt.button(c);
            // Draws a capital A: `at` is the middle of its foot, h its height and w half the
            // stroke's width. The bar sits at 0.38 of the height, where the legs are 0.31 * h from
            // the middle, so its ends at 0.25 * h run into the legs without sticking out.
            auto letter = [](vec2 p, vec2 at, float h, float w) {
                const vec2 top = at + vec2(0.0f, h), left = at - vec2(0.5f * h, 0.0f),
                           right = at + vec2(0.5f * h, 0.0f);
                return std::min({segment(p, left, top, w), segment(p, top, right, w),
                                 segment(p, at + vec2(-0.25f * h, 0.38f * h), at + vec2(0.25f * h, 0.38f * h),
                                         w * 0.8f)});
            };
            pt.fill(
                [&](vec2 p) {
                    return std::min(letter(p, {-0.3f, -0.3f}, 0.36f, 0.055f),
                                    letter(p, {0.19f, -0.34f}, 0.62f, 0.08f));
                },
                kWhite);
            break;
        }
        case Icon::StillMotion: {
            // A ball that has stopped, its speed lines gone faint behind it.
            vec4 c = pick(kBlue);
            pt.button(c);
            pt.fill([](vec2 p) { return circle(p, {0.18f, 0.0f}, 0.2f); }, kWhite);
            pt.fill(
                [](vec2 p) {
                    // The lines end at -0.08 and -0.06 with their caps, short of the ball, which
                    // starts at -0.02. They are see-through, so the button's colour shows in them.
                    return std::min({segment(p, {-0.44f, 0.16f}, {-0.12f, 0.16f}, 0.04f),
                                     segment(p, {-0.4f, 0.0f}, {-0.1f, 0.0f}, 0.04f),
                                     segment(p, {-0.44f, -0.16f}, {-0.12f, -0.16f}, 0.04f)});
                },
                vec4(1.0f, 1.0f, 1.0f, 0.45f));
            break;
        }
        case Icon::Video: {
            vec4 c = pick(kMagenta);
            pt.fill([](vec2 p) { return box(p, {-0.9f, -0.66f}, {0.9f, 0.66f}, 0.22f); }, shade(c, 0.68f));
            pt.fill([](vec2 p) { return box(p, {-0.8f, -0.56f}, {0.8f, 0.56f}, 0.16f); }, c);
            pt.fill(
                [](vec2 p) {
                    std::array<vec2, 3> v{vec2(-0.2f, -0.3f), vec2(0.34f, 0.0f), vec2(-0.2f, 0.3f)};
                    return polygon(p, v) - 0.03f;
                },
                kWhite);
            break;
        }
        case Icon::Lock: {
            vec4 c = pick(kGrey);
            // The shackle and its two posts come before the body, which starts at y = 0.1 and
            // hides their lower ends.
            pt.fill([](vec2 p) { return arc(p, {0, 0.12f}, 0.32f, 0.1f, 0.0f, 180.0f); }, shade(c, 0.75f));
            pt.fill([](vec2 p) { return box(p, {-0.32f, -0.02f}, {-0.12f, 0.14f}); }, shade(c, 0.75f));
            pt.fill([](vec2 p) { return box(p, {0.12f, -0.02f}, {0.32f, 0.14f}); }, shade(c, 0.75f));
            pt.outlined([](vec2 p) { return box(p, {-0.48f, -0.62f}, {0.48f, 0.1f}, 0.1f); }, c, 0.06f);
            pt.fill(
                [](vec2 p) {
                    return std::min(circle(p, {0, -0.2f}, 0.1f), box(p, {-0.04f, -0.45f}, {0.04f, -0.2f}));
                },
                shade(c, 0.45f));
            break;
        }
        case Icon::Car: {
            vec4 c = pick(kWhite);
            auto body = [](vec2 p) {
                std::array<vec2, 4> cabin{vec2(-0.46f, 0.05f), vec2(0.38f, 0.05f), vec2(0.18f, 0.44f),
                                          vec2(-0.3f, 0.44f)};
                // The plain car is layered like the other vehicles, body, glass, then wheels, but
                // is written out here with hubs of a fixed 0.08. A change to the look in
                // paintVehicle() does not reach it.
                return std::min(box(p, {-0.88f, -0.3f}, {0.88f, 0.1f}, 0.12f), polygon(p, cabin) - 0.03f);
            };
            pt.outlined(body, c, 0.05f);
            pt.fill(
                [](vec2 p) {
                    std::array<vec2, 4> glass{vec2(-0.36f, 0.1f), vec2(0.3f, 0.1f), vec2(0.14f, 0.38f),
                                              vec2(-0.25f, 0.38f)};
                    return polygon(p, glass);
                },
                vec4(0.55f, 0.75f, 0.95f, 1.0f));
            for (float x : {-0.5f, 0.5f}) {
                pt.fill([x](vec2 p) { return circle(p, {x, -0.3f}, 0.21f); }, kBlack);
                pt.fill([x](vec2 p) { return circle(p, {x, -0.3f}, 0.08f); }, kSilver);
            }
            break;
        }
        case Icon::SportsCar:
        case Icon::Pickup:
        case Icon::Van:
        case Icon::OffRoader:
        case Icon::Estate:
        case Icon::Racer:
        case Icon::BubbleCar:
        case Icon::MonsterTruck:
            paintVehicleIcon(pt, icon, pick(kWhite));
            break;
        case Icon::Gift: {
            vec4 c = pick(kRed);
            // The box ends at y = 0.2 and the lid, painted next, starts at 0.12, so the lid covers
            // the box's upper rim and appears to rest on it.
            pt.outlined([](vec2 p) { return box(p, {-0.66f, -0.82f}, {0.66f, 0.2f}, 0.05f); }, c, 0.05f);
            pt.outlined(
                [](vec2 p) {
                    return box(p, {-0.8f, 0.12f}, {0.8f, 0.42f}, 0.05f);
                },
                shade(c, 0.9f), 0.05f);
            pt.fill(
                [](vec2 p) {
                    return std::min(box(p, {-0.12f, -0.82f}, {0.12f, 0.42f}),
                                    box(p, {-0.8f, 0.2f}, {0.8f, 0.32f}));
                },
                kYellow);
            pt.fill(
                [](vec2 p) {
                    // Each loop is a full ring reaching 0.22 from its centre, so the two just
                    // touch at x = 0. Their lowest points, at 0.36, overlap the lid, which ends at
                    // 0.42.
                    return std::min(arc(p, {-0.22f, 0.58f}, 0.16f, 0.06f, 0.0f, 360.0f),
                                    arc(p, {0.22f, 0.58f}, 0.16f, 0.06f, 0.0f, 360.0f));
                },
                kYellow);
            break;
        }
        case Icon::Apps: {
            vec4 c = pick(kPurple);
            pt.fill([](vec2 p) { return box(p, {-0.94f, -0.94f}, {0.94f, 0.94f}, 0.3f); }, shade(c, 0.68f));
            pt.fill([](vec2 p) { return box(p, {-0.84f, -0.84f}, {0.84f, 0.84f}, 0.24f); }, c);
            pt.fill(
                [](vec2 p) {
                    // Starts beyond any distance in the cell, so the first tile replaces it and
                    // min() then joins the four.
                    float d = 1e9f;
                    for (float x : {-0.3f, 0.3f}) {
                        for (float y : {-0.3f, 0.3f})
                            d = std::min(d, box(p, {x - 0.2f, y - 0.2f}, {x + 0.2f, y + 0.2f}, 0.07f));
                    }
                    return d;
                },
                kWhite);
            break;
        }
        case Icon::Heart:
            pt.outlined(
                [](vec2 p) {
                    // The triangle's upper corners lie on the outer edges of the circles: at y =
                    // 0.08 a circle reaches 0.3 + sqrt(0.36 * 0.36 - 0.12 * 0.12), about 0.64.
                    // Moving one part without the others would leave a step in the outline.
                    std::array<vec2, 3> tip{vec2(-0.64f, 0.08f), vec2(0.64f, 0.08f), vec2(0.0f, -0.7f)};
                    return std::min(
                        {circle(p, {-0.3f, 0.2f}, 0.36f), circle(p, {0.3f, 0.2f}, 0.36f), polygon(p, tip)});
                },
                pick(kRed));
            break;
        case Icon::Info:
            pt.button(pick(kBlue));
            pt.fill(
                [](vec2 p) {
                    return std::min(circle(p, {0, 0.36f}, 0.1f),
                                    box(p, {-0.08f, -0.44f}, {0.08f, 0.14f}, 0.03f));
                },
                kWhite);
            break;
        case Icon::Shop:
            pt.button(pick(kOrange));
            pt.fill(
                [](vec2 p) {
                    // The handle is the upper half of a ring centred on the bag's top edge, so its
                    // ends run into the bag.
                    return std::min(box(p, {-0.4f, -0.46f}, {0.4f, 0.16f}, 0.06f),
                                    arc(p, {0, 0.16f}, 0.2f, 0.06f, 0.0f, 180.0f));
                },
                kWhite);
            break;
    }
}

// Each sprite name the game shows, with the picture it names and the colour it is painted in (none: the
// picture's own).
struct Named {
    const char* name;
    Icon icon;
    // Empty and set can look the same: "key" leaves it empty and gets the key's own kGold, while
    // "golden_key" asks for kGold outright.
    std::optional<vec4> colour;
};

// Share of each side kept unstretched when the picture is drawn into a rectangle of another shape.
float borderOf(Icon icon) {
    // The panel's corners take 0.47 of its 2 units, about 0.235 of a side, so 0.25 keeps them
    // whole. The pill is a circle with half kept at each side: nothing but its middle line is
    // stretched, and the ends stay round. The other pictures have no such border and stretch as a
    // whole.
    return icon == Icon::Panel ? 0.25f : icon == Icon::Pill ? 0.5f : 0.0f;
}

// Paints nothing itself; the atlas gets a function to call with a cell. Picture and colour are
// captured by value, so the function needs nothing from the table row afterwards. Running it again
// on the same cell gives the same picture, because Painter clears the cell first.
SpriteAtlas::Image imageOf(Icon icon, std::optional<vec4> colour) {
    return {[icon, colour](std::uint8_t* cell, std::size_t rowBytes) {
                Painter painter(cell, rowBytes);
                paintIcon(painter, icon, colour);
            },
            borderOf(icon)};
}

// Several names can share a picture, and a name need not match it: "disc_blue" and "frame_blue"
// are both blue panels, "skip" is the Next arrow and "chest" is the gift. Go by the second column
// when looking for what a sprite shows.
const Named kSprites[] = {
    {"disc_blue", Icon::Panel, kBlue},
    {"disc_orange", Icon::Panel, kOrange},
    {"frame_blue", Icon::Panel, kBlue},
    {"frame_green", Icon::Panel, kGreen},
    {"panel", Icon::Panel, std::nullopt},
    {"panel_white", Icon::Panel, kSilver},
    {"fill", Icon::Pill, std::nullopt},
    {"pill", Icon::Pill, std::nullopt},
    {"knob", Icon::Disc, std::nullopt},
    {"retry", Icon::Retry, std::nullopt},
    {"Key", Icon::Key, std::nullopt},
    {"RewardKey", Icon::Key, std::nullopt},
    {"golden_key", Icon::Key, kGold},
    {"goldkey", Icon::Key, kGold},
    {"key", Icon::Key, std::nullopt},
    {"key_white", Icon::Key, kSilver},
    {"key_yellow", Icon::Key, kYellow},
    {"Coin", Icon::Coin, std::nullopt},
    {"CoinIcon", Icon::Coin, std::nullopt},
    {"PriceCoin", Icon::Coin, std::nullopt},
    {"coin", Icon::Coin, std::nullopt},
    {"x5 COINS", Icon::Coin, std::nullopt},
    {"RateStar", Icon::Star, std::nullopt},
    {"star", Icon::Star, std::nullopt},
    {"play", Icon::Play, std::nullopt},
    {"next", Icon::Next, std::nullopt},
    {"skip", Icon::Next, std::nullopt},
    {"prev", Icon::Back, std::nullopt},
    {"home", Icon::Home, std::nullopt},
    {"settings", Icon::Settings, std::nullopt},
    {"close", Icon::Close, std::nullopt},
    {"check", Icon::Check, std::nullopt},
    {"ok", Icon::Check, std::nullopt},
    {"yes", Icon::Check, std::nullopt},
    {"music", Icon::Sound, std::nullopt},
    {"sound", Icon::Sound, std::nullopt},
    {"sound_off_grey", Icon::SoundOff, kGrey},
    {"glyphs", Icon::Glyphs, std::nullopt},
    {"glyphs_off", Icon::GlyphsOff, std::nullopt},
    {"vibration", Icon::Vibration, std::nullopt},
    {"vibration_off_grey", Icon::Vibration, kGrey},
    {"largetext", Icon::LargeText, std::nullopt},
    {"largetext_off_grey", Icon::LargeText, kGrey},
    {"reducedmotion", Icon::StillMotion, std::nullopt},
    {"reducedmotion_off_grey", Icon::StillMotion, kGrey},
    {"VideoIcon", Icon::Video, std::nullopt},
    {"video", Icon::Video, std::nullopt},
    {"Lock", Icon::Lock, std::nullopt},
    {"lock", Icon::Lock, std::nullopt},
    {"Car", Icon::Car, std::nullopt},
    {"LoadingCar", Icon::Car, std::nullopt},
    {"car", Icon::Car, std::nullopt},
    {"car_blue", Icon::Car, kBlue},
    {"car_green", Icon::Car, kGreen},
    {"car_orange", Icon::Car, kOrange},
    {"car_purple", Icon::Car, kPurple},
    {"car_red", Icon::Car, kRed},
    {"car_white", Icon::Car, kSilver},
    {"car_yellow", Icon::Car, kYellow},
    {"rewardedCar", Icon::Car, std::nullopt},
    {"vehicle", Icon::Car, std::nullopt},
    {"sports", Icon::SportsCar, std::nullopt},
    {"sportsCar", Icon::SportsCar, std::nullopt},
    {"sportscar_red", Icon::SportsCar, kRed},
    {"pickup", Icon::Pickup, std::nullopt},
    {"pickup_green", Icon::Pickup, kGreen},
    {"van", Icon::Van, std::nullopt},
    {"van_yellow", Icon::Van, kYellow},
    {"offroad", Icon::OffRoader, std::nullopt},
    {"offroader_orange", Icon::OffRoader, kOrange},
    {"estate", Icon::Estate, std::nullopt},
    {"estate_purple", Icon::Estate, kPurple},
    {"racer", Icon::Racer, std::nullopt},
    {"racer_pink", Icon::Racer, kPink},
    {"bubble", Icon::BubbleCar, std::nullopt},
    {"bubbleCar", Icon::BubbleCar, std::nullopt},
    {"bubblecar_grey", Icon::BubbleCar, kGrey},
    {"monster", Icon::MonsterTruck, std::nullopt},
    {"monsterTruck", Icon::MonsterTruck, std::nullopt},
    {"monstertruck_black", Icon::MonsterTruck, kBlack},
    {"chest", Icon::Gift, std::nullopt},
    {"gift", Icon::Gift, std::nullopt},
    {"Promo", Icon::Apps, std::nullopt},
    {"promo", Icon::Apps, std::nullopt},
    {"heart", Icon::Heart, std::nullopt},
    {"info", Icon::Info, std::nullopt},
    {"privacy", Icon::Info, std::nullopt},
    {"shop", Icon::Shop, std::nullopt},
};

}  // namespace

// May be called again, or from several threads at once: one call does the registering and the
// others wait for it to finish, so none returns with the table half registered.
void GameSprites::registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A name the table does not hold shows the plain rounded panel, for its tint to colour.
        SpriteAtlas::setDefault(imageOf(Icon::Panel, std::nullopt));
        for (const Named& s : kSprites) SpriteAtlas::add(s.name, imageOf(s.icon, s.colour));
    });
}
