#pragma once
// UiNode: a UI object placed under a parent by anchor, position and size in canvas units, as the
// scene builders lay out their screens.

#include <string>

#include <glm/glm.hpp>

class GameObject;

class UiNode {
public:
    static GameObject& create(GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size);
};
