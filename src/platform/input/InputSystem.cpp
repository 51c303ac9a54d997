#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace {
// Serves isKnownButton() only. button() has its own chain of names and knownButtonList() its own
// text, so a new button has to be added in all three places.
constexpr std::string_view kButtons[] = {"Fire1", "Fire2", "Fire3", "Submit", "Cancel", "Jump", "Back"};
// Room for a busy frame without growing on the hot path.
constexpr std::size_t kReservedEvents = 64;
}  // namespace

InputSystem::InputSystem() {
    // Both event buffers are reserved because sampleInput() swaps them, so each takes its turn as
    // the queue.
    queued_.reserve(kReservedEvents);
    applying_.reserve(kReservedEvents);
    transitions_.reserve(8);
}

void InputSystem::queue(const InputEvent& event) {
    bool pointerEvent = event.type == InputEvent::Type::PointerDown ||
                        event.type == InputEvent::Type::PointerMove ||
                        event.type == InputEvent::Type::PointerUp;
    // apply() uses the pointer number as an array index, so this check keeps it inside pointers_.
    if (pointerEvent && (event.pointer < 0 || event.pointer >= InputEvent::kMaxPointers)) {
        Log::error("InputSystem::queue: pointer " + std::to_string(event.pointer) + " is outside 0.." +
                   std::to_string(InputEvent::kMaxPointers - 1) + "; the event is dropped");
        return;
    }
    // Key::Count is the size of keys_, so it and anything above would index past the end.
    if (!pointerEvent && (event.key == Key::None || event.key >= Key::Count)) {
        Log::error("InputSystem::queue: a key event needs a key; the event is dropped");
        return;
    }
    queued_.push_back(event);
}

void InputSystem::sampleInput() {
    for (auto& p : pointers_) p.bits &= kHeld;
    for (auto& k : keys_) k &= kHeld;
    transitions_.clear();
    primaryOnUiBefore_ = primaryOnUi_;
    routedPresses_ = 0;
    // Events queued by a callback while we apply go to the next frame.
    applying_.swap(queued_);
    for (const InputEvent& e : applying_) apply(e);
    applying_.clear();
}

void InputSystem::apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerMove:
        case InputEvent::Type::PointerUp: {
            Pointer& p = pointers_[e.pointer];
            p.position = e.position;
            // The mouse has one position whatever its button; fingers other than the first have their own.
            if (!e.touch || e.pointer == 0) position_ = e.position;
            if (e.type == InputEvent::Type::PointerDown) {
                // A press and release in one frame take the bits from 0 to 3 (held and down), then
                // to 6 (down and up). The next sample masks 6 to 0.
                p.bits |= kHeld | kDown;
                p.touch = e.touch;
                if (e.pointer == 0) {
                    // The claim is dropped here and not on release, so "Fire1" also hides the
                    // release of a press that began on the UI.
                    primaryOnUi_ = false;
                    transitions_.push_back({true, e.position});
                }
            } else if (e.type == InputEvent::Type::PointerUp && (p.bits & kHeld)) {
                // A release with no press (one that began before the window had focus) is not a release.
                p.bits = static_cast<std::uint8_t>((p.bits & ~kHeld) | kUp);
                if (e.pointer == 0) transitions_.push_back({false, e.position});
            }
            break;
        }
        case InputEvent::Type::KeyDown: {
            auto& k = keys_[static_cast<std::size_t>(e.key)];
            // Key repeat sends downs while held; only the first one is a press.
            if (!(k & kHeld)) k |= kHeld | kDown;
            break;
        }
        case InputEvent::Type::KeyUp: {
            auto& k = keys_[static_cast<std::size_t>(e.key)];
            // As with pointers, an up for a key that is not held is ignored.
            if (k & kHeld) k = static_cast<std::uint8_t>((k & ~kHeld) | kUp);
            break;
        }
    }
}

void InputSystem::setPrimaryPressOnUi(bool onUi) {
    primaryOnUi_ = onUi;
    // The claim belongs to the next press of this frame not yet routed.
    std::size_t press = 0;
    for (PrimaryTransition& t : transitions_) {
        if (!t.down || press++ != routedPresses_) continue;
        t.onUi = onUi;
        ++routedPresses_;
        return;
    }
}

bool InputSystem::readPrimary(Phase phase) const {
    if (phase == Phase::Held) return !primaryOnUi_ && pointerHeld(0);
    // Each press and release of the frame is the game's or the UI's as its press was.
    bool onUi = primaryOnUiBefore_;
    for (const PrimaryTransition& t : transitions_) {
        if (t.down) onUi = t.onUi;
        if (!onUi && t.down == (phase == Phase::Down)) return true;
    }
    return false;
}

bool InputSystem::pointerBit(int pointer, std::uint8_t bit) const {
    if (pointer < 0 || pointer >= InputEvent::kMaxPointers) return false;
    return (pointers_[pointer].bits & bit) != 0;
}

bool InputSystem::keyBit(Key key, std::uint8_t bit) const {
    if (key >= Key::Count) return false;
    return (keys_[static_cast<std::size_t>(key)] & bit) != 0;
}

bool InputSystem::pointerHeld(int pointer) const {
    return pointerBit(pointer, kHeld);
}
bool InputSystem::pointerWentDown(int pointer) const {
    return pointerBit(pointer, kDown);
}
bool InputSystem::pointerWentUp(int pointer) const {
    return pointerBit(pointer, kUp);
}

// A pointer number out of range gets the shared position rather than an error.
glm::vec2 InputSystem::pointerPosition(int pointer) const {
    if (pointer < 0 || pointer >= InputEvent::kMaxPointers) return position_;
    return pointers_[pointer].position;
}

// The touch flag stays set after a finger lifts, so the held bit has to be tested too.
int InputSystem::touchCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(),
                                          [](const Pointer& p) { return (p.bits & kHeld) && p.touch; }));
}

// Indexes pointers_ without a range check; button() passes 0, 1 or 2. As the touch flag outlasts
// the release, `onlyMouse` rejects a finger's up edge as well as its down.
bool InputSystem::readPointerButton(int pointer, Phase phase, bool onlyMouse) const {
    if (onlyMouse && pointers_[pointer].touch) return false;
    switch (phase) {
        case Phase::Down:
            return pointerWentDown(pointer);
        case Phase::Held:
            return pointerHeld(pointer);
        case Phase::Up:
            return pointerWentUp(pointer);
    }
    return false;
}

bool InputSystem::readKey(Key key, Phase phase) const {
    switch (phase) {
        case Phase::Down:
            return keyWentDown(key);
        case Phase::Held:
            return keyHeld(key);
        case Phase::Up:
            return keyWentUp(key);
    }
    return false;
}

bool InputSystem::button(std::string_view name, Phase phase) {
    if (name == "Fire1") return readPrimary(phase);
    // A second finger is not a right click.
    if (name == "Fire2") return readPointerButton(1, phase, true);
    if (name == "Fire3") return readPointerButton(2, phase, true);
    if (name == "Submit") return readKey(Key::Return, phase) || readKey(Key::KeypadEnter, phase);
    if (name == "Cancel") return readKey(Key::Escape, phase);
    if (name == "Jump") return readKey(Key::Space, phase);
    // The phone's back key (Escape on a desktop): every screen that answers Back reads this one button.
    if (name == "Back") return readKey(Key::Back, phase);
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) == reportedUnknown_.end()) {
        reportedUnknown_.emplace_back(name);
        Log::error("Input button \"" + std::string(name) + "\" is not set up; the known buttons are " +
                   knownButtonList());
    }
    return false;
}

bool InputSystem::isKnownButton(std::string_view name) {
    return std::find(std::begin(kButtons), std::end(kButtons), name) != std::end(kButtons);
}

const char* InputSystem::knownButtonList() {
    return "Fire1, Fire2, Fire3, Submit, Cancel, Jump, Back";
}
