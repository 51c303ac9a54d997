#include "app/ScriptPlayer.h"

#include <cstdio>

#include "platform/ads/AdTestCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "services/admanager.h"

void ScriptPlayer::play(InputScript script, double startTime) {
    script_ = std::move(script);
    next_ = 0;
    offset_ = startTime;
}

bool ScriptPlayer::beforeFrame(float frameSeconds) {
    // The frame about to run ends at this time of the run's clock; what is due by then happens in it. The
    // clock is the unscaled one, so a script goes on while a pause or the store slows the game's to a halt.
    double frameEnd = Time::unscaledTime() + frameSeconds;
    while (!done() && script_.events[next_].time + offset_ <= frameEnd + 1e-9) {
        apply(script_.events[next_++]);
    }
    return !done();
}

void ScriptPlayer::askForAd(const ScriptEvent& e) {
    if (e.ad == ScriptAd::Close) {
        if (auto* card = AdTestCard::showing()) card->close();
        return;
    }
    admanager* facade = admanager::instance();
    if (!facade) return;  // no ads in this scene: the step is lost, as a press on nothing would be
    switch (e.ad) {
        case ScriptAd::Video:
            facade->ShowRewardedVideAdGeneric(e.number);
            break;
        case ScriptAd::Interstitial:
            facade->ShowGenericVideoAd();
            break;
        case ScriptAd::Banner: {
            void (admanager::*show[])() = {&admanager::showbannerbottomLeft,
                                           &admanager::showbannerbottomRight, &admanager::showbannerTopLeft,
                                           &admanager::showbannerTopRight};
            (facade->*show[e.number])();
            break;
        }
        case ScriptAd::Box:
            facade->showBoxBanner(e.number);
            break;
        case ScriptAd::Hide: {
            void (admanager::*hide[])() = {&admanager::hideBottomLeftBanner,
                                           &admanager::hideBottomRightBanner, &admanager::hideTopLeftBanner,
                                           &admanager::hideTopRightBanner, &admanager::hideBoxBanner};
            (facade->*hide[e.number])();
            break;
        }
        case ScriptAd::Close:
            break;
    }
}

bool ScriptPlayer::tapButton(const std::string& name) {
    GameObject* target = nullptr;
    for (auto& o : Engine::current().objects()) {
        if (o && !o->isDestroyed() && o->activeInHierarchy() && o->name == name &&
            o->getComponent<Button>()) {
            target = o.get();
            break;
        }
    }
    auto* button = target ? target->getComponent<Button>() : nullptr;
    if (!button || !button->isInteractable()) return false;
    Rect r = RectTransform::of(*target).screenRect();
    glm::vec2 centre = r.min() + r.size() * 0.5f;
    // Down and up in one frame: a tap.
    Input::simulatePointerDown(centre);
    Input::simulatePointerUp(centre);
    return true;
}

void ScriptPlayer::press(const ScriptEvent& e) {
    if (tapButton(e.target)) return;
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", Time::unscaledTime());
    error_ = "steps[" + std::to_string(e.step) + "].press: no button named \"" + e.target +
             "\" can be pressed on the screen at " + at + " s";
}

void ScriptPlayer::apply(const ScriptEvent& e) {
    // Script pixels are on the 1080 x 1920 portrait reference screen, whatever the window's size.
    glm::vec2 pixel =
        glm::vec2(e.point.value.x, e.point.value.y) *
        glm::vec2(float(Screen::width()) / kReferenceWidth, float(Screen::height()) / kReferenceHeight);
    if (e.point.world) {
        Camera* cam = Camera::main();
        if (!cam) return;  // nothing to aim with; the step is lost as a finger off the screen would be
        pixel = glm::vec2(cam->worldToScreenPoint(e.point.value));
    }
    switch (e.kind) {
        case ScriptEvent::Kind::Down:
            Input::simulatePointerDown(pixel);
            break;
        case ScriptEvent::Kind::Move:
            Input::simulatePointerMove(pixel);
            break;
        case ScriptEvent::Kind::Up:
            Input::simulatePointerUp(pixel);
            break;
        case ScriptEvent::Kind::Key:
            Input::simulateKeyDown(e.key);
            Input::simulateKeyUp(e.key);
            break;
        case ScriptEvent::Kind::Wait:
            break;
        case ScriptEvent::Kind::Ad:
            askForAd(e);
            break;
        case ScriptEvent::Kind::Press:
            press(e);
            break;
    }
}
