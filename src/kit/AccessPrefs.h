#pragma once
// AccessPrefs: the two switches for players who read large text or who are troubled by motion on the
// screen, kept as preferences ("LargeText", "ReducedMotion") across runs and handed to the UI layer
// (UiScale, UiMotion), where the screens read them.
// - A stored 1 is on; nothing stored, 0 or any other number is off, so a broken file never turns a
//   switch on (a value that is no number is refused by the preference store itself).
// - applyStored() runs as the game starts, before the first screen builds; a switch set from the
//   command line for one run (--large-text, --reduced-motion) is applied after it and not stored.

#include <string_view>

class AccessPrefs {
public:
    static constexpr std::string_view kLargeTextKey = "LargeText";
    static constexpr std::string_view kReducedMotionKey = "ReducedMotion";

    // The stored switches, given to the UI layer.
    static void applyStored();
    static bool storedLargeText();
    static bool storedReducedMotion();

    // What the run shows now (stored, or set for this run).
    static bool largeText();
    static bool reducedMotion();
    // Stored at once and given to the UI layer: motion at once, text sizes from the next screen built.
    static void setLargeText(bool on);
    static void setReducedMotion(bool on);
};
