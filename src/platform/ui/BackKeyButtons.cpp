/*
 * Turns a press of the back key into at most one click or one call of `otherwise`. update() first
 * drops the key while the fader or a device canvas holds the screen; press() then tries the
 * panels, the buttons and the fallback, in that order. A panel that is found ends the search even
 * if nothing could be clicked.
 */
#include "platform/ui/BackKeyButtons.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/UiEventSystem.h"

namespace {

// The object of that name under `root`, depth first, shown or not.
GameObject* under(GameObject& root, const std::string& name) {
    // A match deep under an earlier child wins over a later direct child; `root` itself is not
    // tested.
    for (Transform* child : root.transform().children()) {
        GameObject& o = child->gameObject();
        if (o.name == name) return &o;
        if (GameObject* found = under(o, name)) return found;
    }
    return nullptr;
}

bool pressable(const Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->isInteractable();
}

}  // namespace

void BackKeyButtons::update() {
    if (!Input::keyDown(Key::Back)) return;
    // A cover with no reveal queued leaves no steps but full coverage, hence both tests.
    // instance() may create or show the fader, which the key test above limits to actual presses.
    if (ScreenFader::instance().busy() || ScreenFader::instance().coverage() > 0.0f) return;
    if (underDeviceOverlay()) return;
    press();
}

bool BackKeyButtons::underDeviceOverlay() {
    auto* ui = Engine::current().findSystem<UiEventSystem>();
    if (!ui) return false;
    Graphic* top = ui->raycast({Screen::width() * 0.5f, Screen::height() * 0.5f});
    Canvas* canvas = top ? top->canvas() : nullptr;
    return canvas && canvas->sortingOrder >= Canvas::kDeviceOverlayOrder;
}

void BackKeyButtons::press() {
    for (const Panel& p : panels) {
        GameObject* panel = GameObject::find(p.panel);
        if (!panel) continue;
        if (p.close.empty()) {
            if (otherwise) otherwise();
            return;
        }
        GameObject* close = under(*panel, p.close);
        auto* button = close ? close->getComponent<Button>() : nullptr;
        if (pressable(button)) button->onClick.invoke();
        return;
    }
    for (const Ref<Button>& b : buttons) {
        if (b && b->isInteractable()) {
            // Returning straight after the click means the loop does not touch the list again once
            // listeners have run.
            b->onClick.invoke();
            return;
        }
    }
    if (otherwise) otherwise();
}
