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
    // A round picture that is a button (retry, home, close ...).
    static Button& iconButton(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, float size, const std::string& sprite);
    // A screen over another: a shade that takes every press the screen's own controls do not, so what
    // lies under it cannot be touched, and a white card with a title. Hidden until it is opened.
    struct Overlay {
        GameObject& root;
        GameObject& card;
    };
    static Overlay overlay(GameObject& canvas, const std::string& name, glm::vec2 cardSize,
                           const std::string& title);
};
