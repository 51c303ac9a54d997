/*
 * Builds the ad card from UI objects and runs its countdown to a single reported ending. open()
 * fills in the card and its callbacks; after that update() adds unscaled frame time to watched_,
 * and the close button calls close(). Both lead to end(), which reports through ended_ and
 * destroys the root object. Once over_ is set, neither can end the card again.
 */
#include "platform/ads/AdTestCard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/Time.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

Text& text(GameObject& parent, const std::string& name, const std::string& value, glm::vec2 position,
           int fontSize, glm::vec4 colour) {
    auto& t =
        RectTransform::createChild(parent, name, {0.5f, 0.5f}, position, {1000, 140}).addComponent<Text>();
    t.text = value;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = colour;
    // Labels take no presses, so a press on one reaches the ad or close button behind it.
    t.raycastTarget = false;
    return t;
}

}  // namespace

AdTestCard& AdTestCard::open(const Spec& spec, Ended ended, std::function<void()> clicked) {
    GameObject& root = GameObject::create("AdTestCard");
    root.layer = Layers::UI;
    RectTransform::of(root);
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    keepAcrossLoads(root);

    // The ad itself covers the screen and takes every press, as a real full-screen ad does.
    GameObject& body = RectTransform::createChild(root, "Ad", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::of(body).stretchToParent();
    body.addComponent<Image>().color = {0.12f, 0.14f, 0.2f, 1.0f};
    body.addComponent<Button>().onClick.addListener([clicked = std::move(clicked)] {
        if (clicked) clicked();
    });
    GameObject& band = RectTransform::createChild(body, "Band", {0.5f, 0.5f}, {0, 120}, {1080, 620});
    auto& bandImage = band.addComponent<Image>();
    bandImage.color = {0.95f, 0.75f, 0.2f, 1.0f};
    bandImage.raycastTarget = false;
    const glm::vec4 dark{0.1f, 0.1f, 0.15f, 1.0f}, light{1.0f, 1.0f, 1.0f, 1.0f};
    text(band, "Label", "TEST AD", {0, 200}, 110, dark);
    text(band, "Title", spec.title, {0, 40}, 64, dark);
    text(band, "Detail", spec.detail, {0, -120}, 40, dark);

    auto& card = root.addComponent<AdTestCard>();
    card.spec_ = spec;
    card.ended_ = std::move(ended);
    card.countdown_ = &text(body, "Countdown", "", {0, -420}, 96, light);
    // Only a rewarded video has a reward to lose; an interstitial's close just ends it.
    if (spec.rewarded)
        text(body, "Hint", "closing early skips the reward", {0, -560}, 40, {0.8f, 0.8f, 0.85f, 1.0f});

    GameObject& closeButton =
        RectTransform::createChild(root, "Close", {1.0f, 1.0f}, {-110, -110}, {140, 140});
    closeButton.addComponent<Image>().color = {0.9f, 0.9f, 0.92f, 1.0f};
    // The card is captured by reference: it and this button live under the same root and go
    // together.
    closeButton.addComponent<Button>().onClick.addListener([&card] { card.close(); });
    // The label's usual box is 1000 by 140, so it is cut to the button's size.
    text(closeButton, "X", "X", {0, 0}, 80, dark).rectTransform()->sizeDelta = {140, 140};

    card.showCountdown();
    sceneInstanceRef<AdTestCard>() = &card;
    Trace::event("ad.shown", {{"ad", std::string_view(spec.title)}, {"seconds", spec.seconds}});
    return card;
}

AdTestCard* AdTestCard::showing() {
    return sceneInstanceRef<AdTestCard>().get();
}

void AdTestCard::update() {
    if (over_) return;
    watched_ += Time::unscaledDeltaTime();
    if (spec_.skipAfter && watched_ >= *spec_.skipAfter && watched_ < spec_.seconds) {
        end(false);
    } else if (watched_ >= spec_.seconds - 1e-9) {
        end(true);
    } else {
        showCountdown();
    }
}

void AdTestCard::onDestroy() {
    // Gone with the run or the scene: no viewer is left to report on.
    over_ = true;
}

void AdTestCard::close() {
    if (!over_) end(watched_ >= spec_.seconds - 1e-9);
}

double AdTestCard::remainingSeconds() const {
    return std::max(0.0, spec_.seconds - watched_);
}

void AdTestCard::showCountdown() {
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1.
    if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(remainingSeconds())));
}

// over_ is set and ended_ emptied before the callback runs, so a callback that calls close()
// causes no second report. The time is capped: 5.1 watched of 5 is reported as 5.
void AdTestCard::end(bool finished) {
    over_ = true;
    Trace::event("ad.finished", {{"ad", std::string_view(spec_.title)},
                                 {"watched", finished},
                                 {"seconds", std::min(watched_, spec_.seconds)}});
    if (ended_) std::exchange(ended_, {})(finished, std::min(watched_, spec_.seconds));
    destroy(gameObject());
}
