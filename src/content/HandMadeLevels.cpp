/*
 * Defines three levels in code, each with its board contents, a worked solution and the pickups
 * that solution should collect. A solution entry pairs an index into the level's vehicles with a
 * path from that vehicle's start to the spot of its colour, so reordering vehicles or moving a
 * start, spot or pickup means updating the solution and the expected counts too. The helpers at
 * the top turn corner points into the dense paths and fill in the common vehicle fields.
 */
#include "content/HandMadeLevels.h"

namespace {
// Points from a to b about one unit apart, a and b included.
std::vector<glm::vec3> line(glm::vec3 a, glm::vec3 b) {
    std::vector<glm::vec3> out;
    // The length is cut to a whole number of steps, at least one so that the division below never
    // meets zero. A length of 20 gives 21 points one unit apart; 2.5 gives two steps of 1.25.
    int steps = std::max(1, static_cast<int>(glm::distance(a, b)));
    for (int i = 0; i <= steps; ++i) out.push_back(glm::mix(a, b, float(i) / float(steps)));
    return out;
}

std::vector<glm::vec3> polyline(std::initializer_list<glm::vec3> corners) {
    std::vector<glm::vec3> out;
    const glm::vec3* prev = nullptr;
    for (const glm::vec3& c : corners) {
        if (prev) {
            auto seg = line(*prev, c);
            // Each segment after the first drops its opening point, which the previous segment
            // already added as its end. Yellow's path in crossing() has legs of 18, 12 and 4
            // units, giving 19 + 12 + 4 = 35 points. Fewer than two corners give an empty path.
            out.insert(out.end(), seg.begin() + (out.empty() ? 0 : 1), seg.end());
        }
        prev = &c;
    }
    return out;
}

VehicleSpec car(const char* name, planecolors colour, glm::vec3 start, float heading) {
    VehicleSpec v;
    v.name = name;
    v.colour = colour;
    v.start = start;
    v.startHeading = heading;
    // The same heading goes into both fields, so a vehicle changed after this call needs both kept
    // in step.
    v.rotationAmount = heading;
    v.nextNodeDiffr = 1.0f;
    return v;
}
}  // namespace

LevelSpec HandMadeLevels::firstDrive() {
    LevelSpec s;
    s.name = "FirstDrive";
    s.tutorial = true;
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {0, 0, -10}, 0));
    s.spots.push_back({planecolors::blue, {0, 0, 10}, 0, SpotShape::Circle});
    s.coins = {{0, 0, -3}, {0, 0, 4}};
    s.stars = {{-6, 1, 12}, {6, 1, 12}, {0, 1, 14}};
    s.solution.push_back({0, line({0, 0, -10}, {0, 0, 10})});
    // Both coins lie on the straight path at x 0, at z -3 and 4.
    s.expectedCoins = 2;
    return s;
}

LevelSpec HandMadeLevels::crossing() {
    LevelSpec s;
    s.name = "Crossing";
    s.vehicles.push_back(car("RedCar", planecolors::red, {-6, 0, -11}, 0));
    s.vehicles.push_back(car("YellowCar", planecolors::yellow, {6, 0, -11}, 0));
    s.spots.push_back({planecolors::red, {6, 0, 11}, 0, SpotShape::Square});
    s.spots.push_back({planecolors::yellow, {-6, 0, 11}, 0, SpotShape::Triangle});
    s.hurdles.push_back({{0, 0, 0}, 0, 4.0f, HurdleSpec::Kind::Fixed});
    s.keys = {{0, 0, 7}};
    s.coins = {{6, 0, -7}};
    s.sand.push_back({{0, 0, 12}, {4, 4}});
    s.stars = {{-8, 1, 13}, {8, 1, 13}};
    // Yellow runs up its own side and across the top; red crosses low, below the hurdle, and follows
    // yellow up the right side far enough behind that the two never meet.
    s.solution.push_back({1, polyline({{6, 0, -11}, {6, 0, 7}, {-6, 0, 7}, {-6, 0, 11}})});
    // Red joins yellow's side at (6, 0, -3) after 8 + 12 = 20 units of driving, a point yellow
    // passes after only 8.
    s.solution.push_back({0, polyline({{-6, 0, -11}, {-6, 0, -3}, {6, 0, -3}, {6, 0, 11}})});
    // The coin at z -7 and the key at (0, 0, 7) both lie on yellow's path; red reaches the right
    // side above the coin and turns up below the key's row.
    s.expectedCoins = 1;
    s.expectedKeys = 1;
    return s;
}

LevelSpec HandMadeLevels::crowdedYard() {
    LevelSpec s;
    s.name = "CrowdedYard";
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {-7, 0, -11}, 0));
    s.vehicles.push_back(car("GreenCar", planecolors::green, {0, 0, -11}, 0));
    // Starts from the common car fields, then overrides the node distance of 1 with 1.2.
    VehicleSpec truck = car("YellowTruck", planecolors::yellow, {7, 0, -11}, 0);
    truck.truck = true;
    truck.boxVolume = true;
    truck.nextNodeDiffr = 1.2f;
    s.vehicles.push_back(truck);
    // Kept in its own list, so it does not shift the vehicle indices the solution uses; it has no
    // path and no spot of its colour.
    s.helpers.push_back(car("RedHelper", planecolors::red, {-3.5f, 0, 5}, 90));
    s.spots.push_back({planecolors::blue, {-7, 0, 11}, 0, SpotShape::Circle});
    s.spots.push_back({planecolors::green, {0, 0, 11}, 0, SpotShape::Diamond});
    s.spots.push_back({planecolors::yellow, {7, 0, 11}, 0, SpotShape::Triangle});
    s.hurdles.push_back({{-3.5f, 0, -2}, 90, 3.0f, HurdleSpec::Kind::Editable});
    s.hurdles.push_back({{3.5f, 0, 6}, 0, 2.0f, HurdleSpec::Kind::Placeable});
    s.keys = {{-7, 0, 0}, {7, 0, -2}};
    s.coins = {{0, 0, -6}, {-7, 0, 6}};
    s.sand.push_back({{0, 0, 14}, {4, 1.5f}});
    s.stars = {{-9, 1, 14}, {9, 1, 14}, {0, 1, 14.5f}};
    // The three paths are parallel lanes at x -7, 0 and 7, 22 units long, so they share no point.
    // Blue's takes a coin and a key, green's a coin, yellow's a key.
    s.solution.push_back({0, line({-7, 0, -11}, {-7, 0, 11})});
    s.solution.push_back({1, line({0, 0, -11}, {0, 0, 11})});
    s.solution.push_back({2, line({7, 0, -11}, {7, 0, 11})});
    s.expectedCoins = 2;
    s.expectedKeys = 2;
    return s;
}

std::vector<LevelSpec> HandMadeLevels::all() { return {firstDrive(), crossing(), crowdedYard()}; }
