#include "content/LevelBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "content/UiNode.h"
#include "content/art/GameMeshes.h"
#include "content/art/GameSounds.h"
#include "gameplay/BoardHint.h"
#include "gameplay/GlyphMark.h"
#include "gameplay/LevelManageeach.h"
#include "gameplay/Spawner.h"
#include "gameplay/Tags.h"
#include "gameplay/TruckAddition.h"
#include "gameplay/TutorialHand.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/moveUwardBallons.h"
#include "gameplay/pathcreator.h"
#include "gameplay/pathfollowScript.h"
#include "gameplay/planeController.h"
#include "gameplay/starRotate.h"
#include "kit/TextCatalog.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/carTypeSelection.h"
#include "state/SaveData.h"

namespace {

// The position is in the parent's frame. Rotation is left to the caller.
GameObject& child(GameObject& parent, const std::string& name,
                  const glm::vec3& localPosition = glm::vec3(0.0f)) {
    GameObject& o = GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    o.transform().setLocalPosition(localPosition);
    return o;
}

// The tint is set on this object's renderer and not in the mesh, so objects sharing a mesh can
// still differ in colour.
void addMesh(GameObject& o, MeshPtr mesh, const glm::vec4& tint = glm::vec4(1.0f)) {
    o.addComponent<MeshFilter>().mesh = std::move(mesh);
    o.addComponent<MeshRenderer>().color = tint;
}

// Meshes that are alike wherever they stand and never change (glyphs, hurdles, vehicles, trees, pads)
// are made once and shared: building a level again or dropping a marker makes none, and the physics
// reuses their hulls. So is what is worked out from one (a vehicle's roof).
template <class Value, class Key, class Make>
Value sharedValue(const Key& key, Make make) {
    // These statics exist once for each combination of Value, Key and Make. Every lambda has its
    // own type, so two helpers with keys of the same type cannot receive each other's values.
    // Within one helper the key must hold everything that affects the result, or a wrong mesh
    // would be handed out.
    static std::mutex guard;
    static std::map<Key, Value> made;
    // Held while make runs, so two threads asking for the same key get one value. The mutex is not
    // recursive: make must not ask for a value of the same kind, or it would wait for itself.
    std::lock_guard<std::mutex> lock(guard);
    auto found = made.find(key);
    // make runs only when the key is new. Entries are never removed.
    if (found == made.end()) found = made.emplace(key, make()).first;
    return found->second;
}

// The pointer is what gets copied out of the cache, so every caller ends up with the same mesh.
template <class Key, class Make>
MeshPtr shared(const Key& key, Make make) {
    return sharedValue<MeshPtr>(key, make);
}

// std::map needs an ordering, which glm vectors lack and tuples have. The floats are compared
// exactly, so sizes that differ in the last digit get separate meshes.
std::tuple<float, float, float> keyOf(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

std::tuple<float, float, float, float> keyOf(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

MeshPtr boxMesh(const glm::vec3& size, const glm::vec4& colour) {
    return shared(std::tuple(keyOf(size), keyOf(colour)), [&] { return MeshFactory::box(size, colour); });
}

MeshPtr coneMesh(float radius, float height, int segments, const glm::vec4& colour) {
    return shared(std::tuple(radius, height, segments, keyOf(colour)),
                  [&] { return MeshFactory::cone(radius, height, segments, colour); });
}

MeshPtr sphereMesh(float radius, int subdivisions, const glm::vec4& colour) {
    return shared(std::tuple(radius, subdivisions, keyOf(colour)),
                  [&] { return MeshFactory::sphere(radius, subdivisions, colour); });
}

MeshPtr spotMesh(const glm::vec4& colour, SpotShape shape, float size) {
    return shared(std::tuple(keyOf(colour), shape, size),
                  [&] { return GameMeshes::parkingSpot(colour, shape, size); });
}

MeshPtr pickupMesh(bool key) {
    return shared(key, [&] { return key ? GameMeshes::key() : GameMeshes::coin(0.6f); });
}

MeshPtr glyphMesh(SpotShape shape, float size, bool plate) {
    return shared(std::tuple(shape, size, plate), [&] { return GameMeshes::glyph(shape, size, plate); });
}

MeshPtr hurdleMesh(float width) {
    return shared(width, [&] { return GameMeshes::hurdle(width); });
}

MeshPtr vehicleMesh(int model, planecolors colour, bool truck) {
    return shared(std::tuple(model, colour, truck),
                  [&] { return GameMeshes::vehicle(model, LevelBuilder::colourOf(colour), truck); });
}

// A route marker's tile, the same for every marker of every route.
MeshPtr markerMesh() {
    // A constant key means that this cache holds a single entry.
    return shared(0, [] { return MeshFactory::box({0.4f, 0.05f, 0.4f}, {1.0f, 1.0f, 1.0f, 0.8f}); });
}

// The ring of a finger's trail, one for each colour.
MeshPtr trailRingMesh(planecolors colour) {
    return shared(colour,
                  [&] { return MeshFactory::cylinder(0.5f, 0.05f, 12, LevelBuilder::colourOf(colour)); });
}

// The spot's shape of a counted vehicle's colour, lying at `at` on its parent, `size` wide.
GlyphMark& addGlyph(GameObject& parent, planecolors colour, const glm::vec3& at, float size, bool plate) {
    // Returns the GlyphMark so that a caller can adjust it, as the route markers do. The mark is
    // on the IgnoreRaycast layer so that it does not catch the finger's press on what lies
    // beneath.
    GameObject& mark = child(parent, "Glyph", at);
    mark.layer = Layers::IgnoreRaycast;
    addMesh(mark, glyphMesh(LevelBuilder::shapeOf(colour), size, plate));
    return mark.addComponent<GlyphMark>();
}

// The highest level top of a model (a car's roof, a truck's cargo box) as its middle and the width of
// the largest round mark that fits on it, whatever the model.
std::pair<glm::vec3, float> roofOf(const Mesh& model) {
    const float top = model.bounds().max().y;
    // Starts with the limits reversed, so the first vertex that passes the height test sets both
    // corners.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& v : model.vertices) {
        // Only vertices level with the top count; the small tolerance takes in points that
        // rounding left slightly lower.
        if (v.y < top - 1e-4f) continue;
        lo = glm::min(lo, glm::vec2(v.x, v.z));
        hi = glm::max(hi, glm::vec2(v.x, v.z));
    }
    glm::vec2 middle = (lo + hi) * 0.5f, extent = hi - lo;
    // Roof points spanning x from -0.8 to 0.8 and z from -1.0 to 0.4 give a middle of (0, top,
    // -0.3) and extents of 1.6 and 1.4, so the width is 1.4 or kRoofGlyphMax, whichever is less.
    return {{middle.x, top, middle.y}, std::min({extent.x, extent.y, LevelBuilder::kRoofGlyphMax})};
}

glm::quat yaw(float degrees) {
    return MathUtil::fromEuler({0.0f, degrees, 0.0f});
}

// A vehicle's contact volume: the box around its body, lifted clear of the board so that it touches
// what stands on the board (pickups, spots, hurdles, other vehicles) and not the ground itself. Eight
// corners keep each physics step's contact tests cheap, where the drawn car has hundreds of points.
MeshPtr contactHull(const Mesh& body) {
    Bounds b = body.bounds();
    glm::vec3 lo = b.min(), hi = b.max();
    // A body whose lowest point is at 0 has its hull start at 0.05, while one that starts at 0.2
    // keeps its own height. The value is in the vehicle's frame.
    lo.y = std::max(lo.y, 0.05f);
    auto hull = std::make_shared<Mesh>();
    hull->name = body.name + "-hull";
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. For example i =
        // 5 takes the high x, the low y and the high z. The face table below relies on this
        // numbering.
        hull->vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    }
    // Outward-facing triangles of the six faces.
    const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (auto& f : faces) {
        // Splits each four-cornered face along one diagonal: {0, 2, 6, 4} becomes 0, 2, 6 and 0,
        // 6, 4. Six faces give 36 indices.
        for (std::uint32_t i : {f[0], f[1], f[2], f[0], f[2], f[3]}) hull->indices.push_back(i);
    }
    return hull;
}

// Makes the pad that a route is drawn from. The collider is on the pad itself and matches the
// slab, and the pad is not put on the IgnoreRaycast layer, so a ray can find it.
GameObject& buildStartPoint(GameObject& level, const VehicleSpec& v, bool counted) {
    GameObject& pad = child(level, std::string("StartPoint_") + v.name, {v.start.x, 0.0f, v.start.z});
    pad.tag = Tags::StartPoint;
    pad.transform().setRotation(yaw(v.startHeading));
    // Mixes in 55 percent white, so the pad is a paler version of its vehicle: blue (0.20, 0.45,
    // 0.95) becomes about (0.64, 0.75, 0.98).
    glm::vec4 tint = glm::mix(LevelBuilder::colourOf(v.colour), glm::vec4(1.0f), 0.55f);
    // The pad's origin is on the ground, where its vehicle stands; the slab shows above it.
    GameObject& slab = child(pad, "Slab", {0.0f, LevelBuilder::kPadHeight * 0.5f, 0.0f});
    addMesh(slab, boxMesh({3.2f, LevelBuilder::kPadHeight, 4.2f}, tint));
    // The glyph lies on the slab's top face. A helper's pad has none, as a helper is not counted.
    if (counted) addGlyph(pad, v.colour, {0.0f, LevelBuilder::kPadHeight, 0.0f}, 2.4f, true);
    auto& volume = pad.addComponent<BoxCollider>();
    volume.size = {3.2f, LevelBuilder::kPadHeight, 4.2f};
    volume.center = {0.0f, LevelBuilder::kPadHeight * 0.5f, 0.0f};
    // A trigger reports contact without pushing, so the vehicle can stand on its pad and drive off
    // it.
    volume.isTrigger = true;
    return pad;
}

GameObject& buildVehicle(GameObject& level, const VehicleSpec& v, GameObject& startPoint,
                         GameObject& drawPlane, bool counted) {
    GameObject& car = child(level, v.name);
    car.tag = Tags::Player;
    car.layer = Layers::IgnoreRaycast;  // the finger presses the start point beneath, not the car
    car.transform().setPosition({v.start.x, LevelBuilder::kVehicleRideHeight, v.start.z});
    car.transform().setRotation(yaw(v.startHeading));
    glm::vec4 colour = LevelBuilder::colourOf(v.colour);
    // The first model is the vehicle's own shape: its contact volumes are made from it, whichever model
    // the player has picked, so picking one changes how a level looks and never how it plays.
    MeshPtr mesh = vehicleMesh(0, v.colour, v.truck);
    auto& looks = car.addComponent<carTypeSelection>();
    for (int model = 0; model < GameMeshes::kVehicleModels; ++model) {
        MeshPtr look = model == 0 ? mesh : vehicleMesh(model, v.colour, v.truck);
        GameObject& o = child(car, "Model" + std::to_string(model));
        o.layer = Layers::IgnoreRaycast;
        addMesh(o, look);
        o.setActive(model == 0);
        looks.Cars.emplace_back(&o);
        auto [middle, width] = sharedValue<std::pair<glm::vec3, float>>(std::tuple(model, v.colour, v.truck),
                                                                        [&] { return roofOf(*look); });
        looks.roofs.push_back({middle, width});
    }
    if (counted) {
        const carTypeSelection::Roof& roof = looks.roofs.front();
        looks.roofMark = &addGlyph(car, v.colour, roof.middle, roof.width, true).gameObject();
        looks.roofMarkWidth = roof.width;
    }

    auto& body = car.addComponent<Rigidbody>();
    body.setMass(3.0f);
    body.setIsKinematic(true);
    auto& volume = car.addComponent<MeshCollider>();
    volume.sharedMesh = shared(std::tuple(v.colour, v.truck), [&] { return contactHull(*mesh); });
    volume.isTrigger = true;
    if (v.boxVolume) {
        Bounds b = mesh->bounds();
        auto& box = car.addComponent<BoxCollider>();
        box.center = b.center;
        box.size = b.size() * 0.9f;
        box.isTrigger = true;
        car.addComponent<TruckAddition>();
    }

    GameObject& lineObject = child(car, "RouteLine");
    lineObject.layer = Layers::IgnoreRaycast;
    auto& line = lineObject.addComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.6f;
    line.startColor = line.endColor = glm::mix(colour, glm::vec4(1.0f), 0.25f);
    line.useWorldSpace = true;

    auto& creator = car.addComponent<pathcreator>();
    creator.startPoint = &startPoint;
    creator.cube = counted ? LevelBuilder::markerTemplate(v.colour) : LevelBuilder::markerTemplate();
    creator.PlaneonDraw = &drawPlane;
    creator.rotationAmount = v.rotationAmount;
    auto& follower = car.addComponent<pathfollowScript>();
    follower.nextNodeDiffr = v.nextNodeDiffr;
    car.addComponent<planeController>().planecolor = v.colour;
    return car;
}

// The height in the spec is dropped: a spot is put at y = 0. The index keeps the names of two
// spots of one colour apart.
void buildSpot(GameObject& level, const SpotSpec& s, int index) {
    GameObject& spot =
        child(level, std::string("Spot_") + LevelBuilder::nameOf(s.colour) + "_" + std::to_string(index),
              {s.position.x, 0.0f, s.position.z});
    spot.tag = Tags::endpoints;
    spot.transform().setRotation(yaw(s.heading));
    addMesh(spot, spotMesh(LevelBuilder::colourOf(s.colour), LevelBuilder::shapeOf(s.colour), 3.4f));
    auto& volume = spot.addComponent<BoxCollider>();
    // The trigger is smaller than the drawn size of 3.4, so merely touching the edge of the
    // drawing is not yet contact. Its centre at half height makes it stand on the ground.
    volume.size = {2.6f, 1.0f, 3.2f};
    volume.center = {0.0f, 0.5f, 0.0f};
    volume.isTrigger = true;
    auto& holder = spot.addComponent<endPointHolder>();
    holder.endpointcolor = s.colour;

    GameObject& glow = child(spot, "Highlight", {0.0f, 0.05f, 0.0f});
    glow.layer = Layers::IgnoreRaycast;
    // Drawn at 3.8 against the spot's 3.4 and raised by 0.05, so it reaches past the spot and does
    // not share its plane. The holder gets the object as MyParticle.
    addMesh(glow, spotMesh(glm::vec4(1.0f, 1.0f, 0.85f, 1.0f), LevelBuilder::shapeOf(s.colour), 3.8f));
    holder.MyParticle = &glow;
}

// Coins and keys differ only in name, tag and mesh.
void buildPickup(GameObject& level, const glm::vec3& at, bool key, int index) {
    GameObject& p = child(level, (key ? "GoldKey_" : "Coin_") + std::to_string(index), {at.x, 0.9f, at.z});
    p.tag = key ? Tags::goldkey : Tags::coins;
    p.layer = Layers::IgnoreRaycast;
    addMesh(p, pickupMesh(key));
    auto& volume = p.addComponent<SphereCollider>();
    // With its centre at height 0.9 the sphere reaches from 0.1 to 1.7, so it stays clear of the
    // ground.
    volume.radius = 0.8f;
    volume.isTrigger = true;
}

// Unlike pads, spots, pickups and sand, a hurdle's collider is not made a trigger. It uses the
// drawn mesh as its shape, so the two agree at any width.
void buildHurdle(GameObject& level, const HurdleSpec& h, int index) {
    GameObject& o = child(level, "Hurdle_" + std::to_string(index), {h.position.x, 0.0f, h.position.z});
    o.transform().setRotation(yaw(h.heading));
    MeshPtr mesh = hurdleMesh(h.width);
    addMesh(o, mesh);
    auto& volume = o.addComponent<MeshCollider>();
    volume.sharedMesh = mesh;
    // The kind decides the tag, by which other code can tell the hurdles apart.
    switch (h.kind) {
        case HurdleSpec::Kind::Fixed:
            o.tag = Tags::hurdle;
            break;
        case HurdleSpec::Kind::Editable: {
            o.tag = Tags::Editablehurdle;
            // Only the editable kind gets a Rigidbody, and it is not set kinematic here, so
            // physics can move it.
            auto& body = o.addComponent<Rigidbody>();
            body.setMass(2.0f);
            break;
        }
        case HurdleSpec::Kind::Placeable:
            o.tag = Tags::placeablehurdles;
            break;
    }
}

void buildSand(GameObject& level, const AreaSpec& a, int index) {
    GameObject& s = child(level, "Sand_" + std::to_string(index), {a.center.x, 0.0f, a.center.z});
    s.tag = Tags::sand;
    addMesh(s, boxMesh({a.size.x, 0.06f, a.size.y}, {0.86f, 0.76f, 0.52f, 1.0f}));
    auto& volume = s.addComponent<BoxCollider>();
    // The drawn slab is centred on the ground and shows 0.03 above it, while the trigger stands on
    // the ground and reaches up to 0.1.
    volume.size = {a.size.x, 0.1f, a.size.y};
    volume.center = {0.0f, 0.05f, 0.0f};
    volume.isTrigger = true;
}

void buildScenery(GameObject& level, const LevelSpec& spec, int variant, std::vector<Ref<GameObject>>& out) {
    GameObject& scenery = child(level, "Scenery_" + std::to_string(variant));
    // The two rows of trees stand 2 units outside the board's left and right edges and run 2 units
    // past its ends.
    float hx = spec.boardSize.x * 0.5f + 2.0f, hz = spec.boardSize.y * 0.5f + 2.0f;
    glm::vec4 leaf =
        variant % 2 == 0 ? glm::vec4(0.20f, 0.50f, 0.25f, 1.0f) : glm::vec4(0.75f, 0.45f, 0.20f, 1.0f);
    int n = 0;
    // A board 20 deep gives hz = 12 and rows at -12, -6, 0, 6 and 12, so ten trees. An odd variant
    // shifts each row by 3, to run from -9 to 15.
    for (float z = -hz; z <= hz; z += 6.0f) {
        for (float x : {-hx, hx}) {
            GameObject& tree = child(scenery, "Tree", {x, 0.0f, z + (variant % 2) * 3.0f});
            tree.layer = Layers::IgnoreRaycast;
            // The added height cycles through 0, 1 and 2, since 7 leaves 1 when divided by 3:
            // variant 0 gives 3.5, 4.5, 5.5 and then 3.5 again. With no random numbers a level
            // looks the same each time, and three heights mean three shared meshes for each leaf
            // colour.
            addMesh(tree, coneMesh(1.2f, 3.5f + float((n++ * 7 + variant) % 3), 8, leaf));
        }
    }
    out.push_back(&scenery);
}

GameObject& buildBalloon(GameObject& parent, int index, const glm::vec3& from, float metresPerSecond) {
    static const glm::vec4 kColours[] = {{0.95f, 0.3f, 0.35f, 1.0f}, {1.0f, 0.8f, 0.2f, 1.0f},
                                         {0.3f, 0.6f, 0.95f, 1.0f},  {0.4f, 0.8f, 0.4f, 1.0f},
                                         {0.8f, 0.45f, 0.9f, 1.0f},  {1.0f, 0.55f, 0.2f, 1.0f}};
    GameObject& balloon = child(parent, "Balloon_" + std::to_string(index), from);
    balloon.layer = Layers::IgnoreRaycast;
    addMesh(balloon, sphereMesh(1.0f, 1, kColours[index % 6]));
    GameObject& string = child(balloon, "String", {0.0f, -1.9f, 0.0f});
    string.layer = Layers::IgnoreRaycast;
    addMesh(string, boxMesh({0.05f, 1.8f, 0.05f}, {0.92f, 0.92f, 0.92f, 1.0f}));
    auto& rise = balloon.addComponent<moveUwardBallons>();
    rise.Upward = true;
    rise.Speed = metresPerSecond;
    // Put back where it set off from, should anything ever knock it down past the board.
    auto& spawner = balloon.addComponent<Spawner>();
    spawner.startPosition = from;
    spawner.underY = from.y - 10.0f;
    return balloon;
}

// One burst of particles that falls away: confetti, sparks.
struct Burst {
    float seconds;
    ParticleRange lifetime, speed, size;
    glm::vec4 colourA, colourB;
    float gravity;
    int count;
    bool decorative = false;  // confetti: none thrown with reduced motion
};

Template burstTemplate(const std::string& name, const Burst& b) {
    // A kept copy shown again (crash sparks) bursts as a new one does.
    auto reuse = [](GameObject& root) {
        if (auto* p = root.getComponent<ParticleSystem>()) p->rewind();
    };
    return Template(
        name,
        [b](GameObject& root) {
            root.layer = Layers::IgnoreRaycast;
            auto& p = root.addComponent<ParticleSystem>();
            p.main.looping = false;
            p.main.duration = b.seconds;
            p.main.startLifetime = b.lifetime;
            p.main.startSpeed = b.speed;
            p.main.startSize = b.size;
            p.main.startColor = ParticleColorRange(b.colourA, b.colourB);
            p.main.gravityModifier = b.gravity;
            p.decorative = b.decorative;
            p.main.maxParticles = b.count + b.count / 3;
            p.emission.rateOverTime = 0.0f;
            p.emission.bursts.push_back({0.0f, b.count});
            p.reserveParticles();
        },
        reuse);
}

}  // namespace

// Every part of one colour takes its RGBA from here, so pads, vehicles, spots and trails match.
// The switch has no default, which lets a compiler point out a new colour not yet handled; a value
// outside the enum falls through to white.
glm::vec4 LevelBuilder::colourOf(planecolors colour) {
    switch (colour) {
        case planecolors::blue:
            return {0.20f, 0.45f, 0.95f, 1.0f};
        case planecolors::green:
            return {0.20f, 0.75f, 0.30f, 1.0f};
        case planecolors::yellow:
            return {0.98f, 0.82f, 0.15f, 1.0f};
        case planecolors::red:
            return {0.90f, 0.20f, 0.20f, 1.0f};
    }
    return glm::vec4(1.0f);
}

// These words become part of object names such as "Spot_blue_0", so changing one renames the
// objects.
const char* LevelBuilder::nameOf(planecolors colour) {
    switch (colour) {
        case planecolors::blue:
            return "blue";
        case planecolors::green:
            return "green";
        case planecolors::yellow:
            return "yellow";
        case planecolors::red:
            return "red";
    }
    return "unknown";
}

// Each colour has a shape of its own, so a vehicle and its spot can be matched without seeing
// colour. A value outside the enum gets the circle, the same as blue.
SpotShape LevelBuilder::shapeOf(planecolors colour) {
    switch (colour) {
        case planecolors::blue:
            return SpotShape::Circle;
        case planecolors::green:
            return SpotShape::Diamond;
        case planecolors::yellow:
            return SpotShape::Triangle;
        case planecolors::red:
            return SpotShape::Square;
    }
    return SpotShape::Circle;
}

const char* LevelBuilder::nameOf(SpotShape shape) {
    switch (shape) {
        case SpotShape::Circle:
            return "circle";
        case SpotShape::Square:
            return "square";
        case SpotShape::Triangle:
            return "triangle";
        case SpotShape::Diamond:
            return "diamond";
    }
    return "unknown";
}

// The plain tile, used for the routes of helpers.
Template LevelBuilder::markerTemplate() {
    return Template("Marker", [](GameObject& root) {
        root.layer = Layers::IgnoreRaycast;
        addMesh(root, markerMesh());
    });
}

Template LevelBuilder::markerTemplate(planecolors colour) {
    return Template("Marker", [colour](GameObject& root) {
        root.layer = Layers::IgnoreRaycast;
        // The tile is the same white mesh as in the plain marker; only the glyph on it tells which
        // colour the route belongs to.
        addMesh(root, markerMesh());
        // On the route's ribbon, which lies DrawList::kRibbonLift above the markers.
        GlyphMark& mark = addGlyph(root, colour, {0.0f, kRouteGlyphLift, 0.0f}, 0.55f, false);
        // The glyph is made at kRouteGlyphLift and its GlyphMark is told the same height, so the
        // two must be changed together.
        mark.lieLevel = true;
        mark.lift = kRouteGlyphLift;
    });
}

Template LevelBuilder::trailTemplate(planecolors colour) {
    return Template(
        std::string("TouchTrail_") + nameOf(colour),
        [colour](GameObject& root) {
            root.layer = Layers::IgnoreRaycast;
            // Every route begun shows a trail from its vehicle's pool, hidden again
            // pathcreator::kTrailSeconds later.
            glm::vec4 c = colourOf(colour);
            // The sparks must be made first and the ring second, because the reset below finds the
            // ring as child 1.
            auto& sparks = child(root, "Sparks").addComponent<ParticleSystem>();
            sparks.main.startLifetime = ParticleRange(0.4f, 0.7f);
            sparks.main.startSpeed = ParticleRange(0.5f, 1.5f);
            sparks.main.startSize = ParticleRange(0.2f, 0.35f);
            sparks.main.startColor = ParticleColorRange(c);
            // In world space the sparks stay where they were given off, so a moving finger leaves
            // them behind as a trail.
            sparks.main.simulationSpace = ParticleSimulationSpace::World;
            // At 40 a second and a life of at most 0.7 seconds, about 28 sparks are alive at once,
            // well under this limit.
            sparks.main.maxParticles = 64;
            sparks.emission.rateOverTime = 40.0f;
            sparks.colorOverLifetime.enabled = true;
            // The sparks turn white and transparent as they age, so they fade out instead of
            // vanishing.
            sparks.colorOverLifetime.end = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
            sparks.reserveParticles();
            // The second child faces up at the board's centre point as the finger moves.
            GameObject& ring = child(root, "Ring");
            addMesh(ring, trailRingMesh(colour));
        },
        [](GameObject& root) {
            // A kept trail shown again starts as a new copy does: at the origin, its ring as made and
            // its sparks from the beginning of their sequence.
            const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
            // glm takes w first, so this is the rotation that turns nothing.
            root.transform().setPositionAndRotation(glm::vec3(0.0f), level);
            // The ring turns on its own while the trail is in use, so putting the root back is not
            // enough.
            if (Transform* ring = root.transform().child(1)) ring->setLocalRotation(level);
            if (auto* sparks = root.getComponentInChildren<ParticleSystem>(true)) sparks->rewind();
        });
}

Template LevelBuilder::soundTemplate(const std::string& name, const std::string& clip) {
    // Sounds as soon as it is copied, and again each time a kept copy is shown; the game destroys or
    // hides the copy when the sound is over.
    auto volume = [] { return SaveData::Instance && !SaveData::Instance->sound ? 0.0f : 1.0f; };
    return Template(
        name,
        [clip, volume](GameObject& root) {
            root.layer = Layers::IgnoreRaycast;
            auto& source = root.addComponent<AudioSource>();
            source.clip = GameSounds::clip(clip);
            source.volume = volume();
            source.playOnAwake = true;
        },
        [volume](GameObject& root) {
            if (auto* source = root.getComponent<AudioSource>()) source->volume = volume();
        });
}

Template LevelBuilder::confettiTemplate() {
    return burstTemplate("Confetti", {2.0f,
                                      {1.5f, 2.5f},
                                      {2.0f, 5.0f},
                                      {0.05f, 0.1f},
                                      {1.0f, 0.3f, 0.3f, 1.0f},
                                      {0.3f, 0.5f, 1.0f, 1.0f},
                                      0.5f,
                                      150,
                                      true});
}

// Fewer, larger and faster pieces than the confetti, under full gravity and gone within a second.
Template LevelBuilder::sparksTemplate() {
    return burstTemplate("PlaneHitParticle", {1.0f,
                                              {0.5f, 1.0f},
                                              {3.0f, 6.0f},
                                              {0.15f, 0.3f},
                                              {1.0f, 0.8f, 0.2f, 1.0f},
                                              {1.0f, 0.4f, 0.1f, 1.0f},
                                              1.0f,
                                              40});
}

namespace {

// A flat ring lying on the board, `radius` across its middle: a mark's ripple where something happened.
MeshPtr boardRingMesh() {
    return shared(std::string("board-ring"), [] {
        constexpr int kSegments = 32;
        constexpr float kInner = 1.25f, kOuter = 1.75f, kLift = 0.08f;
        auto ring = std::make_shared<Mesh>();
        ring->name = "board-ring";
        for (int i = 0; i < kSegments; ++i) {
            float a = glm::two_pi<float>() * float(i) / float(kSegments);
            glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            ring->vertices.push_back(dir * kInner + glm::vec3(0.0f, kLift, 0.0f));
            ring->vertices.push_back(dir * kOuter + glm::vec3(0.0f, kLift, 0.0f));
            ring->normals.insert(ring->normals.end(), 2, glm::vec3(0.0f, 1.0f, 0.0f));
        }
        for (int i = 0; i < kSegments; ++i) {
            auto in0 = std::uint32_t(2 * i), out0 = in0 + 1;
            auto in1 = std::uint32_t(2 * ((i + 1) % kSegments)), out1 = in1 + 1;
            // Facing up, clockwise seen from above (left-handed, y up).
            for (std::uint32_t v : {in0, out0, out1, in0, out1, in1}) ring->indices.push_back(v);
        }
        return ring;
    });
}

// Where the reference routes of two different vehicles first cross on the board, if they do: such a
// level asks the player to time the cars so that they do not meet.
std::optional<glm::vec3> firstCrossing(const LevelSpec& spec) {
    auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    auto meet = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) -> std::optional<glm::vec3> {
        glm::vec2 p(p0.x, p0.z), r(p1.x - p0.x, p1.z - p0.z), q(q0.x, q0.z), s(q1.x - q0.x, q1.z - q0.z);
        float d = cross(r, s);
        if (std::abs(d) < 1e-6f) return std::nullopt;  // parallel lanes never cross
        float t = cross(q - p, s) / d, u = cross(q - p, r) / d;
        if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return std::nullopt;
        glm::vec2 at = p + r * t;
        return glm::vec3(at.x, 0.0f, at.y);
    };
    for (std::size_t i = 0; i < spec.solution.size(); ++i) {
        for (std::size_t j = i + 1; j < spec.solution.size(); ++j) {
            const RouteSpec &a = spec.solution[i], &b = spec.solution[j];
            if (a.vehicle == b.vehicle) continue;
            for (std::size_t m = 1; m < a.points.size(); ++m) {
                for (std::size_t n = 1; n < b.points.size(); ++n) {
                    if (auto at = meet(a.points[m - 1], a.points[m], b.points[n - 1], b.points[n])) return at;
                }
            }
        }
    }
    return std::nullopt;
}

// The board's marks: what happened and what to do, made hidden with the level and shown again for each
// event (BoardHint). Their badges lie on a canvas of their own, under the play screen and its panels.
void buildBoardHints(GameObject& level, const LevelSpec& spec) {
    constexpr int kMarks = 4;  // a crash, a stop and a lesson or two at once
    GameObject& canvasObject = child(level, "BoardHints");
    canvasObject.layer = Layers::UI;
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.sortingOrder = -1;
    canvasObject.addComponent<RectTransform>();
    auto& hint = canvasObject.addComponent<BoardHint>();

    using Kind = BoardMarkKind;
    constexpr glm::vec4 kSand{0.80f, 0.52f, 0.10f, 0.94f}, kSpot{0.16f, 0.27f, 0.62f, 0.94f},
        kHit{0.82f, 0.22f, 0.20f, 0.94f}, kLesson{0.16f, 0.55f, 0.30f, 0.94f};
    auto say = [&](Kind kind, const char* headline, const char* advice, glm::vec4 colour, float seconds) {
        hint.messages[static_cast<std::size_t>(kind)] = {TextCatalog::text(headline),
                                                         *advice ? TextCatalog::text(advice) : std::string(),
                                                         colour, seconds};
    };
    say(Kind::Sand, "hint.sand", "hint.draw_round", kSand, 2.5f);
    say(Kind::WrongSpot, "hint.wrong_spot", "", kSpot, 3.0f);
    say(Kind::StoppedShort, "hint.stopped_short", "", kSpot, 3.0f);
    say(Kind::Crash, "hint.crash", "hint.crash_advice", kHit, 2.5f);
    say(Kind::Hurdle, "hint.hurdle", "hint.draw_round", kHit, 2.0f);
    say(Kind::TeachSand, "hint.sand", "hint.teach_sand", kLesson, 0.0f);
    say(Kind::TeachCrossing, "hint.teach_crossing", "hint.teach_crossing_advice", kLesson, 0.0f);
    for (planecolors c : {planecolors::blue, planecolors::green, planecolors::yellow, planecolors::red}) {
        hint.towardsSpot[static_cast<std::size_t>(c)] =
            TextCatalog::text(std::string("hint.towards.") + LevelBuilder::nameOf(c));
    }
    if (!spec.sand.empty()) hint.sandToTeach = spec.sand.front().center;
    hint.crossingToTeach = firstCrossing(spec);

    for (int i = 0; i < kMarks; ++i) {
        GameObject& ring = child(level, "BoardMarkRing");
        ring.layer = Layers::IgnoreRaycast;
        addMesh(ring, boardRingMesh());
        ring.getComponent<MeshRenderer>()->castShadows = false;

        GameObject& badge =
            UiNode::create(canvasObject, "BoardMark", {0.0f, 0.0f}, {0, 0}, BoardMark::kBadgeSize);
        Image& face = UiNode::image(badge, "pill", kSpot);
        auto words = [&](const char* name, glm::vec2 at, glm::vec2 size, int fontSize) -> Text& {
            Text& t = UiNode::text(badge, name, at, size, fontSize, UiNode::kWhite);
            t.outline = true;
            t.outlineColor = {0.05f, 0.1f, 0.2f, 0.85f};
            t.raycastTarget = false;                  // a finger on the words draws on the board beneath
            t.text.reserve(BoardMark::kLongestText);  // a message copied in never grows it
            return t;
        };
        Text& headline = words("BoardMarkHeadline", {0, 26}, {800, 60}, 50);
        Text& advice = words("BoardMarkAdvice", {0, -34}, {800, 48}, 36);
        auto& mark = badge.addComponent<BoardMark>();
        mark.ring = &ring;
        mark.face = &face;
        mark.headline = &headline;
        mark.advice = &advice;
        // Built shown, so that every part wakes with the level; BoardHint hides them before the first
        // frame is drawn, and showing one later wakes nothing.
        hint.marks.emplace_back(&mark);
    }
}

// The first level's lesson: a fingertip glides from the first car's pad to its spot along a faint line.
void buildTutorial(GameObject& level, const LevelSpec& spec, LevelManageeach& each) {
    const VehicleSpec& first = spec.vehicles.front();
    glm::vec3 from{first.start.x, 0.0f, first.start.z}, to = from;
    for (const SpotSpec& s : spec.spots) {
        if (s.colour == first.colour) {
            to = {s.position.x, 0.0f, s.position.z};
            break;
        }
    }
    // From the front of the car, which would hide a fingertip on its pad.
    constexpr float kAheadOfCarMetres = 2.6f;
    if (glm::distance(from, to) > 2.0f * kAheadOfCarMetres)
        from += glm::normalize(to - from) * kAheadOfCarMetres;
    // The fingertip itself is the tutorial object; its line lies on the board in world space.
    GameObject& hint = child(level, "TutorialHand", from + glm::vec3(0.0f, TutorialHand::kHoverMetres, 0.0f));
    hint.layer = Layers::IgnoreRaycast;
    addMesh(hint, sphereMesh(0.5f, 1, {1.0f, 0.85f, 0.7f, 1.0f}));
    GameObject& lineObject = child(hint, "TutorialPath");
    lineObject.layer = Layers::IgnoreRaycast;
    auto& line = lineObject.addComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.35f;
    line.startColor = {1.0f, 1.0f, 1.0f, 0.75f};
    line.endColor = {1.0f, 1.0f, 1.0f, 0.35f};
    line.useWorldSpace = true;
    line.setPositionCount(2);
    line.setPositions({from + glm::vec3(0.0f, 0.05f, 0.0f), to + glm::vec3(0.0f, 0.05f, 0.0f)});
    auto& hand = hint.addComponent<TutorialHand>();
    hand.finger = &hint;
    hand.from = from;
    hand.to = to;
    each.Tutorial = &hint;
    hint.setActive(false);  // the menu shows it once play starts on the first level
}

void buildLevel(GameObject& level, const LevelSpec& spec) {
    auto& each = level.addComponent<LevelManageeach>();
    each.SpawnableConfetti = LevelBuilder::confettiTemplate();

    GameObject& ground = child(level, "Ground");
    addMesh(ground, boxMesh({spec.boardSize.x, 1.0f, spec.boardSize.y}, spec.groundColour));
    // Nothing stands below the board for it to shade; in the shadow map it would only cost pixels.
    ground.getComponent<MeshRenderer>()->castShadows = false;
    ground.transform().setLocalPosition({0.0f, LevelBuilder::kGroundTop - 0.5f, 0.0f});
    auto& groundVolume = ground.addComponent<BoxCollider>();
    groundVolume.size = {spec.boardSize.x, 1.0f, spec.boardSize.y};
    // Route markers lie at the top of the board.
    GameObject& drawPlane = child(level, "DrawPlane", {0.0f, LevelBuilder::kGroundTop + 0.02f, 0.0f});

    for (std::size_t i = 0; i < spec.spots.size(); ++i) buildSpot(level, spec.spots[i], static_cast<int>(i));
    for (std::size_t i = 0; i < spec.sand.size(); ++i) buildSand(level, spec.sand[i], static_cast<int>(i));
    auto addVehicles = [&](const std::vector<VehicleSpec>& list, std::vector<Ref<GameObject>>& out,
                           bool counted) {
        for (const auto& v : list) {
            GameObject& pad = buildStartPoint(level, v, counted);
            out.push_back(&buildVehicle(level, v, pad, drawPlane, counted));
        }
    };
    addVehicles(spec.vehicles, each.Planes, true);
    addVehicles(spec.helpers, each.HelpingCars, false);
    for (std::size_t i = 0; i < spec.coins.size(); ++i) buildPickup(level, spec.coins[i], false, int(i));
    for (std::size_t i = 0; i < spec.keys.size(); ++i) buildPickup(level, spec.keys[i], true, int(i));
    for (std::size_t i = 0; i < spec.hurdles.size(); ++i) buildHurdle(level, spec.hurdles[i], int(i));
    for (std::size_t i = 0; i < spec.stars.size(); ++i) {
        GameObject& star = child(level, "Star_" + std::to_string(i), spec.stars[i]);
        star.layer = Layers::IgnoreRaycast;
        addMesh(star, sphereMesh(0.4f, 1, {1.0f, 0.9f, 0.2f, 1.0f}));
        star.addComponent<starRotate>();
        each.Stars.push_back(&star);
    }
    if (spec.tutorial && !spec.vehicles.empty()) buildTutorial(level, spec, each);
    for (int i = 0; i < std::max(spec.sceneries, 1); ++i) buildScenery(level, spec, i, each.Environments);
    // A milestone's balloons rise past the board as it starts, and are gone by the time it is played.
    LevelBuilder::buildBalloons(level, spec.boardSize, spec.balloons, LevelBuilder::kBalloonMetresPerSecond);
    buildBoardHints(level, spec);
}

}  // namespace

std::vector<Ref<GameObject>> LevelBuilder::buildBalloons(GameObject& parent, glm::vec2 boardSize, int count,
                                                         float metresPerSecond) {
    std::vector<Ref<GameObject>> balloons;
    const float side = boardSize.x * 0.5f + 2.5f;
    for (int i = 0; i < count; ++i) {
        // Along both sides in turn, from below the board, each a little lower than the one before.
        const int row = i / 2;
        const int lap = row / 3;  // past three rows a side, the next lap a little further up the board
        const float z = boardSize.y * (0.3f * float(row % 3) - 0.3f) + 1.5f * float(lap);
        const glm::vec3 from{i % 2 ? side : -side, -14.0f - 2.0f * float(i), z};
        balloons.emplace_back(&buildBalloon(parent, i, from, metresPerSecond));
    }
    return balloons;
}

// The lambda keeps its own copy of the spec, so the caller's may go away before the template is
// used.
Template LevelBuilder::makeTemplate(const LevelSpec& spec) {
    return Template(spec.name, [spec](GameObject& level) { buildLevel(level, spec); });
}

Template LevelBuilder::makeTemplate(const std::shared_ptr<const std::vector<LevelSpec>>& levels,
                                    std::size_t index) {
    // at() throws std::out_of_range for a bad index here, when the template is made, and not later
    // when a level is built.
    const LevelSpec& spec = levels->at(index);
    // The spec is captured by reference to avoid copying it. Capturing levels as well keeps the
    // vector alive, and with it the element referred to, for as long as the template exists.
    return Template(spec.name, [levels, &spec](GameObject& level) { buildLevel(level, spec); });
}
