#pragma once
// RectTransform: the rectangle of a UI object, placed inside its parent's rectangle. The anchors
// are fractions of the parent's rectangle; anchoredPosition moves the pivot away from the anchor
// point and sizeDelta is the size beyond the anchors' span, both in canvas units. The chain ends
// at the root canvas, which covers the screen; the object's local scale (x, y) scales its
// rectangle about the pivot. The transform's position and rotation play no part in the layout.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/input/Rect.h"

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle's object's RectTransform, added when it has none (UI builders use this).
    static RectTransform& of(GameObject& object);
    // A new UI object under `parent`, on the UI layer, placed by anchor, position and size in canvas units.
    static GameObject& createChild(GameObject& parent, const std::string& name, glm::vec2 anchor,
                                   glm::vec2 position, glm::vec2 size);

    // Corners relative to the anchor corners; setting them keeps the anchors.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void setOffsetMin(glm::vec2 value);
    void setOffsetMax(glm::vec2 value);
    // Stretch over the whole parent with no margin.
    void stretchToParent();

    // In canvas units, relative to the pivot: x, y is the bottom-left corner.
    Rect rect() const;
    // On the screen, in pixels.
    Rect screenRect() const;
    bool containsScreenPoint(glm::vec2 pixel) const { return screenRect().contains(pixel); }

    // The nearest ancestor's RectTransform; null for the root of a UI tree.
    RectTransform* parentRect() const;
    // The outermost canvas above or on this object, if any.
    Canvas* rootCanvas() const;

    // Where the rectangle lies on the screen. placement() works it out from the root down;
    // placedIn() from the parent rectangle's placement, the same figures for a walk that goes down
    // a UI tree and has the parent's at hand.
    struct Placement {
        glm::vec2 min;            // screen pixels
        glm::vec2 sizePixels;     // after the object's own scale
        glm::vec2 pixelsPerUnit;  // for the children's offsets
        glm::vec2 sizeUnits;      // the rect() size
    };
    Placement placement() const;
    Placement placedIn(const Placement& parent) const;
    static Rect screenRectOf(const Placement& p);
};
