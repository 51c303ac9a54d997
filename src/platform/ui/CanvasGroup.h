#pragma once
// CanvasGroup: fades and locks a whole UI subtree at once. Groups multiply down the tree
// (alpha, interactable, blocksRaycasts) until one that ignores its parent groups.

#include "platform/core/Component.h"

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on the object and above it.
    static float alphaAt(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksRaycastsAt(const GameObject& object);
};
