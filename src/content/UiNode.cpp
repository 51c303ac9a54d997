#include "content/UiNode.h"

#include <algorithm>
#include <cmath>

#include "kit/TextKey.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StateLook.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"

GameObject& UiNode::create(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
    return RectTransform::createChild(parent, name, anchor, position, size);
}

Image& UiNode::image(GameObject& o, const std::string& sprite, glm::vec4 color, bool raycastTarget) {
    auto& img = o.addComponent<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = raycastTarget;
    return img;
}

namespace {

// A text's box at the run's text size: as much larger as its letters, but no wider than its parent has
// room for on either side of it, and never smaller than designed.
glm::vec2 textBox(GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    glm::vec2 box = UiScale::grow(size);
    if (anchor.x == 0.5f) {
        const float room = RectTransform::of(parent).rect().width - 2.0f * std::abs(position.x);
        box.x = std::max(size.x, std::min(box.x, room));
    }
    return box;
}

}  // namespace

Text& UiNode::text(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                   int fontSize, glm::vec4 color, std::string_view key, Widen widen) {
    glm::vec2 box = textBox(parent, {0.5f, 0.5f}, position, size);
    if (widen == Widen::Never) box.x = size.x;
    auto& t = create(parent, name, {0.5f, 0.5f}, position, box).addComponent<Text>();
    t.fontSize = UiScale::font(fontSize);
    t.alignment = TextAnchor::MiddleCenter;
    t.color = color;
    if (!key.empty()) TextKey::bind(t, key);
    return t;
}

Button& UiNode::button(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 color, std::string_view labelKey, int fontSize, Widen widen) {
    // Large text: the pill widens with its label, about its centre; its height already holds the larger
    // letters (a pill is about twice as tall as its font).
    if (widen == Widen::WithText) size.x = UiScale::grow(size.x);
    GameObject& o = create(parent, name, {0.5f, 0.5f}, position, size);
    auto& face = image(o, "pill", color, true);
    auto& b = o.addComponent<Button>();
    b.targetGraphic = &face;
    if (!labelKey.empty()) {
        // The label keeps inside the pill: clear of its round ends (a long translation shrinks before it
        // reaches them), and with large text no taller than the pill.
        Text& label = text(o, "Label", {0, 0}, size, fontSize, {1.0f, 1.0f, 1.0f, 1.0f}, labelKey);
        RectTransform::of(label.gameObject()).sizeDelta = {size.x - kPillEndShare * size.y, size.y};
    }
    return b;
}

Image& UiNode::leadingIcon(Button& button, const std::string& name, float x, float side,
                           const std::string& sprite) {
    GameObject& o = button.gameObject();
    const float width = RectTransform::of(o).sizeDelta.x;
    if (Transform* label = o.transform().find("Label")) {
        RectTransform& box = RectTransform::of(label->gameObject());
        constexpr float kGap = 12.0f;  // between the picture and the nearest letter
        const float clear = x + side * 0.5f + kGap;
        if (width - 2.0f * clear >= width * 0.5f) {
            box.sizeDelta.x = width - 2.0f * clear;
        } else {
            // A short button keeps too little room in the middle: the label takes all right of the picture.
            constexpr float kRightPadding = 30.0f;  // clear of the pill's round end
            box.sizeDelta.x = std::max(0.0f, width - clear - kRightPadding);
            box.anchoredPosition.x += (clear - kRightPadding) * 0.5f;
        }
    }
    return image(create(o, name, {0.0f, 0.5f}, {x, 0}, {side, side}), sprite, kWhite);
}

GameObject& UiNode::stretched(GameObject& parent, const std::string& name) {
    // The zero position and size are placeholders, as stretchToParent() then fits the node to its
    // parent.
    GameObject& o = create(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::of(o).stretchToParent();
    return o;
}

Text& UiNode::outlined(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, int fontSize, std::string_view key) {
    auto& t =
        create(parent, name, anchor, position, textBox(parent, anchor, position, size)).addComponent<Text>();
    t.fontSize = UiScale::font(fontSize);
    t.alignment = TextAnchor::MiddleCenter;
    t.color = {1.0f, 1.0f, 1.0f, 1.0f};
    t.outline = true;
    t.outlineColor = {0.05f, 0.1f, 0.2f, 0.85f};
    if (!key.empty()) TextKey::bind(t, key);
    return t;
}

Button& UiNode::iconButton(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           float size, const std::string& sprite) {
    GameObject& o = create(parent, name, anchor, position, {size, size});
    auto& face = image(o, sprite, kWhite, true);
    auto& b = o.addComponent<Button>();
    b.targetGraphic = &face;
    return b;
}

UiNode::Overlay UiNode::overlay(GameObject& canvas, const std::string& name, glm::vec2 cardSize,
                                std::string_view titleKey) {
    GameObject& o = stretched(canvas, name);
    image(o, "", {0.0f, 0.0f, 0.0f, 0.55f}, true);
    GameObject& card = create(o, "Card", {0.5f, 0.5f}, {0, 0}, cardSize);
    image(card, "panel_white", kWhite, true);
    text(card, "Title", {0, cardSize.y * 0.5f - 110}, {cardSize.x - 60, 120}, 78, kInk, titleKey);
    o.setActive(false);
    return {o, card};
}

Animator& UiNode::closeAnimation(GameObject& card, float closeSeconds) {
    auto& animator = card.addComponent<Animator>();
    animator.addState("Open");
    animator.addState("Closing", closeSeconds);
    // The transition starts from any state, so the trigger works whatever the card is doing. The
    // state name must match the one added above and the one StateLook watches, or the card would
    // not shrink and fade.
    animator.addAnyStateTransition("Closing", "close");
    // Closing, the card shrinks and fades out.
    card.addComponent<CanvasGroup>();
    auto& look = card.addComponent<StateLook>();
    look.state = "Closing";
    look.toScale = 0.6f;
    look.toAlpha = 0.0f;
    return animator;
}
