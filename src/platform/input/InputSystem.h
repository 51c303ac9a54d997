#pragma once
// InputSystem: the input state of one engine. Input sources queue events between frames; each
// frame's sampleInput() applies them in order, so "went down", "held" and "released" hold for
// exactly that frame. It samples before any other system; the UI's pointer routing runs next.
//
// "Held" is the state after the frame's events: a press and a release queued for the same frame
// read as went down and released in that frame, and not held.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"

class InputSystem : public EngineSystem {
public:
    static constexpr int kOrder = -1000;

    enum class Phase { Down, Held, Up };

    // A press or release of the primary pointer in this frame, where it happened. onUi: the press
    // belongs to the UI (a release's is its press's).
    struct PrimaryTransition {
        bool down = false;
        glm::vec2 position{0.0f};
        bool onUi = false;
    };

    InputSystem();

    int order() const override { return kOrder; }
    void sampleInput() override;

    // Applied in the next sampleInput(), in the order queued.
    void queue(const InputEvent& event);

    // What the sources said this frame, with no UI filtering.
    bool pointerHeld(int pointer) const;
    bool pointerWentDown(int pointer) const;
    bool pointerWentUp(int pointer) const;
    glm::vec2 pointerPosition() const { return position_; }
    glm::vec2 pointerPosition(int pointer) const;
    bool keyHeld(Key key) const { return keyBit(key, kHeld); }
    bool keyWentDown(Key key) const { return keyBit(key, kDown); }
    bool keyWentUp(Key key) const { return keyBit(key, kUp); }
    int touchCount() const;
    const std::vector<PrimaryTransition>& primaryTransitions() const { return transitions_; }
    // The events queued for the next frame, in order (a recorder reads what a source added).
    const std::vector<InputEvent>& pending() const { return queued_; }

    // The UI claims a press of the primary pointer that began over it; the game then does not see
    // that press ("Fire1" reads false) until it ends. A new press clears the claim. The UI routes the
    // frame's presses in order and says of each whether it is its own; a frame that ends one press and
    // begins another shows the game what is the game's of both (its release, or the new press).
    void setPrimaryPressOnUi(bool onUi);
    bool primaryPressOnUi() const { return primaryOnUi_; }

    // A named button as the game reads it. An unknown name logs an error (once per name) and reads false.
    bool button(std::string_view name, Phase phase);
    static bool isKnownButton(std::string_view name);
    static const char* knownButtonList();

private:
    static constexpr std::uint8_t kHeld = 1, kDown = 2, kUp = 4;

    struct Pointer {
        std::uint8_t bits = 0;
        bool touch = false;
        glm::vec2 position{0.0f};
    };

    void apply(const InputEvent& event);
    bool pointerBit(int pointer, std::uint8_t bit) const;
    bool keyBit(Key key, std::uint8_t bit) const;
    bool readPointerButton(int pointer, Phase phase, bool onlyMouse) const;
    bool readKey(Key key, Phase phase) const;
    bool readPrimary(Phase phase) const;

    std::vector<InputEvent> queued_;
    std::vector<InputEvent> applying_;
    std::vector<PrimaryTransition> transitions_;
    std::array<Pointer, InputEvent::kMaxPointers> pointers_{};
    std::array<std::uint8_t, static_cast<std::size_t>(Key::Count)> keys_{};
    glm::vec2 position_{0.0f};
    bool primaryOnUi_ = false;
    bool primaryOnUiBefore_ = false;            // the claim of the press held into this frame
    std::size_t routedPresses_ = 0;             // this frame's presses the UI has said whether it claims
    std::vector<std::string> reportedUnknown_;  // names already logged
};
