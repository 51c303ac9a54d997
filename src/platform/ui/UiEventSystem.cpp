#include "platform/ui/UiEventSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/log/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

// What a component is to the event system. A press walks every live control on the screen, and a
// dynamic_cast per component and kind costs more than the rest of the walk: the answers are kept for
// each component class (Component::as).
constexpr unsigned IsCanvas = 1, IsCanvasGroup = 2, IsGraphic = 4, IsSelectable = 8, IsRect = 16, Known = 128;

unsigned kindOf(Component& c) {
    return (c.as<Canvas>() ? IsCanvas : 0u) | (c.as<CanvasGroup>() ? IsCanvasGroup : 0u) |
           (c.as<Graphic>() ? IsGraphic : 0u) | (c.as<Selectable>() ? IsSelectable : 0u) |
           (c.as<RectTransform>() ? IsRect : 0u);
}

// A raycast looks at every component of every live UI object, so the kinds are read from one table
// by class number rather than asked of the class table once per kind.
unsigned kindOfClass(Component& c) {
    static unsigned char kinds[ComponentClass::kTableSize];  // Known | kind; 0 not yet asked
    const int id = c.classId();
    if (id < 0 || id >= ComponentClass::kTableSize) return kindOf(c);
    unsigned char& k = kinds[id];
    if (k == 0) k = static_cast<unsigned char>(Known | kindOf(c));
    return k & ~Known;
}

}  // namespace

UiEventSystem::UiEventSystem() {
    canvases_.reserve(8);
}

void UiEventSystem::addCanvas(Canvas& canvas) {
    for (auto& c : canvases_) {
        if (c == &canvas) return;
    }
    canvases_.emplace_back(&canvas);
}

void UiEventSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == &canvas; });
}

std::vector<GameObject*> UiEventSystem::shownPanels() const {
    std::vector<Canvas*> roots;
    for (auto& ref : canvases_) {
        if (ref && ref->isActiveAndEnabled() && ref->isRootCanvas()) roots.push_back(ref.get());
    }
    std::vector<GameObject*> shown;
    for (Canvas* c : roots) {
        for (Transform* child : c->transform().children()) {
            GameObject& panel = child->gameObject();
            // A panel covers the screen (a dialog, a result screen, the fader's curtain); the buttons
            // and counters of the play screen are not panels.
            auto* rect = panel.getComponent<RectTransform>();
            bool covers = rect && rect->anchorMin == glm::vec2(0.0f) && rect->anchorMax == glm::vec2(1.0f);
            if (covers && panel.activeInHierarchy() && !panel.isDestroyed()) shown.push_back(&panel);
        }
    }
    // Creation order, whatever order the canvases registered in.
    std::sort(shown.begin(), shown.end(),
              [](GameObject* a, GameObject* b) { return a->instanceId() < b->instanceId(); });
    return shown;
}

void UiEventSystem::endOfFrame() {
    if (!Trace::enabled()) return;
    std::vector<PanelState> shown;
    for (GameObject* panel : shownPanels()) shown.push_back({panel->instanceId(), panel->name});
    auto byId = [](const PanelState& a, const PanelState& b) { return a.id < b.id; };
    for (const PanelState& was : shownPanels_) {
        if (!std::binary_search(shown.begin(), shown.end(), was, byId))
            Trace::event("panel.hidden", {{"panel", std::string_view(was.name)}});
    }
    for (const PanelState& is : shown) {
        if (!std::binary_search(shownPanels_.begin(), shownPanels_.end(), is, byId))
            Trace::event("panel.shown", {{"panel", std::string_view(is.name)}});
    }
    shownPanels_ = std::move(shown);
}

void UiEventSystem::sampleInput() {
    // With no input system nothing has been pressed yet; making one here would grow the engine's
    // system list while it is being walked.
    auto* input = Engine::current().findSystem<InputSystem>();
    if (!input) return;
    lastPress_.valid = false;
    for (const auto& t : input->primaryTransitions()) {
        if (t.down) {
            press(*input, t.position);
        } else {
            release(t.position);
        }
    }
    if (pressed_ && input->pointerHeld(0)) drag(input->pointerPosition());
}

void UiEventSystem::press(InputSystem& input, glm::vec2 pixel) {
    lastPress_.valid = false;
    if (Selectable* old = pressed_.get()) old->pointerDown_ = false;
    pressed_.reset();
    Graphic* hit = raycast(pixel);
    input.setPrimaryPressOnUi(hit != nullptr);
    Selectable* control = controlFor(hit);
    if (!control) return;
    pressed_ = control;
    control->pointerDown_ = true;
    control->pointerInside_ = true;
    const bool changed = control->onPointerDown(pixel);
    lastPress_ = {!changed, pixel, hit};
}

void UiEventSystem::release(glm::vec2 pixel) {
    Selectable* control = pressed_.get();
    pressed_.reset();
    const PressRaycast tap = lastPress_;
    lastPress_.valid = false;
    if (!control) return;
    control->pointerDown_ = false;
    control->pointerInside_ = false;
    if (!control->isActiveAndEnabled()) return;
    // The press found this control at this pixel a moment ago and nothing has run since.
    const bool same = tap.valid && tap.pixel == pixel && tap.hit;
    bool over = controlFor(same ? tap.hit.get() : raycast(pixel)) == control;
    control->onPointerUp(pixel, over);
}

void UiEventSystem::drag(glm::vec2 pixel) {
    Selectable* control = pressed_.get();
    if (!control->isActiveAndEnabled()) return;
    control->pointerInside_ = controlFor(raycast(pixel)) == control;
    control->onDrag(pixel);
}

Graphic* UiEventSystem::raycast(glm::vec2 pixel) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    // Few canvases; a total order (ties by creation) keeps the result the same every run.
    std::sort(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->instanceId() < b->instanceId();
    });
    Graphic* best = nullptr;
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        visit(c->transform(), true, pixel, best, nullptr);
    }
    return best;
}

void UiEventSystem::visit(Transform& t, bool blocks, glm::vec2 pixel, Graphic*& best,
                          const RectTransform::Placement* above) const {
    GameObject& o = t.gameObject();
    if (o.isDestroyed() || !o.activeInHierarchy()) return;
    // One pass over the components: the object's rectangle, its groups, and the last graphic of its
    // own that takes raycasts (a graphic's rectangle is its object's, Graphic::rectTransform).
    Graphic* target = nullptr;
    RectTransform* rect = nullptr;
    for (auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const unsigned kind = kindOfClass(*c);
        if (kind == 0) continue;
        if ((kind & IsCanvas) && !c->enabled()) return;  // draws nothing
        if ((kind & IsCanvasGroup) && c->enabled()) {
            auto* g = static_cast<CanvasGroup*>(c.get());
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
        }
        if (kind & IsGraphic) {
            auto* g = static_cast<Graphic*>(c.get());
            if (g->enabled() && g->raycastTarget) target = g;
        }
        if (!rect && (kind & IsRect)) rect = static_cast<RectTransform*>(c.get());
    }
    // Each rectangle is placed from its parent's, once, on the way down; a leaf that takes no
    // raycasts (a label, a picture) needs no placing.
    const bool hitTest = blocks && target;
    RectTransform::Placement here{};
    if (rect && (hitTest || !t.children().empty())) {
        here = above ? rect->placedIn(*above) : rect->placement();
        above = &here;
        if (hitTest && RectTransform::screenRectOf(here).contains(pixel)) best = target;
    }
    for (Transform* child : t.children()) {
        if (child->gameObject().activeInHierarchy()) visit(*child, blocks, pixel, best, above);
    }
}

Selectable* UiEventSystem::controlFor(Graphic* hit) {
    if (!hit) return nullptr;
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (!(kindOfClass(*c) & IsSelectable)) continue;
            auto* s = static_cast<Selectable*>(c.get());
            if (s->isActiveAndEnabled()) return s;
        }
        if (auto* canvas = t->gameObject().getComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
    }
    return nullptr;
}
