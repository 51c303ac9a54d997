#pragma once
// StateLook: what an Animator's state looks like on a UI object: while the Animator on the same object
// is in `state`, the object's scale and its CanvasGroup's alpha ease from their `from` to their `to`
// values over the state's length; in every other state they are plain (scale 1, alpha 1). A panel's
// "Closing" state thus shrinks and fades it before the game hides it.
// Needs: an Animator and a CanvasGroup on the same object, added before this component, so that the
// Animator has moved on when this one looks at it in the same late update.

#include <string>

#include "platform/core/Component.h"

class StateLook : public Component {
public:
    std::string state;
    float fromScale = 1.0f, toScale = 1.0f;
    float fromAlpha = 1.0f, toAlpha = 1.0f;

    void lateUpdate() override;
    void onDisable() override;

private:
    void apply(float scale, float alpha);
};
