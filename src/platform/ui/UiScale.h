#pragma once
// UiScale: how large the game's texts are, for players who read large text. The screens read it as they
// build: each font size is multiplied by text() (font(), titles up to kLargestFont), and the boxes and
// buttons that hold texts grow with them (grow()), so a label keeps its room. A change reaches the
// screens built after it; a screen already on keeps the size it was built with.
// A text's fontSize and box already hold the grown sizes: whatever later fits a text to its box starts
// from them and does not multiply by text() again.
// How: one factor per run, kept in the run's context (a new engine starts at 1).

#include <glm/glm.hpp>

class UiScale {
public:
    // The factor of large text: a line of 46 units becomes 60, which still fits a phone's width.
    static constexpr float kLargeText = 1.3f;

    // 1 for the plain sizes, kLargeText for large text.
    static float text();
    static bool large() { return text() > 1.0f; }
    static void setLarge(bool on);

    // Titles are large already: large text brings no font past this size (a size designed larger keeps it).
    static constexpr int kLargestFont = 84;

    // A font size in canvas units at the run's factor, rounded to a whole unit.
    static int font(int size);
    // The plain value, or the one a screen picks for large text where growing alone would not do.
    static float orLarge(float plain, float large) { return UiScale::large() ? large : plain; }
    // A size in canvas units at the run's factor.
    static float grow(float units) { return units * text(); }
    static glm::vec2 grow(glm::vec2 size) { return size * text(); }
};
