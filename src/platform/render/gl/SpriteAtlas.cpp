/*
 * Supplies UI sprites by name from one RGBA picture, filled on the CPU as names are first asked
 * for. find() returns a sprite it already has, else copies a picture of that name from
 * SpriteTextures into a slot, else has paint() make an icon. For an icon the name is read twice:
 * iconFor() picks the drawing and colourWord() an optional colour, then paintIcon() layers
 * distance-function shapes through a Painter bound to one cell. Painted cells are handed out once,
 * while picture slots are reused in turn. Both routes append to sprites_ and set dirty_.
 */
#include "platform/render/gl/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

#include "platform/image/SpriteTextures.h"

// Each icon is a stack of shapes given by signed distance functions over the cell, x and y from -1 to 1
// with y up, painted one over the other with a pixel of smoothing at every edge.

namespace {

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;
constexpr int kCellsPerRow = SpriteAtlas::kSize / SpriteAtlas::kCell;
// The bottom quarter holds the picture slots.
constexpr int kCellCount = kCellsPerRow * (kCellsPerRow - SpriteAtlas::kPictureSide / SpriteAtlas::kCell);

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

// Scales the colour but not the alpha, so a rim is as opaque as the face it surrounds. A factor of
// 0.62 takes 38 percent off the brightness.
vec4 shade(const vec4& c, float k) {
    return vec4(glm::vec3(c) * k, c.a);
}

// Signed distances: negative inside.
float circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
// The corners lo and hi bound the finished shape, rounding included: the radius first shrinks the
// inner box and is then taken off the distance again. Keep it within half the shorter side, or the
// shape stops short of its ends.
float box(vec2 p, vec2 lo, vec2 hi, float radius = 0.0f) {
    vec2 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    vec2 q = glm::abs(p - c) - h + radius;
    // The first term measures outside the inner box, the second inside it. For a box from -1 to 1
    // with radius 0.2, the point (1, 0) gives q = (0.2, -0.8), so 0.2 + 0 - 0.2 = 0: on the edge.
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// A thick line with round ends: clamping h makes points beyond an end measure to that end. The
// ends a and b must differ, since the length of ba is divided by.
float segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}
// Takes the nearest edge for the distance and flips the sign at each edge that a sideways ray from
// p crosses, so an odd count means inside. The corners may run in either direction, but
// neighbouring corners must differ because the edge length is divided by.
float polygon(vec2 p, const vec2* v, int n) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j starts at the last corner, which closes the outline without repeating the first one.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One end of the height test is inclusive and the other strict, so a ray through a corner
        // shared by two edges is not counted twice on its way past. All three true is an edge
        // crossed in one direction, all three false in the other.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Squared distances were compared in the loop, so a single root here is enough.
    return s * std::sqrt(d);
}
template <std::size_t N>
float polygon(vec2 p, const std::array<vec2, N>& v) {
    return polygon(p, v.data(), int(N));
}
// A band of the circle of radius r from angle a0 to a1 (degrees, counter-clockwise), with round ends.
float arc(vec2 p, vec2 c, float r, float halfWidth, float a0, float a1) {
    vec2 q = p - c;
    // atan2 gives -180 to 180, and the loop below lifts that to a0 or more. For a band from 50 to
    // 340 degrees, a point at -30 becomes 330 and lies in it. The loop just raises the angle, so
    // a0 should not be below -180, and a1 must not be less than a0.
    float a = std::atan2(q.y, q.x) * 180.0f / kPi;
    while (a < a0) a += 360.0f;
    if (a <= a1) return std::abs(glm::length(q) - r) - halfWidth;
    // Past the band, the distance to the nearer end point gives the round caps. A full ring from 0
    // to 360 does not get here.
    auto end = [&](float deg) {
        return c + r * vec2(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
    };
    return std::min(glm::length(p - end(a0)), glm::length(p - end(a1))) - halfWidth;
}
// Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at 90
// degrees puts a point at the top, as y grows up.
float star(vec2 p, vec2 c, float outer, float inner) {
    std::array<vec2, 10> v;
    for (int i = 0; i < 10; ++i) {
        float a = glm::radians(90.0f + 36.0f * float(i));
        v[std::size_t(i)] = c + (i % 2 == 0 ? outer : inner) * vec2(std::cos(a), std::sin(a));
    }
    return polygon(p, v);
}

using Shape = std::function<float(vec2)>;

// Draws into one cell of the atlas. cellX and cellY are the cell's top-left corner in atlas
// pixels, not cell numbers, and the pixels are written straight into the vector passed in, which
// has to outlive the painter. Creating one wipes its cell to transparent, so layers start from
// nothing; later fills cover earlier ones.
class Painter {
public:
    Painter(std::vector<std::uint8_t>& pixels, int cellX, int cellY)
        : pixels_(pixels), x0_(cellX), y0_(cellY) {
        for (int y = 0; y < SpriteAtlas::kCell; ++y) {
            for (int x = 0; x < SpriteAtlas::kCell; ++x) store(x, y, vec4(0.0f));
        }
    }

    // Paints `color` where the shape is inside, over what is there.
    void fill(const Shape& shape, const vec4& color) {
        const float pixel = 2.0f / float(SpriteAtlas::kCell);
        for (int y = 0; y < SpriteAtlas::kCell; ++y) {
            for (int x = 0; x < SpriteAtlas::kCell; ++x) {
                // Samples the middle of the pixel and turns the rows over: row 0 is the top of the
                // cell, near y = 1.
                vec2 p((float(x) + 0.5f) * pixel - 1.0f, 1.0f - (float(y) + 0.5f) * pixel);
                // An edge exactly through the pixel's middle gives 0.5; half a pixel further in
                // gives full cover and half a pixel out gives none. This needs shapes that return
                // true distances near their edge, or the smoothing gets wider or narrower.
                float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f) * color.a;
                if (cover <= 0.0f) continue;
                vec4 dst = load(x, y);
                // Colours are stored without alpha multiplied in, so the blend divides by the
                // resulting alpha, which is above 0 because empty cover was skipped. Half cover of
                // red on an empty pixel gives alpha 0.5 and full red, so edges fade without
                // darkening.
                float a = cover + dst.a * (1.0f - cover);
                glm::vec3 rgb = (glm::vec3(color) * cover + glm::vec3(dst) * dst.a * (1.0f - cover)) / a;
                store(x, y, vec4(rgb, a));
            }
        }
    }
    // The shape with a darker rim around it.
    void outlined(const Shape& shape, const vec4& color, float rim = 0.07f) {
        // Taking the rim off the distance grows the shape by that much all round. The larger,
        // darker copy goes first, and the shape itself then leaves just its border showing.
        fill([&](vec2 p) { return shape(p) - rim; }, shade(color, 0.62f));
        fill(shape, color);
    }
    // A round button: a darker rim, the face, and a soft light on its upper half.
    void button(const vec4& color) {
        fill([](vec2 p) { return circle(p, {0, 0}, 0.96f); }, shade(color, 0.68f));
        fill([](vec2 p) { return circle(p, {0, 0}, 0.86f); }, color);
        // max keeps what lies in both shapes: the second term is negative above y = 0.05, so the
        // light stays on the upper part of the circle.
        fill([](vec2 p) { return std::max(circle(p, {0, 0}, 0.80f), -(p.y - 0.05f)); }, vec4(1, 1, 1, 0.14f));
    }

private:
    vec4 load(int x, int y) const {
        // Atlas rows are kSize pixels long, not kCell, so the cell's offset is added to both
        // coordinates before the step of four bytes per pixel.
        std::size_t i = (std::size_t(y0_ + y) * SpriteAtlas::kSize + std::size_t(x0_ + x)) * 4;
        return vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
    }
    // Clamps before the cast, as a value outside 0 to 255 would not fit a byte, and rounds to
    // nearest so that a loaded colour stores back unchanged.
    void store(int x, int y, const vec4& c) {
        std::size_t i = (std::size_t(y0_ + y) * SpriteAtlas::kSize + std::size_t(x0_ + x)) * 4;
        for (int k = 0; k < 4; ++k)
            pixels_[i + std::size_t(k)] = std::uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    }

    std::vector<std::uint8_t>& pixels_;
    int x0_, y0_;
};

// The cast matters: std::tolower is undefined for the negative values a plain char can take with
// non-ASCII bytes.
std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words of a name: split at anything not a letter or digit, and where a lower-case letter meets a capital.
std::vector<std::string> words(std::string_view name) {
    // "btn_SoundOff" gives btn, sound and off: the underscore ends the first word and the capital
    // O after d ends the second. Capitals in a row and digits do not split, so "HDVideo" stays one
    // word.
    std::vector<std::string> out;
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        bool capitalAfterLower = i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
                                 std::islower(static_cast<unsigned char>(name[i - 1]));
        // The finished word is moved out before the current character is added, so a capital that
        // splits starts the next word. The empty check keeps runs of separators from producing
        // empty words.
        if ((!alnum || capitalAfterLower) && !word.empty()) out.push_back(std::exchange(word, {}));
        if (alnum) word += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// Long keywords match anywhere in the name ("goldcoin"); short ones only as a whole word ("ok", "red").
// A leading '*' lets a short one match anywhere ("goldkey"), a leading '=' holds a long one to whole
// words ("back" is not in "backdrop").
bool mentions(const std::string& lower, const std::vector<std::string>& ws,
              std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        std::string_view key(k);
        // Keys are to be written in lower case, since both lower and ws are, and must not be empty
        // because the first character is read. A marker replaces this length rule, so its own
        // character in the count does no harm.
        bool anywhere = key.size() >= 4;
        if (key.front() == '*' || key.front() == '=') {
            anywhere = key.front() == '*';
            key.remove_prefix(1);
        }
        if (anywhere ? lower.find(key) != std::string::npos
                     : std::find(ws.begin(), ws.end(), key) != ws.end()) {
            return true;
        }
    }
    return false;
}

// The colour a name asks for, or nothing, in which case paintIcon() uses the icon's own. The
// table's order decides between two colours, not the name's: "RedGoldCoin" comes out gold because
// gold stands before red.
std::optional<vec4> colourWord(std::string_view name) {
    std::string lower = lowercase(name);
    auto ws = words(name);
    struct Named {
        std::initializer_list<const char*> keys;
        vec4 colour;
    };
    // "white" gives kSilver, slightly darker than the kWhite that panels and cars get when the
    // name has no colour. "red" is short and so needs a word of its own: "RedCar" matches,
    // "scored" does not.
    const Named named[] = {
        {{"yellow"}, kYellow}, {{"gold"}, kGold},     {{"white"}, kSilver}, {{"grey", "gray"}, kGrey},
        {{"silver"}, kSilver}, {{"green"}, kGreen},   {{"blue"}, kBlue},    {{"red"}, kRed},
        {{"orange"}, kOrange}, {{"purple"}, kPurple}, {{"pink"}, kPink},    {{"black"}, kBlack},
    };
    for (const auto& n : named) {
        if (mentions(lower, ws, n.keys)) return n.colour;
    }
    return std::nullopt;
}

// A vehicle seen from the side: its body in the colour with a rim, its windows, its wheels (x, y, radius)
// with their hubs.
void paintVehicle(Painter& pt, const vec4& c, const Shape& body, const Shape& glass,
                  std::initializer_list<glm::vec3> wheels) {
    // The order is the layering: glass over the body, wheels over both, and each hub over its own
    // tyre at 0.4 of the radius.
    pt.outlined(body, c, 0.05f);
    pt.fill(glass, vec4(0.55f, 0.75f, 0.95f, 1.0f));
    for (const glm::vec3& w : wheels) {
        pt.fill([w](vec2 p) { return circle(p, {w.x, w.y}, w.z); }, kBlack);
        pt.fill([w](vec2 p) { return circle(p, {w.x, w.y}, w.z * 0.4f); }, kSilver);
    }
}

template <std::size_t N>
Shape poly(std::array<vec2, N> v) {
    // Copies the corners into the function, so the Shape stays valid after the array it was made
    // from is gone.
    return [v](vec2 p) { return polygon(p, v); };
}

// Where a drawing has a front it faces right: the sports car's spoiler, the pickup's tailgate and
// the off-roader's spare wheel are on the left. Wheel centres lie near the lower edge of the body,
// so about half of a wheel hangs below it.
void paintVehicleIcon(Painter& pt, SpriteAtlas::Icon icon, const vec4& c) {
    using Icon = SpriteAtlas::Icon;
    switch (icon) {
        case Icon::SportsCar:
            paintVehicle(
                pt, c,
                [](vec2 p) {
                    std::array<vec2, 4> cabin{vec2(-0.5f, -0.05f), vec2(0.3f, -0.05f), vec2(0.05f, 0.2f),
                                              vec2(-0.38f, 0.2f)};
                    // min joins shapes into one outline, so the rim runs round the whole car and
                    // not between its parts. A constant taken off a distance, as for the cabin
                    // here, grows that shape and rounds its corners.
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
                    // The cargo body and the lower bonnet overlap from x = 0.5 to 0.62, so no gap
                    // opens where their rounded corners meet.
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
            // Painted before the body, which then covers its right part and leaves the spare wheel
            // sticking out at the tail.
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
                    // The box on the roof starts at 0.46, just above the cabin's top of 0.42 +
                    // 0.03 = 0.45; the 0.05 rim closes that gap.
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
                    // Here the glass is a round helmet shape resting on the hull: its lowest point
                    // is 0.08 - 0.13 = -0.05, about where the sloping top edge passes.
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
                    // The same centre as the dome with a radius 0.1 smaller leaves an even frame
                    // of bodywork, and the cut at y = 0.1 makes the window's flat sill.
                    return std::max(circle(p, {0.0f, 0.06f}, 0.36f), -(p.y - 0.1f));
                },
                {{-0.48f, -0.32f, 0.18f}, {0.48f, -0.32f, 0.18f}});
            break;
        case Icon::MonsterTruck:
            // The frame goes first, so the body and wheels hide its edges and grey shows just
            // between the wheels, under the body.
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
        // Icons other than the eight vehicles above paint nothing here; paintIcon() sends no
        // others.
        default:
            break;
    }
}

// Draws one icon into a freshly cleared cell. Statements run from back to front, so moving a fill
// changes what covers what. The lambdas that capture by reference are fine because fill() runs
// them before it returns.
void paintIcon(Painter& pt, SpriteAtlas::Icon icon, const std::optional<vec4>& colour) {
    using Icon = SpriteAtlas::Icon;
    // A colour from the name replaces the icon's main colour; white symbols, yellow ribbons and
    // vehicle glass stay as they are.
    auto pick = [&](const vec4& fallback) { return colour.value_or(fallback); };
    switch (icon) {
        case Icon::Panel:
            // The corner radius is tied to the Panel border set in paint(): change one and check
            // the other.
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
            // The ring runs counter-clockwise from 50 to 340 degrees, leaving a gap of 70 degrees
            // for the arrow head at the 50-degree end.
            const float r = 0.44f, end = 50.0f;
            vec2 at = r * vec2(std::cos(glm::radians(end)), std::sin(glm::radians(end)));
            // Turning the outward direction by a right angle gives the clockwise tangent, so the
            // head points into the gap. Its base sits 0.04 behind the ring's end, overlapping it
            // so that no seam shows.
            vec2 radial = glm::normalize(at), along(radial.y, -radial.x);  // clockwise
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
                // A full ring with radius 0.27 and half width 0.11 leaves a hole of radius 0.16,
                // which the rim of outlined() narrows to 0.09.
                float bow = arc(p, {-0.48f, 0.0f}, 0.27f, 0.11f, 0.0f, 360.0f);
                float shaft = box(p, {-0.24f, -0.085f}, {0.86f, 0.085f}, 0.03f);
                float tooth1 = box(p, {0.44f, -0.34f}, {0.56f, 0.0f}, 0.02f);
                float tooth2 = box(p, {0.68f, -0.28f}, {0.80f, 0.0f}, 0.02f);
                return std::min({bow, shaft, tooth1, tooth2});
            };
            pt.outlined(key, c);
            // Adding 0.05 shrinks the key, and max keeps the part above y = 0.02. On the shaft,
            // whose top is at 0.085, that leaves a thin light from 0.02 to 0.035.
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
                    // Angles from 110 to 160 degrees put the shine at the upper left, over the
                    // face and inside its edge at 0.78.
                    return arc(p, {0, 0}, 0.68f, 0.05f, 110.0f, 160.0f);
                },
                vec4(1, 1, 1, 0.55f));
            break;
        }
        case Icon::Star:
            // The star's top is a full radius from its centre but its lower points just 0.81 of
            // one, so it is moved down 0.04: it spans about 0.82 to -0.74 and sits near the
            // middle.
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
            float s = icon == Icon::Next ? 1.0f : -1.0f;
            pt.fill(
                [s](vec2 p) {
                    // Flipping x mirrors the sample point, so one right-pointing arrow also draws
                    // Back.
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
            // Painted in the button's face colour, the door looks like an opening in the white
            // house.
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
                        // Turns the sample point back by the tooth's angle, so a single box on the
                        // right-hand side stands in for all eight. It starts at 0.2, well inside
                        // the disc of radius 0.36, and ends at 0.52, so 0.16 of it shows.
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
                    // The two strokes share the point (-0.1, -0.28), where their round ends merge
                    // into a smooth corner.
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
                        // Both waves are centred on the speaker's right edge and differ in radius;
                        // with half widths of 0.05 the gap between them is 0.06.
                        return std::min({speaker(p), arc(p, {0.08f, 0}, 0.2f, 0.05f, -50.0f, 50.0f),
                                         arc(p, {0.08f, 0}, 0.36f, 0.05f, -50.0f, 50.0f)});
                    },
                    kWhite);
            } else {
                pt.fill(speaker, kWhite);
                // A strip in the button's colour first, 0.13 to either side, then the white stroke
                // of 0.065 over it: this leaves a gap of 0.065 along both sides, without which the
                // stroke would merge with the white speaker.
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
                    const float s = 0.15f;
                    std::array<vec2, 4> diamond{vec2(0.24f, 0.24f - s), vec2(0.24f + s, 0.24f),
                                                vec2(0.24f, 0.24f + s), vec2(0.24f - s, 0.24f)};
                    // The triangle and square use 0.8 of the half size on some sides so that the
                    // four shapes look equally large inside the same spacing.
                    std::array<vec2, 3> triangle{vec2(-0.24f - s, -0.24f - s * 0.8f),
                                                 vec2(-0.24f + s, -0.24f - s * 0.8f),
                                                 vec2(-0.24f, -0.24f + s)};
                    return std::min({circle(p, {-0.24f, 0.24f}, s), polygon(p, diamond), polygon(p, triangle),
                                     box(p, {0.24f - s * 0.8f, -0.24f - s * 0.8f},
                                         {0.24f + s * 0.8f, -0.24f + s * 0.8f})});
                },
                kWhite);
            if (icon == Icon::GlyphsOff) {
                // The same two-step stroke as on SoundOff, cutting a gap through the white shapes
                // before drawing the line.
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
                    // The left wave ends at 215 degrees and not at -145, because arc() needs its
                    // second angle to be the larger.
                    float waves = std::min(arc(p, {0, 0}, 0.36f, 0.04f, -35.0f, 35.0f),
                                           arc(p, {0, 0}, 0.36f, 0.04f, 145.0f, 215.0f));
                    return std::min(phone, waves);
                },
                kWhite);
            // The screen is the button's colour again, inset by 0.07 at the sides, which leaves
            // the phone as a white frame.
            pt.fill([](vec2 p) { return box(p, {-0.11f, -0.26f}, {0.11f, 0.3f}, 0.02f); }, c);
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
            // The shackle and its legs go before the body, whose top at 0.1 then hides the lower
            // ends of the legs at -0.02.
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
            // x is captured by value, so each wheel's function holds its own position.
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
            pt.outlined([](vec2 p) { return box(p, {-0.66f, -0.82f}, {0.66f, 0.2f}, 0.05f); }, c, 0.05f);
            pt.outlined(
                [](vec2 p) {
                    // The lid is drawn after the box and reaches down to 0.12, covering the box's
                    // top edge at 0.2 and its rim.
                    return box(p, {-0.8f, 0.12f}, {0.8f, 0.42f}, 0.05f);
                },
                shade(c, 0.9f), 0.05f);
            pt.fill(
                [](vec2 p) {
                    // The ribbon comes after both parts, so its upright band runs unbroken over
                    // the lid's rim.
                    return std::min(box(p, {-0.12f, -0.82f}, {0.12f, 0.42f}),
                                    box(p, {-0.8f, 0.2f}, {0.8f, 0.32f}));
                },
                kYellow);
            pt.fill(
                [](vec2 p) {
                    // Two rings with outer radius 0.22 form the bow. Their lowest point, 0.58 -
                    // 0.22 = 0.36, is below the lid's top at 0.42, so they touch the present.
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
                    // Starts farther away than a point in the cell can be, so the first tile's
                    // distance replaces it.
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
                    // The circles overlap, as their radius of 0.36 is more than their offset of
                    // 0.3, leaving the notch at about y = 0.4. The triangle's flat top lies inside
                    // them, so just its point adds to the outline.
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
                    // The handle is the upper half of a ring centred on the bag's top edge, so
                    // both of its ends meet the bag.
                    return std::min(box(p, {-0.4f, -0.46f}, {0.4f, 0.16f}, 0.06f),
                                    arc(p, {0, 0.16f}, 0.2f, 0.06f, 0.0f, 180.0f));
                },
                kWhite);
            break;
    }
}

}  // namespace

// Four bytes per pixel, all zero and therefore transparent until a cell or slot is filled.
SpriteAtlas::SpriteAtlas() : pixels_(std::size_t(kSize) * kSize * 4, 0) {
    sprites_.reserve(kCellCount);
}

// Guesses the drawing from the words in the name. The first test that matches wins, so a new
// keyword has to be checked against the names that earlier lines already catch, and a specific
// drawing must stand before the general one.
SpriteAtlas::Icon SpriteAtlas::iconFor(std::string_view name) {
    std::string lower = lowercase(name);
    auto ws = words(name);
    auto is = [&](std::initializer_list<const char*> keys) { return mentions(lower, ws, keys); };
    // Has to come before the star test: "restart" contains "star", which matches anywhere in a
    // name.
    if (is({"retry", "restart", "replay", "reload", "reset", "again"})) return Icon::Retry;
    if (is({"*key"})) return Icon::Key;
    if (is({"coin", "money", "cash"})) return Icon::Coin;
    if (is({"star", "=rate", "rating"})) return Icon::Star;
    // Held to whole words, so "block" and "clock" do not turn into padlocks.
    if (is({"=lock", "=locked", "padlock", "unlock"})) return Icon::Lock;
    if (is({"sound", "music", "speaker", "audio", "volume"})) {
        // "off" is short and must be a word of its own: "SoundOff" and "sound_off" give the
        // crossed-out speaker, while "soundoff" is one word and gives the plain one.
        return is({"off", "mute", "muted", "disabled"}) ? Icon::SoundOff : Icon::Sound;
    }
    if (is({"glyph", "shapes"})) return is({"off", "hidden", "disabled"}) ? Icon::GlyphsOff : Icon::Glyphs;
    // A stem on purpose of the match rule: "vibrat" is found in both "vibrate" and "vibration".
    if (is({"vibrat", "haptic", "shake"})) return Icon::Vibration;
    if (is({"video", "=reward", "watch"})) return Icon::Video;
    if (is({"promo", "=more", "=apps", "games"})) return Icon::Apps;
    if (is({"gift", "chest", "surprise", "box", "present"})) return Icon::Gift;
    // The particular vehicles precede the general car below, since "SportsCar" also has the word
    // car and "MonsterTruck" also contains "truck".
    if (is({"sports"})) return Icon::SportsCar;
    if (is({"pickup"})) return Icon::Pickup;
    if (is({"van"})) return Icon::Van;
    if (is({"offroad"})) return Icon::OffRoader;
    if (is({"estate"})) return Icon::Estate;
    if (is({"racer", "racing"})) return Icon::Racer;
    if (is({"bubble"})) return Icon::BubbleCar;
    if (is({"monster"})) return Icon::MonsterTruck;
    // "car" matches as a whole word, so "card" is no vehicle and "cart" goes on to the shop test.
    if (is({"car", "vehicle", "truck"})) return Icon::Car;
    if (is({"=play", "start"})) return Icon::Play;
    if (is({"next", "continue", "forward", "skip"})) return Icon::Next;
    // With '=' here and on "=round" below, "background" matches neither and ends up as a Panel.
    if (is({"=back", "prev", "previous", "return"})) return Icon::Back;
    if (is({"home", "menu"})) return Icon::Home;
    if (is({"setting", "gear", "option", "config"})) return Icon::Settings;
    if (is({"close", "cross", "exit", "cancel", "quit", "no"})) return Icon::Close;
    if (is({"check", "tick", "ok", "yes", "done", "confirm", "accept"})) return Icon::Check;
    if (is({"heart", "life", "lives"})) return Icon::Heart;
    if (is({"info", "privacy", "policy", "about"})) return Icon::Info;
    if (is({"shop", "store", "cart", "buy"})) return Icon::Shop;
    if (is({"circle", "dot", "=round", "knob", "handle", "=ball"})) return Icon::Disc;
    if (is({"bar", "fill", "progress", "slider", "track", "pill"})) return Icon::Pill;
    // A name with no known word still gets a drawing: a plain rounded panel that can be tinted by
    // its colour word.
    return Icon::Panel;
}

// The reference points into sprites_, so use or copy it before another lookup, which may add or
// remove entries. Names already listed are tried first: one that was painted keeps its icon even
// if SpriteTextures has a picture for it later.
const SpriteAtlas::Sprite& SpriteAtlas::find(std::string_view name) {
    // lastHit_ is a shortcut for the same name asked for repeatedly. Both the bound and the name
    // are checked, so an outdated index just leads to the search below.
    if (lastHit_ < sprites_.size() && sprites_[lastHit_].first == name) return sprites_[lastHit_].second;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i].first == name) {
            lastHit_ = i;
            return sprites_[i].second;
        }
    }
    if (TexturePtr picture = SpriteTextures::find(name))
        return copyPicture(name, picture->pixels().data(), picture->width(), picture->height());
    return paint(name);
}

// Scales a picture to a square of kPictureSide, whatever its proportions, and files it under the
// name. rgba must hold width * height pixels of four bytes, in rows without padding, and both
// sizes must be at least 1.
const SpriteAtlas::Sprite& SpriteAtlas::copyPicture(std::string_view name, const std::uint8_t* rgba,
                                                    int width, int height) {
    // Slots are taken in turn, so once all are used the picture copied longest ago gives way.
    const int slot = nextPicture_++ % kPictureSlots;
    const std::string old = std::exchange(pictureInSlot_[slot], std::string(name));
    if (!old.empty()) {
        // The evicted name has to leave the list, or a later lookup would return this slot with
        // the newcomer's pixels. Without an entry, that lookup copies the picture again. Erasing
        // moves later entries forward, hence the reset of lastHit_.
        std::erase_if(sprites_, [&](const auto& entry) { return entry.first == old; });
        lastHit_ = 0;
    }
    // The slots lie side by side in the bottom strip, below the cells that paint() hands out.
    const int cx = slot * kPictureSide, cy = kSize - kPictureSide;
    // Each atlas pixel averages the picture's pixels under it (or takes the nearest when enlarging).
    for (int y = 0; y < kPictureSide; ++y) {
        // With a picture twice as tall as the slot, row 3 covers source rows 6 and 7. With one
        // half as tall, rows 2 and 3 both take source row 1; the max guarantees one row where the
        // division would give none.
        const int y0 = y * height / kPictureSide, y1 = std::max(y0 + 1, (y + 1) * height / kPictureSide);
        for (int x = 0; x < kPictureSide; ++x) {
            const int x0 = x * width / kPictureSide, x1 = std::max(x0 + 1, (x + 1) * width / kPictureSide);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p =
                        rgba + (std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            // At least 1, because both ranges hold at least one pixel.
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            std::uint8_t* out = pixels_.data() + (std::size_t(cy + y) * kSize + std::size_t(cx + x)) * 4;
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(sum[c] / n);
        }
    }
    Sprite s;
    // Inset by half a texel at both ends, as for painted cells, so filtering does not reach into
    // the next slot.
    s.uvMin = (glm::vec2(cx, cy) + 0.5f) / float(kSize);
    s.uvMax = (glm::vec2(cx + kPictureSide, cy + kPictureSide) - 0.5f) / float(kSize);
    sprites_.emplace_back(std::string(name), s);
    lastHit_ = sprites_.size() - 1;
    dirty_ = true;
    return sprites_.back().second;
}

// Makes an icon for a name with no picture. A painted cell is not given back here, so the number
// of different painted names is limited to kCellCount.
const SpriteAtlas::Sprite& SpriteAtlas::paint(std::string_view name) {
    // The name is not added to sprites_ in this case, so a later lookup of it searches the list
    // and arrives here again.
    if (nextCell_ >= kCellCount) {
        // Full: the newcomer shares the first sprite painted, which is as good a panel as any.
        return sprites_.front().second;
    }
    int cell = nextCell_++;
    // Cells are numbered along a row, then down: cell 0 is the top-left one and cell kCellsPerRow
    // begins the second row.
    int cx = (cell % kCellsPerRow) * kCell, cy = (cell / kCellsPerRow) * kCell;
    Painter painter(pixels_, cx, cy);
    Icon icon = iconFor(name);
    paintIcon(painter, icon, colourWord(name));
    Sprite s;
    // Half a texel in, so neighbouring cells never bleed in when filtered.
    s.uvMin = (glm::vec2(cx, cy) + 0.5f) / float(kSize);
    s.uvMax = (glm::vec2(cx + kCell, cy + kCell) - 0.5f) / float(kSize);
    // A quarter of the cell is 0.5 in shape units, and Panel's corner curve ends 0.02 + 0.45 =
    // 0.47 from the cell's edge, so that border holds the whole curve. Pill is a circle, so its
    // border takes half the cell from either side. The other icons get none.
    s.border = icon == Icon::Panel ? 0.25f : icon == Icon::Pill ? 0.5f : 0.0f;
    sprites_.emplace_back(std::string(name), s);
    // The new entry is the last one, so asking for the same name again skips the search.
    lastHit_ = sprites_.size() - 1;
    dirty_ = true;
    return sprites_.back().second;
}
