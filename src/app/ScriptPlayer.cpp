#include "app/ScriptPlayer.h"

#include <cstdio>

#include "content/LevelBuilder.h"
#include "gameplay/endPointHolder.h"
#include "platform/ads/AdTestCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "services/admanager.h"

void ScriptPlayer::play(InputScript script, double startTime) {
    script_ = std::move(script);
    next_ = 0;
    offset_ = startTime;
    start_ = startTime;
}

bool ScriptPlayer::done() const {
    if (!error_.empty()) return true;
    // With 100 recorded frame lengths and no events left, this turns true at frame count 99.
    if (next_ < script_.events.size()) return false;
    // A recording lasts as long as its frames; the frame about to run is the last when it is listed last.
    return script_.frameSeconds.empty() || Time::frameCount() + 1 >= int(script_.frameSeconds.size());
}

// The frame count is the index into the recorded lengths, so playback must start with the run's
// first frame for them to line up.
float ScriptPlayer::frameSeconds(float fallback) const {
    auto frame = std::size_t(Time::frameCount());
    return frame < script_.frameSeconds.size() ? script_.frameSeconds[frame] : fallback;
}

bool ScriptPlayer::beforeFrame(float frameSeconds) {
    // The frame about to run ends at this time of the run's clock; what is due by then happens in it. The
    // clock is the unscaled one, so a script goes on while a pause or the store slows the game's to a halt.
    double frameEnd = Time::unscaledTime() + frameSeconds;
    // An event with a frame number of 0 or more goes by frames and ignores its time; a negative
    // one goes by time. The small margin keeps rounding in the summed clock from pushing an event
    // to the next frame.
    auto due = [&](const ScriptEvent& e) {
        return e.frame >= 0 ? e.frame <= Time::frameCount() : e.time + offset_ <= frameEnd + 1e-9;
    };
    // Stops at the first event that is not due, so events keep their list order even if a later
    // one has an earlier time. Size, offset and error are read again on each pass because applying
    // an event can change all three.
    while (error_.empty() && next_ < script_.events.size() && due(script_.events[next_])) {
        // A copy: a stroke by names adds its events to the list.
        ScriptEvent e = script_.events[next_++];
        apply(e);
    }
    return !done();
}

// Setting error_ is what stops the script: both beforeFrame and done look at it. The text starts
// with the step's index and action, as in "steps[3].", so the author can find the step.
void ScriptPlayer::fail(const ScriptEvent& e, const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", Time::time());
    error_ = "steps[" + std::to_string(e.step) + "]." + e.action + ": " + what + " at " + at + " s";
}

namespace {
// The active object of that name first; else an inactive one, so the error can say it is hidden.
GameObject* objectNamed(const std::string& name, bool& hidden) {
    GameObject* inactive = nullptr;
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || o->name != name) continue;
        if (o->activeInHierarchy()) return o.get();
        if (!inactive) inactive = o.get();
    }
    // Written only when no active object was found, so callers read it just for the error text.
    hidden = inactive != nullptr;
    return nullptr;
}

// A rectangle with its minimum at (100, 200) and a size of (80, 40) gives (140, 220).
glm::vec2 rectCentre(GameObject& o) {
    Rect r = RectTransform::of(o).screenRect();
    return r.min() + r.size() * 0.5f;
}
}  // namespace

// World points are taken as given, spots are matched by the name of their colour, and the rest by
// object name. Each failure is reported through fail, so a caller that gets nothing can simply
// return.
std::optional<glm::vec3> ScriptPlayer::boardPoint(const ScriptEvent& e, const ScriptPoint& p) {
    if (p.space == ScriptPoint::Space::World) return p.value;
    if (p.space == ScriptPoint::Space::Spot) {
        for (auto* spot : findObjectsOfType<endPointHolder>()) {
            if (LevelBuilder::nameOf(spot->endpointcolor) == p.name) return spot->transform().position();
        }
        fail(e, "no " + p.name + " parking spot is on the board");
        return std::nullopt;
    }
    bool hidden = false;
    GameObject* o = objectNamed(p.name, hidden);
    if (!o) {
        fail(e,
             "no object named \"" + p.name + "\" is " + (hidden ? "shown (it is hidden)" : "in the scene"));
        return std::nullopt;
    }
    // A UI object's position is in the layout of the screen and would make no sense as a place on
    // the board.
    if (o->getComponent<RectTransform>()) {
        fail(e, "\"" + p.name + "\" is on the screen's UI, not on the board");
        return std::nullopt;
    }
    return o->transform().position();
}

std::optional<glm::vec2> ScriptPlayer::resolve(const ScriptEvent& e) {
    const ScriptPoint& p = e.point;
    Camera* cam = Camera::main();
    switch (p.space) {
        // On a 540 x 960 window both factors are 0.5, so script point (100, 200) becomes pixel
        // (50, 100).
        case ScriptPoint::Space::Reference:
            // Script pixels are on the 1080 x 1920 portrait reference screen, whatever the window's size.
            return glm::vec2(p.value.x, p.value.y) * glm::vec2(float(Screen::width()) / kReferenceWidth,
                                                               float(Screen::height()) / kReferenceHeight);
        case ScriptPoint::Space::Pixel:
            return glm::vec2(p.value.x, p.value.y);
        case ScriptPoint::Space::Object:
        case ScriptPoint::Space::Button: {
            bool hidden = false;
            GameObject* o = objectNamed(p.name, hidden);
            bool button = p.space == ScriptPoint::Space::Button;
            // An object without a Button component is treated as not found, which leads to the
            // error below instead of a press on something that cannot react.
            if (o && button && !o->getComponent<Button>()) o = nullptr;
            if (!o) {
                fail(e, std::string("no ") + (button ? "button" : "object") + " named \"" + p.name +
                            "\" is " + (hidden ? "shown (it is hidden)" : "in the scene"));
                return std::nullopt;
            }
            // UI objects already have a place in pixels; others leave the switch and are projected
            // from the board by the main camera.
            if (o->getComponent<RectTransform>()) return rectCentre(*o);
            break;
        }
        case ScriptPoint::Space::World:
        case ScriptPoint::Space::Spot:
            break;
    }
    auto world = boardPoint(e, p);
    // Nothing to aim with: the step is lost as a finger off the screen would be.
    if (!world || !cam) return std::nullopt;
    return glm::vec2(cam->worldToScreenPoint(*world));
}

void ScriptPlayer::drawStroke(const ScriptEvent& e) {
    std::vector<glm::vec3> points;
    for (const ScriptPoint& p : e.through) {
        auto w = boardPoint(e, p);
        if (!w) return;
        points.push_back(*w);
    }
    // Counted before it is drawn, against the caps the whole script keeps: the stroke's events join the
    // script's, and its length moves every later step.
    const double events = InputScript::strokeEvents(points);
    const double duration = (events - 1) * InputScript::kFrameSeconds;
    if (double(script_.events.size()) - 1 + events > double(InputScript::kMaxEvents)) {
        fail(e, "the stroke makes the script more than " + std::to_string(InputScript::kMaxEvents) +
                    " input events");
        return;
    }
    if (endTime() + duration > InputScript::kMaxSeconds) {
        fail(e, "the stroke makes the script last more than " +
                    std::to_string(int(InputScript::kMaxSeconds)) + " game seconds");
        return;
    }
    InputScript stroke;
    stroke.addStroke(points, e.time, InputScript::kFrameSeconds);
    // Its events come from the stroke's own time on; every later step moves back by its length.
    const double drawn = stroke.events.back().time - e.time;
    for (ScriptEvent& s : stroke.events) {
        s.time -= drawn;
        s.step = e.step;
    }
    offset_ += drawn;
    script_.events.insert(script_.events.begin() + std::ptrdiff_t(next_), stroke.events.begin(),
                          stroke.events.end());
}

void ScriptPlayer::askForAd(const ScriptEvent& e) {
    // Handled before the facade is fetched, because a showing card can be closed without one.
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
            // The step's number is the index here: 0 bottom left, 1 bottom right, 2 top left, 3
            // top right. Reordering the table changes what scripts show.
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
            // Same order as the table for showing, with 4 added for the box banner.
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
    // The search ends at the first active button of that name; if it is not interactable the tap
    // fails and no other is tried.
    if (!button || !button->isInteractable()) return false;
    glm::vec2 centre = rectCentre(*target);
    // Down and up in one frame: a tap.
    Input::simulatePointerDown(centre);
    Input::simulatePointerUp(centre);
    return true;
}

// Unlike a pointer event aimed at a button, a press demands that the button is interactable, and
// ends the script if it is not.
void ScriptPlayer::press(const ScriptEvent& e) {
    if (tapButton(e.target)) return;
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", Time::unscaledTime());
    error_ = "steps[" + std::to_string(e.step) + "].press: no button named \"" + e.target +
             "\" can be pressed on the screen at " + at + " s";
}

void ScriptPlayer::apply(const ScriptEvent& e) {
    InputSystem& input = Engine::current().system<InputSystem>();
    switch (e.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up: {
            auto pixel = resolve(e);
            // Either resolve has set the error, which ends the script, or there was no camera and
            // only this step is dropped.
            if (!pixel) return;
            using K = ScriptEvent::Kind;
            input.queue(e.kind == K::Down   ? InputEvent::pointerDown(*pixel, e.pointer, e.touch)
                        : e.kind == K::Move ? InputEvent::pointerMove(*pixel, e.pointer, e.touch)
                                            : InputEvent::pointerUp(*pixel, e.pointer, e.touch));
            break;
        }
        case ScriptEvent::Kind::Key:
            // Down and up fall in the same frame; a script that needs a held key uses the separate
            // KeyDown and KeyUp events.
            Input::simulateKeyDown(e.key);
            Input::simulateKeyUp(e.key);
            break;
        case ScriptEvent::Kind::KeyDown:
            Input::simulateKeyDown(e.key);
            break;
        case ScriptEvent::Kind::KeyUp:
            Input::simulateKeyUp(e.key);
            break;
        case ScriptEvent::Kind::Screen:
            // Reference points resolved after this are scaled to the new size.
            Screen::setSize(e.screen.x, e.screen.y);
            break;
        case ScriptEvent::Kind::Stroke:
            drawStroke(e);
            break;
        // Nothing to do when it comes due: its place in the list has already held back the later
        // events, and kept done false until its time.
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
