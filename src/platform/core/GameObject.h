/*
 * Stores components, finds them by type and works out at compile time which callbacks a component
 * class overrides. addComponent<T>() builds the component, stamps its class id and gives it to
 * attach() with the bits from ComponentHooks::of<T>(). The lookups match on that id, skip
 * destroyed components and follow the transform tree to children or parents. The template bodies
 * come after the include of Component.h because they need the complete type.
 */
#pragma once
// GameObject: a named thing in a scene with a transform, a tag, a layer, an active flag and a list
// of components. Owned by the engine; reach it across frames through Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/ComponentClass.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Collider;
class Component;
class Engine;
struct Collision;

class GameObject : public Object {
public:
    explicit GameObject(std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // The object's own switch; it can be on while activeInHierarchy() is off because of a parent.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    bool keptAcrossLoads() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    // May still hold destroyed components, which is why the lookups below check isDestroyed().
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The hooks (ComponentHooks bits) of every component it was given, those destroyed included.
    unsigned componentHooks() const { return componentHooks_; }

    // Created in the active scene of the current engine.
    static GameObject& create(std::string objectName = "GameObject");
    // First active object with that name, in creation order.
    static GameObject* find(std::string_view objectName);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    // Takes ownership; the returned reference survives growth of the vector, which moves only the
    // pointers.
    Component& attach(std::unique_ptr<Component> component, unsigned hooks);
    void onParentChanged();
    void refreshActive(bool parentActive);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Engine* engine_;
    bool activeSelf_ = true;
    // Cached: activeSelf_ combined with the parent's state. refreshActive() updates it, so reading
    // it needs no walk up the tree.
    bool activeInHierarchy_ = true;
    bool kept_ = false;  // set on roots kept across scene loads
    // While set, setActive() does nothing and attach() registers nothing.
    bool destroying_ = false;
    int index_ = -1;  // slot in the engine's object list
    unsigned componentHooks_ = 0;
};

namespace ComponentHooks {
// Each hook has its own bit, so masks merge with |=: Update and LateUpdate give 1 | 4 = 5.
constexpr unsigned Update = 1u << 0;
constexpr unsigned FixedUpdate = 1u << 1;
constexpr unsigned LateUpdate = 1u << 2;
// The physics calls: a pair's calls skip the components whose class has none of its kind.
constexpr unsigned TriggerEnter = 1u << 3;
constexpr unsigned TriggerStay = 1u << 4;
constexpr unsigned TriggerExit = 1u << 5;
constexpr unsigned CollisionEnter = 1u << 6;
constexpr unsigned CollisionStay = 1u << 7;
constexpr unsigned CollisionExit = 1u << 8;

// Tells an override by the type of its member pointer: &T::update is a void (Component::*)() while
// T merely inherits it from Component, and names the overriding class otherwise, be it T or a base
// in between. Overriding just update and onTriggerEnter gives 1 | 8 = 9. The callbacks must be
// accessible here and not overloaded in T, or taking their address does not compile.
template <class T>
constexpr unsigned of() {
    using Contact = void (Component::*)(Collider&);
    using Hit = void (Component::*)(Collision&);
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= Update;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= FixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), Contact>) m |= TriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), Contact>) m |= TriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), Contact>) m |= TriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), Hit>) m |= CollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionStay), Hit>) m |= CollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionExit), Hit>) m |= CollisionExit;
    return m;
}
}  // namespace ComponentHooks

#include "platform/core/Component.h"

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below empties the pointer.
    T& ref = *component;
    // Set before attach(), which may already register the component with the engine.
    ref.classId_ = ComponentClass::of<T>();
    attach(std::move(component), ComponentHooks::of<T>());
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = ComponentClass::as<T>(c.get(), c->classId_)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = ComponentClass::as<T>(c.get(), c->classId_)) out.push_back(t);
    }
    return out;
}

// Depth first, this object before its children. An inactive object ends the search of its branch,
// since what lies under it is inactive too.
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

// Same order and same pruning as getComponentInChildren().
template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) {
        for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

// Starts at this object and goes up to the root, searching inactive objects too.
template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    }
    return nullptr;
}
