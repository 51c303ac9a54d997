#pragma once
// GameMeshes: the game's own low-poly models (vehicles, parking spots, their glyphs, pickups, hurdles),
// made of MeshBuilder parts on the engine's mesh conventions: they stand on y = 0 and face +z.

#include <glm/glm.hpp>

#include "content/art/SpotShape.h"
#include "platform/render/Mesh.h"

class GameMeshes {
public:
    static constexpr glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    // A glyph's shape is dark ink, on a light plate where it has one: they differ in lightness, which
    // every kind of colour vision tells apart.
    static constexpr glm::vec4 kGlyphInk{0.08f, 0.08f, 0.11f, 1.0f};
    static constexpr glm::vec4 kGlyphPlate{0.97f, 0.97f, 0.95f, 1.0f};

    // A car about 2 x 1.5 x 4 m: body and roof in the given colour, dark glass, wheels, lights.
    static MeshPtr car(const glm::vec4& bodyColor);
    // A truck about 2.2 x 2.6 x 6 m: cargo box in the given colour, a darker cab, a white stripe.
    static MeshPtr truck(const glm::vec4& bodyColor);
    // The vehicle models a player picks from, by vehicle index: 0 is car() (or truck()), the others
    // differ in shape (a sports car, a pickup, a van, an off-roader, an estate with a roof box, an open-
    // wheel racer, a round bubble car, a monster truck), each on a car's footprint or, with `truck`, on
    // a truck's, the colour on its top where it is seen from above.
    static constexpr int kVehicleModels = 9;
    static MeshPtr vehicle(int model, const glm::vec4& bodyColor, bool truck);
    // Flat square spot `size` wide: a light floor, a frame in the colour and the shape in the middle.
    static MeshPtr parkingSpot(const glm::vec4& color, SpotShape shape, float size = 3.0f);
    // A spot's shape to lie on top of something, facing +y, pointing like the spot's: the shape in ink
    // (about 0.72 * size across at most), on a round plate `size` wide when `plate` is set. The plate is
    // 0.03 thick and the ink 0.03 above it.
    static MeshPtr glyph(SpotShape shape, float size, bool plate);
    // Upright disc (faces along ±z) with a raised centre, to spin about y.
    static MeshPtr coin(float radius = 0.5f, const glm::vec4& color = kGold);
    // Upright key about 1 m long in the xy plane: ring at -x, bit at +x.
    static MeshPtr key(const glm::vec4& color = kGold);
    // Striped barrier `width` wide along x, about 1.1 m high, on two footed posts.
    static MeshPtr hurdle(float width = 3.0f);
};
