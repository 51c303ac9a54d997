#pragma once
// Input: what the player does this frame, as game code reads it (on the current engine).
// Buttons: "Fire1" (primary pointer: left mouse button or first finger), "Fire2" (right mouse
// button), "Fire3" (middle mouse button), "Submit" (Return), "Cancel" (Escape / back), "Jump" (Space), "Back"
// (the phone's back key; Escape on a desktop, where the window maps both Escape and the Android back key code
// to Key::Back). A press of the primary pointer that begins over the UI belongs to the UI for its whole
// duration: "Fire1" reads false for it, so a tap on a button never reaches the board beneath.

#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/Key.h"

class Input {
public:
    // Went down in this frame.
    static bool buttonDown(std::string_view name);
    // Held at the end of this frame's input.
    static bool button(std::string_view name);
    // Released in this frame.
    static bool buttonUp(std::string_view name);

    // Pixels, origin bottom-left, y up.
    static glm::vec2 pointerPosition();
    static bool key(Key k);
    static bool keyDown(Key k);
    static bool keyUp(Key k);
    static int touchCount();
    // True while the pointer is over a UI graphic that takes pointer presses.
    static bool pointerOverUI();

    // Queue events for the next frame, as an input script does.
    static void simulatePointerDown(glm::vec2 pixel);
    static void simulatePointerMove(glm::vec2 pixel);
    static void simulatePointerUp(glm::vec2 pixel);
    static void simulateKeyDown(Key k);
    static void simulateKeyUp(Key k);
};
