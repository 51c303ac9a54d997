/*
 * Keeps an object's active state in step with its parents and hands its components to the engine.
 * setActive() and onParentChanged() both look up the parent's state and pass it to
 * refreshActive(), which carries a change down the tree. The static functions forward to the
 * current engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

GameObject::GameObject(std::string objectName)
    : name(std::move(objectName)), transform_(*this), engine_(Engine::currentOrNull()) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

// Only the root's flag counts: a child's own kept_ is not looked at.
bool GameObject::keptAcrossLoads() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().kept_;
}

Component& GameObject::attach(std::unique_ptr<Component> component, unsigned hooks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.hooks_ = hooks;
    componentHooks_ |= hooks;
    // Most objects get two to four components: room for four at once, not three growths.
    if (components_.capacity() == 0) components_.reserve(4);
    components_.push_back(std::move(component));
    // An object made with no engine has a null engine_: its components are stored but not
    // registered.
    if (engine_ && !destroying_) engine_->registerComponent(c);
    return c;
}

void GameObject::onParentChanged() {
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Ends the walk where nothing changes: a child switched off itself stays off when its parent
    // comes on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (engine_) engine_->onActiveChanged(*this, now);
    // Index loop: a hook may reparent children.
    auto& kids = transform_.children();
    // Passes the member, not `now`, as a hook may have switched this object again meanwhile.
    for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject().refreshActive(activeInHierarchy_);
}

GameObject& GameObject::create(std::string objectName) {
    return Engine::current().createObject(std::move(objectName));
}

GameObject* GameObject::find(std::string_view objectName) {
    return Engine::current().find(objectName);
}

GameObject* GameObject::findWithTag(std::string_view t) {
    return Engine::current().findWithTag(t);
}

std::vector<GameObject*> GameObject::findObjectsWithTag(std::string_view t) {
    return Engine::current().findObjectsWithTag(t);
}
