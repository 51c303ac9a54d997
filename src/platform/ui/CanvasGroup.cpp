/*
 * Combines the canvas groups on an object and its ancestors: alphas multiply, while a flag must be
 * true on every group counted. The three queries share one walk up the parents, and with no
 * enabled group they give 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace {
// Calls visit(group) for each enabled group from the object upwards, until a group that
// ignores its parents.
template <class Visit>
void walkGroups(const GameObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            // A disabled group neither counts nor stops the walk.
            if (!g || g->isDestroyed() || !g->enabled()) continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the object's whole component list, so the group that ignores its parents
        // still counts itself.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaAt(const GameObject& object) {
    float a = 1.0f;
    walkGroups(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    bool on = true;
    walkGroups(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object) {
    bool on = true;
    walkGroups(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}
