/*
 * Builds the game's models in code out of coloured boxes, prisms, wheels and a sphere: vehicles,
 * parking spots, glyphs, coins, keys and hurdles. A public function fills a local MeshBuilder part
 * by part and returns what finish() makes of it, so no state passes from one call to the next.
 * Vehicles stand on y = 0 with their front towards +z. vehicle() picks a design by number and
 * hands it a footprint to scale itself to. setFrame() turns and moves the parts added after it, so
 * resetFrame() has to come before any part given in the model's own coordinates.
 */
#include "content/art/GameMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Moves the red, green and blue of `a` towards `b` by the share `t`, but keeps the alpha of `a`.
// Towards black at 0.25, a red of 0.8 becomes 0.6.
glm::vec4 mixColor(const glm::vec4& a, const glm::vec4& b, float t) {
    return glm::vec4(glm::vec3(a + (b - a) * t), a.a);
}

// Colours of the parts that stay the same whatever body colour a vehicle is given.
const glm::vec4 kGlass{0.16f, 0.22f, 0.32f, 1.0f};
const glm::vec4 kTyre{0.09f, 0.09f, 0.10f, 1.0f};
const glm::vec4 kHeadlight{1.0f, 0.97f, 0.78f, 1.0f};
const glm::vec4 kTaillight{0.85f, 0.08f, 0.06f, 1.0f};
const glm::vec4 kChassis{0.22f, 0.22f, 0.24f, 1.0f};
const glm::vec4 kPost{0.55f, 0.57f, 0.60f, 1.0f};
const glm::vec4 kStripeRed{0.86f, 0.12f, 0.10f, 1.0f};
const glm::vec4 kStripeWhite{0.96f, 0.96f, 0.94f, 1.0f};

// The outline of a spot's shape, about `r` in radius, centred on the origin.
std::vector<glm::vec2> shapeOutline(SpotShape shape, float r) {
    // The cornered shapes get a larger radius than the circle because a polygon fills less of the
    // circle round it. The square is turned by an eighth of a turn so its sides run along x and z;
    // at r = 1 its corners are 1.2 out but its sides only about 0.85.
    switch (shape) {
        case SpotShape::Circle:
            return MeshBuilder::regularPolygon(20, r);
        case SpotShape::Square:
            return MeshBuilder::regularPolygon(4, r * 1.2f, kPi / 4.0f);
        // Points towards +z, the way a vehicle parks.
        case SpotShape::Triangle:
            return MeshBuilder::regularPolygon(3, r * 1.15f, kPi / 2.0f);
        case SpotShape::Diamond:
            return MeshBuilder::regularPolygon(4, r * 1.2f);
    }
    // Reached only by a value outside the enum, which is drawn as a circle.
    return MeshBuilder::regularPolygon(20, r);
}

}  // namespace

MeshPtr GameMeshes::car(const glm::vec4& bodyColor) {
    MeshBuilder b("car");
    glm::vec4 lower = mixColor(bodyColor, {0, 0, 0, 1}, 0.25f);
    b.slab({-0.95f, 0.30f, -2.0f}, {0.95f, 0.90f, 2.0f}, bodyColor);    // body
    // Stands 0.02 out from the body on every side. Faces lying in the same plane would flicker
    // against each other, so parts laid over others in these models are a little larger or stand a
    // little proud.
    b.slab({-0.97f, 0.28f, -2.02f}, {0.97f, 0.45f, 2.02f}, lower);      // sill and bumpers
    b.slab({-0.80f, 0.90f, -1.10f}, {0.80f, 1.38f, 0.70f}, kGlass);     // windows
    b.slab({-0.84f, 1.38f, -1.15f}, {0.84f, 1.50f, 0.75f}, bodyColor);  // roof
    // A wheel's centre is as high as its radius, so the tyre just touches the ground at y = 0.
    for (float x : {-0.9f, 0.9f}) {
        for (float z : {-1.3f, 1.3f}) b.wheel({x, 0.35f, z}, 0.35f, 0.30f, kTyre);
    }
    for (float s : {-1.0f, 1.0f}) {
        b.slab({s * 0.85f - 0.15f, 0.60f, 1.98f}, {s * 0.85f + 0.15f, 0.76f, 2.06f}, kHeadlight);
        b.slab({s * 0.80f - 0.15f, 0.62f, -2.06f}, {s * 0.80f + 0.15f, 0.76f, -1.98f}, kTaillight);
    }
    return b.finish();
}

MeshPtr GameMeshes::truck(const glm::vec4& bodyColor) {
    MeshBuilder b("truck");
    glm::vec4 cab = mixColor(bodyColor, {0, 0, 0, 1}, 0.2f);
    b.slab({-1.0f, 0.40f, -3.0f}, {1.0f, 0.72f, 3.0f}, kChassis);
    b.slab({-1.1f, 0.72f, 1.60f}, {1.1f, 2.20f, 3.0f}, cab);
    b.slab({-1.0f, 1.45f, 2.90f}, {1.0f, 2.05f, 3.06f}, kGlass);    // windscreen
    // One box right through the cab: only the 0.04 that sticks out at either side is seen, which
    // makes both windows at once. The stripe on the cargo box works the same way, with 0.02
    // showing.
    b.slab({-1.14f, 1.45f, 2.05f}, {1.14f, 2.00f, 2.75f}, kGlass);  // side windows
    b.slab({-1.12f, 0.72f, -3.0f}, {1.12f, 2.60f, 1.45f},
           bodyColor);  // cargo box: the colour seen from above
    b.slab({-1.14f, 1.10f, -2.9f}, {1.14f, 1.40f, 1.35f}, kStripeWhite);  // side stripe
    for (float x : {-1.0f, 1.0f}) {
        // Two axles close together under the cargo box and one under the cab, six wheels in all.
        for (float z : {-2.2f, -1.2f, 2.2f}) b.wheel({x, 0.45f, z}, 0.45f, 0.36f, kTyre);
    }
    for (float s : {-1.0f, 1.0f}) {
        b.slab({s * 0.85f - 0.15f, 0.85f, 2.98f}, {s * 0.85f + 0.15f, 1.05f, 3.08f}, kHeadlight);
        b.slab({s * 0.90f - 0.12f, 0.85f, -3.08f}, {s * 0.90f + 0.12f, 1.05f, -2.98f}, kTaillight);
    }
    return b.finish();
}
namespace {

// Half width, half length and wheel radius of the ground a vehicle model covers.
struct Footprint {
    float w, l, r;
};

// Four wheels at the corners (±x, ±z). The radius is also the height of the centre, so a design
// can change its wheel size and still stand on the ground.
void wheelsAt(MeshBuilder& b, float radius, float width, float x, float z) {
    for (float sx : {-x, x}) {
        for (float sz : {-z, z}) b.wheel({sx, radius, sz}, radius, width, kTyre);
    }
}

// `front` and `back` are both distances from the middle; `back` is negated here, so callers pass
// it as a positive number. Each light is 0.08 deep and centred on the body's end face, leaving
// 0.04 showing. A body that stops short of the footprint must pass its own end, as offRoader()
// does with 0.95 * l.
void lightsAt(MeshBuilder& b, float x, float y0, float y1, float front, float back) {
    for (float s : {-1.0f, 1.0f}) {
        b.slab({s * x - 0.15f, y0, front - 0.04f}, {s * x + 0.15f, y1, front + 0.04f}, kHeadlight);
        b.slab({s * x - 0.15f, y0, -back - 0.04f}, {s * x + 0.15f, y1, -back + 0.04f}, kTaillight);
    }
}

// Low and wide, a glass canopy behind the middle and a wing on the tail.
void sportsCar(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    // In this and the other designs, widths and lengths follow the footprint while the body's
    // heights are fixed: on a truck's footprint the car gets wider and longer, not taller. Only
    // the wheels grow in height, through f.r.
    const float w = f.w, l = f.l;
    b.slab({-w, 0.22f, -l}, {w, 0.62f, l}, c);
    b.slab({-w - 0.02f, 0.40f, -0.9f * l}, {w + 0.02f, 0.48f, 0.9f * l}, kStripeWhite);
    b.slab({-0.72f * w, 0.62f, -0.55f * l}, {0.72f * w, 0.94f, 0.22f * l}, kGlass);
    b.slab({-0.64f * w, 0.94f, -0.5f * l}, {0.64f * w, 1.02f, 0.12f * l}, c);
    // Two struts from the body's top at 0.62 up to the underside of the wing at 0.84; move the
    // three together.
    for (float x : {-0.7f * w, 0.7f * w})
        b.slab({x - 0.05f, 0.62f, -0.95f * l}, {x + 0.05f, 0.84f, -0.85f * l}, kChassis);
    b.slab({-w, 0.84f, -l}, {w, 0.90f, -0.8f * l}, kChassis);
    wheelsAt(b, 0.9f * f.r, 0.36f, 0.92f * w, 0.62f * l);
    lightsAt(b, 0.8f * w, 0.42f, 0.54f, l, l);
}

// A cab in front, an open bed behind it.
void pickup(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-w, 0.30f, -l}, {w, 0.72f, l}, c);
    b.slab({-w + 0.1f, 0.72f, -l + 0.1f}, {w - 0.1f, 0.76f, -0.05f * l}, kChassis);  // the bed's floor
    // The bed's sides are 0.1 thick and end at z = 0, where the cab begins. The floor is inset by
    // the same 0.1 to fit between them.
    b.slab({-w, 0.72f, -l}, {-w + 0.1f, 1.0f, 0.0f}, c);
    b.slab({w - 0.1f, 0.72f, -l}, {w, 1.0f, 0.0f}, c);
    b.slab({-w, 0.72f, -l}, {w, 1.0f, -l + 0.1f}, c);
    b.slab({-w, 0.72f, 0.55f * l}, {w, 0.86f, l}, c);  // bonnet
    b.slab({-0.94f * w, 0.72f, 0.0f}, {0.94f * w, 1.22f, 0.56f * l}, kGlass);
    b.slab({-0.96f * w, 1.22f, -0.02f * l}, {0.96f * w, 1.36f, 0.58f * l}, c);
    wheelsAt(b, f.r, 0.32f, 0.9f * w, 0.65f * l);
    lightsAt(b, 0.82f * w, 0.52f, 0.68f, l, l);
}

// A tall box with a short bonnet and a band of windows.
void van(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-w, 0.30f, -l}, {w, 1.85f, 0.75f * l}, c);
    b.slab({-w, 0.30f, 0.75f * l}, {w, 0.95f, l}, c);
    // Straddles the front of the tall box at 0.75 * l, so the glass shows above the bonnet.
    b.slab({-0.9f * w, 1.0f, 0.74f * l}, {0.9f * w, 1.65f, 0.78f * l}, kGlass);
    b.slab({-w - 0.02f, 1.15f, -0.85f * l}, {w + 0.02f, 1.6f, 0.6f * l}, kGlass);
    b.slab({-w - 0.03f, 0.70f, -0.95f * l}, {w + 0.03f, 0.82f, 0.95f * l}, kStripeWhite);
    b.slab({-w - 0.02f, 0.28f, -l - 0.02f}, {w + 0.02f, 0.45f, l + 0.02f}, kChassis);
    wheelsAt(b, f.r, 0.30f, 0.9f * w, 0.65f * l);
    lightsAt(b, 0.8f * w, 0.62f, 0.78f, l, l);
}

// High on big wheels, a spare wheel on its back.
void offRoader(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    // Wheels a quarter larger than the footprint's: 0.35 becomes about 0.44 on a car's.
    const float w = f.w, l = f.l, r = 1.25f * f.r;
    b.slab({-w, 0.45f, -0.95f * l}, {w, 1.15f, 0.95f * l}, c);
    b.slab({-w - 0.05f, 0.42f, -l}, {w + 0.05f, 0.62f, l}, kChassis);
    b.slab({-0.88f * w, 1.15f, -0.85f * l}, {0.88f * w, 1.65f, 0.35f * l}, kGlass);
    b.slab({-0.9f * w, 1.65f, -0.9f * l}, {0.9f * w, 1.76f, 0.4f * l}, c);
    b.slab({-0.6f * w, 0.62f, 0.95f * l}, {0.6f * w, 1.0f, 0.99f * l}, kChassis);  // grille
    // Lays the prism's axis along z so the spare wheel stands upright. Its centre is half its 0.24
    // thickness behind the body's back at -0.95 * l, so it touches the body without sinking in. On
    // a car's footprint it reaches z = -2.14, a little past the footprint's end at -2.0.
    b.setFrame({0.0f, 1.0f, -0.95f * l - 0.12f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    b.prism(MeshBuilder::regularPolygon(10, 0.9f * r, kPi / 10.0f), -0.12f, 0.12f, kTyre);
    // Without this the wheels and lights below would be placed in the spare wheel's frame.
    b.resetFrame();
    wheelsAt(b, r, 0.40f, 0.92f * w, 0.6f * l);
    lightsAt(b, 0.78f * w, 0.8f, 0.98f, 0.95f * l, 0.95f * l);
}

// A long roof over the back seats and a luggage box on it.
void estate(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    glm::vec4 lower = mixColor(c, {0, 0, 0, 1}, 0.25f);
    b.slab({-w, 0.30f, -l}, {w, 0.88f, l}, c);
    b.slab({-w - 0.02f, 0.28f, -l - 0.02f}, {w + 0.02f, 0.45f, l + 0.02f}, lower);
    b.slab({-0.82f * w, 0.88f, -0.95f * l}, {0.82f * w, 1.34f, 0.4f * l}, kGlass);
    b.slab({-0.86f * w, 1.34f, -0.97f * l}, {0.86f * w, 1.44f, 0.42f * l}, c);
    // The luggage box takes the body colour a little over halfway to white, so it stands out from
    // the roof when seen from above: a channel of 0.2 becomes 0.64.
    b.slab({-0.7f * w, 1.44f, -0.8f * l}, {0.7f * w, 1.70f, 0.25f * l},
           mixColor(c, GameMeshes::kWhite, 0.55f));
    wheelsAt(b, f.r, 0.30f, 0.9f * w, 0.62f * l);
    lightsAt(b, 0.82f * w, 0.6f, 0.76f, l, l);
}

// Open wheels, a slim nose, wings at both ends and a driver in the cockpit.
void racer(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-0.3f * w, 0.25f, 0.2f * l}, {0.3f * w, 0.55f, l}, c);
    b.slab({-0.75f * w, 0.25f, -0.78f * l}, {0.75f * w, 0.65f, 0.2f * l}, c);
    b.slab({-0.58f * w, 0.65f, -0.82f * l}, {0.58f * w, 1.05f, -0.18f * l}, c);  // engine cover
    // The front wing, like the rear one below, reaches 2% past the footprint's length: 2.04
    // instead of 2.0 on a car's.
    b.slab({-w, 0.18f, 0.86f * l}, {w, 0.28f, 1.02f * l}, kChassis);
    for (float x : {-0.5f * w, 0.5f * w})
        b.slab({x - 0.04f, 0.65f, -0.98f * l}, {x + 0.04f, 0.86f, -0.9f * l}, kChassis);
    b.slab({-0.95f * w, 0.86f, -1.02f * l}, {0.95f * w, 0.95f, -0.84f * l}, kChassis);
    // sphere() is given no position, so the frame's origin places the driver's head. At 0.8 high
    // with a radius of 0.22 its lower part sinks into the body, whose top is at 0.65.
    b.setFrame({0.0f, 0.8f, -0.02f * l}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.sphere(0.22f, 1, kStripeWhite);
    b.resetFrame();
    wheelsAt(b, 0.95f * f.r, 0.46f, 0.95f * w, 0.6f * l);
}

// Rounded all over: a chamfered body, a glass dome and a small flat roof on it.
void bubbleCar(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    // Sections across the car (x across, y up) drawn along z.
    auto along = [&](std::initializer_list<glm::vec2> section, float z0, float z1, const glm::vec4& colour) {
        // Sets and resets the frame on each call, so the wheels and lights added afterwards are in
        // the car's own coordinates.
        b.setFrame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
        std::vector<glm::vec2> pts(section);
        b.prism(pts, z0, z1, colour);
        b.resetFrame();
    };
    along({{-0.8f * w, 0.28f},
           {0.8f * w, 0.28f},
           {w, 0.5f},
           {w, 0.85f},
           {0.8f * w, 1.0f},
           {-0.8f * w, 1.0f},
           {-w, 0.85f},
           {-w, 0.5f}},
          -0.82f * l, 0.82f * l, c);
    // A narrower, lower section closes each end, which gives the stepped, rounded look. The
    // conditions keep z0 below z1 on both sides: on a car's footprint 1.64 to 2.0 in front and
    // -2.0 to -1.64 behind.
    for (float s : {-1.0f, 1.0f}) {
        along({{-0.6f * w, 0.34f},
               {0.6f * w, 0.34f},
               {0.8f * w, 0.5f},
               {0.8f * w, 0.8f},
               {0.6f * w, 0.9f},
               {-0.6f * w, 0.9f},
               {-0.8f * w, 0.8f},
               {-0.8f * w, 0.5f}},
              s > 0 ? 0.82f * l : -l, s > 0 ? l : -0.82f * l, c);
    }
    // The dome tapers from 0.8 * w to 0.62 * w, and the roof starts at that same width and height,
    // so the two meet without a step.
    along({{-0.8f * w, 1.0f}, {0.8f * w, 1.0f}, {0.62f * w, 1.38f}, {-0.62f * w, 1.38f}}, -0.6f * l,
          0.35f * l, kGlass);
    along({{-0.62f * w, 1.38f}, {0.62f * w, 1.38f}, {0.55f * w, 1.48f}, {-0.55f * w, 1.48f}}, -0.56f * l,
          0.3f * l, c);
    wheelsAt(b, 0.85f * f.r, 0.28f, 0.86f * w, 0.6f * l);
    // Closer together than on the other designs, to stay on the narrow end section: on a car's
    // footprint the lights reach x = 0.72 and the section 0.76.
    lightsAt(b, 0.6f * w, 0.55f, 0.72f, l, l);
}

// A pickup's body lifted high over huge wheels.
void monsterTruck(MeshBuilder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l, r = 1.7f * f.r;
    b.slab({-0.6f * w, 0.5f, -0.9f * l}, {0.6f * w, 0.75f, 0.9f * l}, kChassis);
    // Four struts from the chassis top at 0.75 to 0.98, which is 0.03 inside the body's underside,
    // so no gap shows between them.
    for (float x : {-0.5f * w, 0.5f * w}) {
        for (float z : {-0.6f * l, 0.6f * l})
            b.slab({x - 0.08f, 0.75f, z - 0.08f}, {x + 0.08f, 0.98f, z + 0.08f}, kPost);
    }
    b.slab({-w, 0.95f, -0.95f * l}, {w, 1.45f, 0.95f * l}, c);
    b.slab({-0.85f * w, 1.45f, -0.5f * l}, {0.85f * w, 1.85f, 0.3f * l}, kGlass);
    b.slab({-0.88f * w, 1.85f, -0.55f * l}, {0.88f * w, 1.97f, 0.33f * l}, c);
    wheelsAt(b, r, 0.55f, w + 0.05f, 0.6f * l);
    lightsAt(b, 0.75f * w, 1.1f, 1.3f, 0.95f * l, 0.95f * l);
}

}  // namespace

MeshPtr GameMeshes::vehicle(int model, const glm::vec4& bodyColor, bool truck) {
    using Design = void (*)(MeshBuilder&, const Footprint&, const glm::vec4&);
    // Indexed by model number, in the same order as kNames below. Slot 0 is null because model 0
    // never gets this far. When kVehicleModels grows, add to both tables: an entry left out would
    // be a null pointer, and calling it would crash.
    static constexpr Design kDesigns[kVehicleModels] = {nullptr, sportsCar, pickup,    van,         offRoader,
                                                        estate,  racer,     bubbleCar, monsterTruck};
    // Model 0 is the plain car or truck, and a number out of range falls back to it too.
    if (model <= 0 || model >= kVehicleModels) return truck ? GameMeshes::truck(bodyColor) : car(bodyColor);
    static const char* const kNames[kVehicleModels] = {
        "car", "sportsCar", "pickup", "van", "offRoader", "estate", "racer", "bubbleCar", "monsterTruck"};
    MeshBuilder b(kNames[model]);
    // The same half sizes and wheel radii as car() and truck() use, so a design takes up about the
    // same ground as the plain vehicle it replaces.
    const Footprint f = truck ? Footprint{1.1f, 3.0f, 0.45f} : Footprint{0.95f, 2.0f, 0.35f};
    kDesigns[model](b, f, bodyColor);
    return b.finish();
}

// A square of side `size` centred on the origin: a pale floor, with the frame and the mark raised
// to the same height in the full colour. With size 4 the frame is 0.4 wide and leaves 1.6 free
// from the centre, while the mark's farthest corner is about 1.34 out, so the two never touch.
MeshPtr GameMeshes::parkingSpot(const glm::vec4& color, SpotShape shape, float size) {
    MeshBuilder b("parkingSpot");
    float h = 0.5f * size;
    float border = 0.1f * size;
    float floorTop = 0.02f, markTop = 0.06f;
    b.slab({-h, 0.0f, -h}, {h, floorTop, h}, mixColor(color, kWhite, 0.6f));
    // Frame: two full-width sides and two short ones between them.
    b.slab({-h, floorTop, h - border}, {h, markTop, h}, color);
    b.slab({-h, floorTop, -h}, {h, markTop, -h + border}, color);
    b.slab({-h, floorTop, -h + border}, {-h + border, markTop, h - border}, color);
    b.slab({h - border, floorTop, -h + border}, {h, markTop, h - border}, color);
    std::vector<glm::vec2> mark = shapeOutline(shape, 0.28f * size);
    b.prism(mark, floorTop, markTop, color);
    return b.finish();
}

// Lies flat, with the shape on a round plate or, without one, directly on y = 0. The shape's
// farthest corner is 0.36 * size from the centre, inside the plate's 0.5 * size.
MeshPtr GameMeshes::glyph(SpotShape shape, float size, bool plate) {
    MeshBuilder b("glyph");
    float base = 0.0f;
    if (plate) {
        base = 0.03f;
        b.prism(MeshBuilder::regularPolygon(24, 0.5f * size), 0.0f, base, kGlyphPlate);
    }
    b.prism(shapeOutline(shape, 0.3f * size), base, base + 0.03f, kGlyphInk);
    return b.finish();
}

MeshPtr GameMeshes::coin(float radius, const glm::vec4& color) {
    MeshBuilder b("coin");
    glm::vec4 relief = mixColor(color, {0, 0, 0, 1}, 0.18f);
    // Local y (the prism axis) -> z, so the faces look along ±z.
    b.setFrame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    b.prism(MeshBuilder::regularPolygon(16, radius), -0.1f * radius, 0.1f * radius, color);
    // Thicker than the coin, so one prism makes the relief on both faces: at radius 0.5 it reaches
    // 0.07 from the middle and the coin 0.05. It is turned by half a side so its corners don't
    // line up with the rim's.
    b.prism(MeshBuilder::regularPolygon(16, 0.7f * radius, kPi / 16.0f), -0.14f * radius, 0.14f * radius,
            relief);
    return b.finish();
}

MeshPtr GameMeshes::key(const glm::vec4& color) {
    MeshBuilder b("key");
    // Half the key's thickness: the parts run from -thick to thick, 0.12 in all.
    const float thick = 0.06f;
    // Ring (the bow): twelve sectors of an annulus, each a convex quad prism along z.
    b.setFrame({-0.32f, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    const int sectors = 12;
    const float inner = 0.10f, outer = 0.20f;
    for (int i = 0; i < sectors; ++i) {
        // A sector ends at the angle where the next one starts, worked out by the same formula, so
        // no cracks open between them.
        float a0 = 2.0f * kPi * float(i) / sectors, a1 = 2.0f * kPi * float(i + 1) / sectors;
        std::array<glm::vec2, 4> q{{{inner * std::cos(a0), inner * std::sin(a0)},
                                    {outer * std::cos(a0), outer * std::sin(a0)},
                                    {outer * std::cos(a1), outer * std::sin(a1)},
                                    {inner * std::cos(a1), inner * std::sin(a1)}}};
        b.prism(q, -thick, thick, color);
    }
    b.resetFrame();
    // Starts at -0.13, just inside the ring's outer edge at -0.12, so the shaft and the bow join.
    // The two teeth hang from its underside at -0.045.
    b.slab({-0.13f, -0.045f, -thick}, {0.55f, 0.045f, thick}, color);  // shaft
    b.slab({0.36f, -0.20f, -thick}, {0.44f, -0.045f, thick}, color);   // bit
    b.slab({0.47f, -0.16f, -thick}, {0.55f, -0.045f, thick}, color);
    return b.finish();
}

MeshPtr GameMeshes::hurdle(float width) {
    MeshBuilder b("hurdle");
    float h = 0.5f * width;
    for (float s : {-1.0f, 1.0f}) {
        // Puts the post's outer face exactly at half the width; only the foot goes 0.02 beyond it.
        float x = s * (h - 0.08f);
        b.slab({x - 0.08f, 0.0f, -0.08f}, {x + 0.08f, 1.1f, 0.08f}, kPost);
        b.slab({x - 0.1f, 0.0f, -0.4f}, {x + 0.1f, 0.08f, 0.4f}, kPost);  // foot
    }
    // Two rails between the posts, in alternating red and white blocks.
    const float inner = h - 0.16f;
    // Blocks of about 0.5, at least three. The `| 1` makes an even count odd, so a rail starts and
    // ends in red. For a width of 3.5 the gap is 3.18, which rounds to 6 blocks and becomes 7 of
    // about 0.45 each. The width has to be above 0.32, the two posts together, or there is no gap
    // to fill.
    const int blocks = std::max(3, int(std::round(2.0f * inner / 0.5f)) | 1);
    const float step = 2.0f * inner / float(blocks);
    for (float y : {0.55f, 0.9f}) {
        for (int i = 0; i < blocks; ++i) {
            float x0 = -inner + step * float(i);
            b.slab({x0, y - 0.09f, -0.05f}, {x0 + step, y + 0.09f, 0.05f}, i % 2 ? kStripeWhite : kStripeRed);
        }
    }
    return b.finish();
}
