#pragma once
// UiEventSystem: routes the primary pointer to the UI, right after InputSystem has sampled.
// Needs: the topmost graphic under the pointer takes a press (higher canvas sortingOrder first,
// then hierarchy order: later siblings and children draw on top); a press that begins over UI is
// hidden from the game until it ends; a button clicks only when released over itself.
// How: replay the frame's presses and releases at the pixels where they happened; walk each root
// canvas depth first, keeping the last graphic hit; bubble from it up to the nearest control.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

class Canvas;
class GameObject;
class Graphic;
class Selectable;
class Transform;

class UiEventSystem : public EngineSystem {
public:
    static constexpr int kOrder = InputSystem::kOrder + 1;

    UiEventSystem();

    int order() const override { return kOrder; }
    void sampleInput() override;
    // While the run traces: a line for each panel (a UI object right under a root canvas that covers
    // it whole) that was shown or hidden in this frame.
    void endOfFrame() override;
    // The panels on the screen now, in creation order.
    std::vector<GameObject*> shownPanels() const;

    // Canvases register while enabled on an active object.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    // The topmost active, enabled raycast-target graphic at the pixel whose canvas groups let
    // raycasts through; null when the pixel shows no such UI.
    Graphic* raycast(glm::vec2 pixel);
    bool isOverUi(glm::vec2 pixel) { return raycast(pixel) != nullptr; }
    // The control that the press now held began on, if any.
    Selectable* pressedSelectable() const { return pressed_.get(); }

private:
    void press(InputSystem& input, glm::vec2 pixel);
    void release(glm::vec2 pixel);
    void drag(glm::vec2 pixel);
    // `above`: the placement of the nearest rectangle above t, or null when the walk has none yet.
    void visit(Transform& t, bool blocks, glm::vec2 pixel, Graphic*& best,
               const RectTransform::Placement* above) const;
    static Selectable* controlFor(Graphic* hit);

    std::vector<Ref<Canvas>> canvases_;
    Ref<Selectable> pressed_;
    // The raycast of this frame's last press, while nothing can have changed the UI since: a tap
    // released at the same pixel in the same frame (scripts, autoplay) takes its answer.
    struct PressRaycast {
        bool valid = false;
        glm::vec2 pixel{0.0f};
        Ref<Graphic> hit;
    };
    PressRaycast lastPress_;
    struct PanelState {
        std::uint64_t id = 0;
        std::string name;
    };
    std::vector<PanelState> shownPanels_;  // as last traced, by id
};
