/*
 * A stateless front for game code: each call looks up the current engine's InputSystem and
 * forwards to it. Named buttons pass through the UI filter there, while keys, pointer position and
 * touch count are read unfiltered. The simulate calls only queue events, so reads do not change
 * until the next sampleInput().
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiEventSystem.h"

namespace {
InputSystem& input() {
    return Engine::current().system<InputSystem>();
}
}  // namespace

bool Input::buttonDown(std::string_view name) {
    return input().button(name, InputSystem::Phase::Down);
}
bool Input::button(std::string_view name) {
    return input().button(name, InputSystem::Phase::Held);
}
bool Input::buttonUp(std::string_view name) {
    return input().button(name, InputSystem::Phase::Up);
}

glm::vec2 Input::pointerPosition() {
    return input().pointerPosition();
}
bool Input::key(Key k) {
    return input().keyHeld(k);
}
bool Input::keyDown(Key k) {
    return input().keyWentDown(k);
}
bool Input::keyUp(Key k) {
    return input().keyWentUp(k);
}
int Input::touchCount() {
    return input().touchCount();
}

// Tests where the pointer is now, not where a press began; false when the engine has no UI event
// system.
bool Input::pointerOverUI() {
    Engine& engine = Engine::current();
    auto* ui = engine.findSystem<UiEventSystem>();
    return ui && ui->isOverUi(input().pointerPosition());
}

// Uses the event defaults, pointer 0 and not a touch, so it drives "Fire1" but is not counted by
// touchCount().
void Input::simulatePointerDown(glm::vec2 pixel) {
    input().queue(InputEvent::pointerDown(pixel));
}
void Input::simulatePointerMove(glm::vec2 pixel) {
    input().queue(InputEvent::pointerMove(pixel));
}
void Input::simulatePointerUp(glm::vec2 pixel) {
    input().queue(InputEvent::pointerUp(pixel));
}
void Input::simulateKeyDown(Key k) {
    input().queue(InputEvent::keyDown(k));
}
void Input::simulateKeyUp(Key k) {
    input().queue(InputEvent::keyUp(k));
}
