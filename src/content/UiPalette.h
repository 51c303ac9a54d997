#pragma once
// UiPalette: the colours the game's screens share, so the menu, the play screen and the kit's screens
// read as one game.

#include <glm/glm.hpp>

namespace UiPalette {
inline constexpr glm::vec4 kInk{0.13f, 0.17f, 0.27f, 1.0f};  // titles on white cards
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.78f, 0.15f, 1.0f};
inline constexpr glm::vec4 kGreen{0.2f, 0.72f, 0.35f, 1.0f};   // the button that goes on
inline constexpr glm::vec4 kBlue{0.3f, 0.45f, 0.85f, 1.0f};    // the button that goes back
inline constexpr glm::vec4 kRed{0.85f, 0.3f, 0.3f, 1.0f};      // the button that cannot be undone
inline constexpr glm::vec4 kOrange{0.93f, 0.5f, 0.16f, 1.0f};  // the survival run
inline constexpr glm::vec4 kPurple{0.55f, 0.36f, 0.8f, 1.0f};  // the day's level
inline constexpr glm::vec4 kGreyInk{0.45f, 0.5f, 0.6f, 1.0f};  // hints and small print
}  // namespace UiPalette
