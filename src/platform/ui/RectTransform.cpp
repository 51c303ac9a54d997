/*
 * Lays out a UI tree by arithmetic on anchors, pivots and offsets. placement() climbs to the
 * topmost RectTransform, which takes the whole screen, and placedIn() then places each rectangle
 * below from its parent's result. Nothing is cached, so each call works through the chain again
 * from the current values.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"

GameObject& RectTransform::createChild(GameObject& parent, const std::string& name, glm::vec2 anchor,
                                       glm::vec2 position, glm::vec2 size) {
    GameObject& o = GameObject::create(name);
    o.layer = Layers::UI;
    o.transform().setParent(&parent.transform(), false);
    RectTransform& rect = of(o);
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

RectTransform& RectTransform::of(GameObject& object) {
    if (auto* rt = object.getComponent<RectTransform>()) return *rt;
    return object.addComponent<RectTransform>();
}

// Moves the lower-left corner and keeps the upper-right one: with pivot 0.5 and size 100, raising
// the offset by 10 makes the size 90 and moves the pivot by 5.
void RectTransform::setOffsetMin(glm::vec2 value) {
    glm::vec2 change = value - offsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void RectTransform::setOffsetMax(glm::vec2 value) {
    glm::vec2 change = value - offsetMax();
    sizeDelta += change;
    // Moving by the pivot's share of the change keeps offsetMin() where it was.
    anchoredPosition += change * pivot;
}

void RectTransform::stretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject().getComponent<RectTransform>()) return rt;
    }
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // No early exit: each canvas found higher up replaces the last, which leaves the
        // outermost.
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    }
    return found;
}

RectTransform::Placement RectTransform::placement() const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        // The root covers the screen; a loose UI tree with no canvas is laid out one unit per pixel.
        const Canvas* canvas = getComponent<Canvas>();
        float scale = canvas ? canvas->scaleFactor() : 1.0f;
        glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        return {glm::vec2(0.0f), screen, glm::vec2(scale), screen / scale};
    }
    return placedIn(parent->placement());
}

RectTransform::Placement RectTransform::placedIn(const Placement& p) const {
    glm::vec2 anchorLo = p.min + anchorMin * p.sizePixels;
    glm::vec2 anchorHi = p.min + anchorMax * p.sizePixels;
    // Anchors stretched over a 500 unit parent with sizeDelta -20 give 480 units.
    glm::vec2 units = p.sizeUnits * (anchorMax - anchorMin) + sizeDelta;
    // With both anchors at 0.5 in a 1000 pixel parent that starts at 0, anchoredPosition 20 at 2
    // pixels per unit puts the pivot at 540.
    glm::vec2 pivotAt = glm::mix(anchorLo, anchorHi, pivot) + anchoredPosition * p.pixelsPerUnit;
    glm::vec2 scale(transform().localScale());
    // The object's own scale enters only after the pivot is placed, so it resizes the rectangle
    // about the pivot and passes on to the children, while anchoredPosition stays in the parent's
    // units.
    glm::vec2 perUnit = p.pixelsPerUnit * scale;
    glm::vec2 sizePixels = units * perUnit;
    return {pivotAt - pivot * sizePixels, sizePixels, perUnit, units};
}

Rect RectTransform::rect() const {
    glm::vec2 size = placement().sizeUnits;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    return screenRectOf(placement());
}

Rect RectTransform::screenRectOf(const Placement& p) {
    // A negative scale mirrors the rectangle; keep its width and height positive.
    glm::vec2 a = p.min, b = p.min + p.sizePixels;
    return Rect::fromMinMax(glm::min(a, b), glm::max(a, b));
}
