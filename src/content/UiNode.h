#pragma once
// UiNode: a UI object placed under a parent by anchor, position and size in canvas units, as the
// scene builders lay out their screens, and the few widgets they build from it: an image, a centred
// text, an outlined text, a pill button with a label, a round icon button, a node stretched over its
// parent, a card over a shade. Every text they are given is a key of the text catalogue (empty: none
// yet), so the words are the player's language's and follow a change of it.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/UiPalette.h"

class Animator;
class Button;
class GameObject;
class Image;
class Text;

class UiNode {
public:
    // A screen over the play screen: a shade that takes every press the screen's own controls do not,
    // and a white card with a title. Hidden until something opens it.
    struct Overlay {
        GameObject& root;
        GameObject& card;
    };
    static Overlay overlay(GameObject& canvas, const std::string& name, glm::vec2 cardSize,
                           std::string_view titleKey);

    static GameObject& create(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size);
    static Image& image(GameObject& o, const std::string& sprite, glm::vec4 color,
                        bool raycastTarget = false);
    // Whether a button or a text widens with large text (UiScale): one in a row or a grid keeps the
    // width its place gives it (a text then wraps).
    enum class Widen { WithText, Never };
    // Centred in its parent at `position`, middle-aligned. With large text its letters and its box grow
    // (the box no wider than the parent has room for); so do those of outlined() texts.
    static Text& text(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                      int fontSize, glm::vec4 color, std::string_view key = {},
                      Widen widen = Widen::WithText);
    // A rounded button with a label; the Image takes the presses. The label's box leaves this share of the
    // pill's height free at its two ends together.
    static constexpr float kPillEndShare = 0.5f;
    static Button& button(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                          glm::vec4 color, std::string_view labelKey, int fontSize = 54,
                          Widen widen = Widen::WithText);
    // A panel that closes with an animation: the trigger "close" plays it, then its owner hides it.
    static Animator& closeAnimation(GameObject& card, float closeSeconds);
    // A picture at the left end of a button, `x` from its left edge, and the label kept clear of it: the
    // label's box narrows on both sides, so a label that fits stays where it was and a longer one (a
    // translation) shrinks or wraps before it reaches the picture; on a short button, where that would
    // leave less than half, the label's box is all the room right of the picture.
    static Image& leadingIcon(Button& button, const std::string& name, float x, float side,
                              const std::string& sprite);
    // A round icon button (retry, home, close ...); its picture takes the presses.
    static Button& iconButton(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, float size, const std::string& sprite);
    static GameObject& stretched(GameObject& parent, const std::string& name);
    // White on a dark outline, which reads over the board and the sky alike.
    static Text& outlined(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size, int fontSize, std::string_view key = {});

    // The play screen's colours (the game's palette).
    static constexpr glm::vec4 kInk = UiPalette::kInk;
    static constexpr glm::vec4 kWhite = UiPalette::kWhite;
    static constexpr glm::vec4 kGold = UiPalette::kGold;
    static constexpr glm::vec4 kGreen = UiPalette::kGreen;
    static constexpr glm::vec4 kBlue = UiPalette::kBlue;
};
