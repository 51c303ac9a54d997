#pragma once
// UiNode: a UI object placed under a parent by anchor, position and size in canvas units, as the
// scene builders lay out their screens, and the few widgets they build from it: an image, a centred
// text, an outlined text, a pill button with a label, a round icon button, a node stretched over its
// parent, a card over a shade.

#include <string>

#include <glm/glm.hpp>

class Button;
class GameObject;
class Image;
class Text;

class UiNode {
public:
    static GameObject& create(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size);
    static Image& image(GameObject& o, const std::string& sprite, glm::vec4 color,
                        bool raycastTarget = false);
    // Centred in its parent at `position`, middle-aligned.
    static Text& text(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                      int fontSize, glm::vec4 color, const std::string& value = {});
    // A rounded button with a label; the Image takes the presses.
    static Button& button(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                          glm::vec4 color, const std::string& label, int fontSize = 54);
    static GameObject& stretched(GameObject& parent, const std::string& name);
    // White on a dark outline, which reads over the board and the sky alike.
    static Text& outlined(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size, int fontSize, const std::string& value = {});
    // A round icon button (retry, home, close ...).
    static Button& iconButton(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, float size, const std::string& sprite);

    // A screen over the play screen: a shade that takes every press the screen's own controls do not, so
    // the board under it cannot be drawn on, and a white card with a title. Hidden until it is opened.
    struct Overlay {
        GameObject& root;
        GameObject& card;
    };
    static Overlay overlay(GameObject& canvas, const std::string& name, glm::vec2 cardSize,
                           const std::string& title);

    // The play screen's colours.
    static constexpr glm::vec4 kInk{0.13f, 0.17f, 0.27f, 1.0f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kGold{1.0f, 0.78f, 0.15f, 1.0f};
    static constexpr glm::vec4 kGreen{0.2f, 0.72f, 0.35f, 1.0f};
    static constexpr glm::vec4 kBlue{0.3f, 0.45f, 0.85f, 1.0f};
};
