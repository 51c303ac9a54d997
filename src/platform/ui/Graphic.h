#pragma once
// Graphic: the base of what a UI tree draws (images, texts). It has a colour and, when it is a
// raycast target, takes pointer presses over its rectangle and hides them from the game.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // Gives the object a RectTransform when it has none; subclasses that override it call it.
    void awake() override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Colour alpha times the alpha of the canvas groups above.
    float effectiveAlpha() const;
    // Whether the screen pixel lies on this graphic's rectangle. The event system's walk tests the
    // same rectangle from the placement it carries down the tree.
    bool containsScreenPoint(glm::vec2 pixel) const;
};
