#pragma once
// InputEvent: one thing an input source saw (a pointer going down, moving or up at a pixel, a key
// going down or up). The window and input scripts queue them on InputSystem between frames.

#include <glm/glm.hpp>

#include "platform/input/Key.h"

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

    // Pointer 0 is the primary pointer: the left mouse button or the first finger. On a mouse,
    // pointer 1 is the right button and 2 the middle one; on a touch screen they are further fingers.
    static constexpr int kMaxPointers = 10;

    Type type = Type::PointerMove;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left, y up
    int pointer = 0;
    bool touch = false;  // a finger rather than a mouse button: counted by Input::touchCount()
    Key key = Key::None;

    static InputEvent pointerDown(glm::vec2 pixel, int pointer = 0, bool touch = false) {
        return {Type::PointerDown, pixel, pointer, touch, Key::None};
    }
    static InputEvent pointerMove(glm::vec2 pixel, int pointer = 0, bool touch = false) {
        return {Type::PointerMove, pixel, pointer, touch, Key::None};
    }
    static InputEvent pointerUp(glm::vec2 pixel, int pointer = 0, bool touch = false) {
        return {Type::PointerUp, pixel, pointer, touch, Key::None};
    }
    static InputEvent keyDown(Key k) { return {Type::KeyDown, glm::vec2(0.0f), 0, false, k}; }
    static InputEvent keyUp(Key k) { return {Type::KeyUp, glm::vec2(0.0f), 0, false, k}; }
};
