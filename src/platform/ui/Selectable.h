#pragma once
// Selectable: the base of UI controls that take the pointer (Button, Slider). It knows whether
// it can be used now (its own switch and the canvas groups above), whether a press holds it, and
// which tint its target graphic should show for that.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

class Selectable : public Component {
public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    // The graphic the tint applies to; the object's own graphic unless set.
    Ref<Graphic> targetGraphic;

    // The token a press holds the control by is made with it, not in the frame of the press.
    Selectable() { life(); }
    void awake() override;
    void onDisable() override;

    // Enabled on an active object, interactable, and no canvas group above forbids it.
    bool isInteractable() const;
    // A press that began on it is held and the pointer is over it.
    bool isPressed() const { return pointerDown_ && pointerInside_ && isActiveAndEnabled(); }
    // What the renderer multiplies the target graphic's colour by.
    glm::vec4 currentTint() const;

protected:
    friend class UiEventSystem;
    // Pointer routing, called by UiEventSystem for the selectable the press began on. onPointerDown
    // answers whether it may have changed anything a raycast looks at (a slider's handle follows
    // the press, and its listeners may do anything): a tap's release at the press's pixel in the
    // same frame then looks again instead of taking the press's answer.
    virtual bool onPointerDown(glm::vec2 /*pixel*/) { return false; }
    virtual void onDrag(glm::vec2 /*pixel*/) {}
    virtual void onPointerUp(glm::vec2 /*pixel*/, bool /*releasedOverThis*/) {}

    bool pointerDown_ = false;
    bool pointerInside_ = false;
};
