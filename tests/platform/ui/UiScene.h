#pragma once
// Small UI scenes for the UI tests: a canvas and rectangles placed by their bottom-left corner
// in reference pixels (which are screen pixels on the default 1080 x 1920 screen).

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ui_scene {

constexpr float kFrame = 1.0f / 60.0f;

inline Canvas& makeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    auto& o = GameObject::create(name);
    auto& canvas = o.addComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

inline GameObject& makeRect(const std::string& name, GameObject& parent, Rect r) {
    auto& o = GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    auto& rt = RectTransform::of(o);
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
    rt.anchoredPosition = {r.x, r.y};
    rt.sizeDelta = {r.width, r.height};
    return o;
}

inline Image& makeImage(const std::string& name, GameObject& parent, Rect r) {
    return makeRect(name, parent, r).addComponent<Image>();
}

// A button with its image; clicks are written to `clicks` by name.
inline Button& makeButton(const std::string& name, GameObject& parent, Rect r,
                          std::vector<std::string>& clicks) {
    auto& o = makeRect(name, parent, r);
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    b.onClick.addListener([&clicks, name] { clicks.push_back(name); });
    return b;
}

inline void tap(Engine& engine, glm::vec2 pixel) {
    Input::simulatePointerDown(pixel);
    engine.tick(kFrame);
    Input::simulatePointerUp(pixel);
    engine.tick(kFrame);
}

// Two scenes, "Menu" (loaded and ticked once) and "Level1"; each has a canvas with a button that covers
// the screen and counts its clicks.
struct TwoScenes {
    Engine engine;
    std::vector<std::string> clicks;
    TwoScenes() {
        for (const char* name : {"Menu", "Level1"}) {
            engine.scenes().addScene(name, [this, name] {
                Canvas& canvas = makeCanvas(name);
                makeButton(std::string(name) + "Button", canvas.gameObject(), {0, 0, 1080, 1920}, clicks);
            });
        }
        engine.scenes().loadScene("Menu");
        engine.tick(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
};

}  // namespace ui_scene
