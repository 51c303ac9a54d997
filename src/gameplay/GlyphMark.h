#pragma once
// GlyphMark: the shape of a vehicle's spot, shown on the vehicle's roof, on its start pad and along its
// route, so that a player who cannot tell the colours apart can still tell which vehicle goes where.
// Helping vehicles have no spot and carry none. They are on by default; the player's choice is kept in
// prefs under "ShowGlyphs" (1 shown, 0 hidden) and applies to every mark at once, later ones included.

#include <string_view>

#include "platform/core/Component.h"

class GlyphMark : public Component {
public:
    static constexpr std::string_view kPrefKey = "ShowGlyphs";

    static bool shown();
    // Keeps the choice and shows or hides every mark of the run.
    static void setShown(bool shown);

    // A mark on something that may be tilted (a route's marker faces the board's middle) lies level,
    // `lift` above its parent's origin, once it starts.
    bool lieLevel = false;
    float lift = 0.0f;

    void awake() override;
    void start() override;
    // With lieLevel: lies level, `lift` above its parent's origin, now (a reused marker moved).
    void layLevel();

private:
    void apply(bool shown);
};
