#pragma once
// LevelBuilder: turns a LevelSpec into the level template the level manager copies: board, start
// points, vehicles, spots, pickups, hurdles, sand, stars, tutorial hint, sceneries and the level's
// LevelManageeach, each with the tags, layers and volumes that the game's components rely on.

#include <cstddef>
#include <memory>
#include <vector>

#include "content/LevelSpec.h"
#include "content/art/SpotShape.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;

class LevelBuilder {
public:
    static Template makeTemplate(const LevelSpec& spec);
    // The template of levels[index], reading the shared list rather than a copy of its level: a scene
    // load makes one for every level and builds only the one it plays.
    static Template makeTemplate(const std::shared_ptr<const std::vector<LevelSpec>>& levels,
                                 std::size_t index);

    // Shared pieces of the play scene, also used by the level templates.
    static Template markerTemplate();
    // A marker of a counted vehicle's route, carrying its colour's glyph.
    static Template markerTemplate(planecolors colour);
    static Template trailTemplate(planecolors colour);
    static Template confettiTemplate();
    // A sound that plays when copied: `clip` names one of the sound bank's clips.
    static Template soundTemplate(const std::string& name, const std::string& clip);
    static Template sparksTemplate();

    // `count` balloons below the board's sides, rising at that speed (moveUwardBallons, with a Spawner
    // as the fall-back): a milestone level's greeting, or the survival mode's win.
    static std::vector<Ref<GameObject>> buildBalloons(GameObject& parent, glm::vec2 boardSize, int count,
                                                      float metresPerSecond);
    static constexpr float kBalloonMetresPerSecond = 3.0f;

    static glm::vec4 colourOf(planecolors colour);
    static const char* nameOf(planecolors colour);
    // The one shape of each colour's spots, which its vehicles, pads and routes carry as a glyph.
    static SpotShape shapeOf(planecolors colour);
    static const char* nameOf(SpotShape shape);

    // Heights on the board: the top of the ground, the top of a start point's pad, and the height at
    // which a vehicle stands.
    static constexpr float kGroundTop = 0.0f;
    static constexpr float kPadHeight = 0.1f;
    static constexpr float kVehicleRideHeight = 0.0f;
    // Glyphs: the widest roof mark (metres), and how far above a marker the route's marks lie, just over
    // the ribbon.
    static constexpr float kRoofGlyphMax = 1.6f;
    static constexpr float kRouteGlyphLift = 0.11f;
};
