/*
 * Builds a banner card from UI objects, then moves, shows or hides it. open() makes a canvas root
 * that is kept across loads, a coloured body sized from the ad and a caption filling it, then
 * attaches this component and calls place(). Later calls act on that same root.
 */
#include "platform/ads/AdBannerCard.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Anchor and pivot of each position: the card sits flush in its corner or centred on its edge.
glm::vec2 anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            break;
    }
    // Center leaves the switch by its break and gets the middle of the parent here.
    return {0.5f, 0.5f};
}

}  // namespace

// The name for Center comes from the return after the switch, which also gives a value outside the
// enum a valid string.
const char* adPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
        case AdPosition::Center:
            break;
    }
    return "centre";
}

AdBannerCard& AdBannerCard::open(const std::string& label, AdSize size, AdPosition position) {
    GameObject& root = GameObject::create("AdBanner");
    root.layer = Layers::UI;
    RectTransform::of(root);
    root.addComponent<Canvas>().sortingOrder = kSortingOrder;
    keepAcrossLoads(root);

    GameObject& body = GameObject::create("Banner");
    body.layer = Layers::UI;
    body.transform().setParent(&root.transform(), false);
    RectTransform::of(body).sizeDelta = glm::vec2(size.width, size.height) * kUnitsPerDp;
    body.addComponent<Image>().color = {0.2f, 0.55f, 0.95f, 0.95f};

    GameObject& caption = GameObject::create("Label");
    caption.layer = Layers::UI;
    caption.transform().setParent(&body.transform(), false);
    RectTransform::of(caption).stretchToParent();
    auto& text = caption.addComponent<Text>();
    text.text = label;
    // Cards 200 or more high get the larger type; a height of 50 gets 40.
    text.fontSize = size.height >= 200 ? 48 : 40;
    text.alignment = TextAnchor::MiddleCenter;
    // The caption covers the whole body, so it is kept from catching touches itself.
    text.raycastTarget = false;

    auto& card = root.addComponent<AdBannerCard>();
    // Must follow the parenting of the body, since place() goes through the root's current
    // children.
    card.place(position);
    return card;
}

void AdBannerCard::place(AdPosition position) {
    position_ = position;
    for (Transform* child : transform().children()) {
        auto& rect = RectTransform::of(child->gameObject());
        // One value for anchors and pivot pins matching points together: {1, 1} puts the card's
        // top right corner on its parent's, and the zero offset leaves no gap.
        rect.anchorMin = rect.anchorMax = rect.pivot = anchorOf(position);
        rect.anchoredPosition = {0.0f, 0.0f};
    }
}

void AdBannerCard::setVisible(bool visible) {
    gameObject().setActive(visible);
}

bool AdBannerCard::visible() const {
    // Reads the root's own switch, the one setVisible() sets.
    return gameObject().activeSelf();
}
