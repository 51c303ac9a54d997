#pragma once
// LevelSpec: everything one level holds, as an editor would: the board, the vehicles with their start
// poses and colours, the parking spots, pickups, hurdles, sand, decoration, and a reference solution
// that proves the level can be won.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshFactory.h"
#include "state/GameEnums.h"

struct VehicleSpec {
    std::string name;
    planecolors colour = planecolors::blue;
    glm::vec3 start{0.0f};        // on the board; the vehicle stands on its start point here
    float startHeading = 0.0f;    // degrees about y of the start point
    float rotationAmount = 0.0f;  // heading taken when a route is begun
    float nextNodeDiffr = 1.0f;   // radius within which a marker counts as reached
    bool truck = false;
    bool boxVolume = false;  // a second, box-shaped contact volume (trucks)
};

struct SpotSpec {
    planecolors colour = planecolors::blue;
    glm::vec3 position{0.0f};
    float heading = 0.0f;  // its shape comes with its colour (LevelBuilder::shapeOf)
};

struct HurdleSpec {
    glm::vec3 position{0.0f};
    float heading = 0.0f;
    float width = 3.0f;
    // Editable hurdles have a body, are pushed about by a crash and put back after every attempt;
    // placeable ones are only reported by the truck.
    enum class Kind { Fixed, Editable, Placeable } kind = Kind::Fixed;
};

struct AreaSpec {
    glm::vec3 center{0.0f};
    glm::vec2 size{4.0f, 4.0f};  // x by z
};

// One finger stroke of the reference solution: press on the vehicle's start point, pass the points,
// and lift (or end on a spot or in sand).
struct RouteSpec {
    int vehicle = 0;  // index into vehicles, then helpers
    std::vector<glm::vec3> points;
};

struct LevelSpec {
    std::string name;
    glm::vec2 boardSize{20.0f, 30.0f};  // x by z, centred on the origin
    glm::vec4 groundColour{0.42f, 0.62f, 0.36f, 1.0f};
    std::vector<VehicleSpec> vehicles;  // counted for completion
    std::vector<VehicleSpec> helpers;   // reset and started with the others, never counted
    std::vector<SpotSpec> spots;
    std::vector<glm::vec3> coins;
    std::vector<glm::vec3> keys;
    std::vector<HurdleSpec> hurdles;
    std::vector<AreaSpec> sand;
    std::vector<glm::vec3> stars;
    bool tutorial = false;
    int sceneries = 2;
    int balloons = 0;  // rising past the board as the level starts (0 to 8; a milestone's greeting)
    std::vector<RouteSpec> solution;  // in drawing order
    int expectedCoins = 0;
    int expectedKeys = 0;
};
