#pragma once
// Component: the base of every behaviour. The engine calls the hooks below at fixed moments of
// the frame (see Engine.h); a component only pays for the per-frame hooks it overrides.
// Hooks must be public overrides so the engine can see which ones a class has.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ComponentClass.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // Once, when the component is created on an active object (after the whole scene or template is built).
    virtual void awake() {}
    // Whenever it becomes active and enabled, and right after awake() when it already is.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Once, before its first fixedUpdate() or update().
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(Collision& /*collision*/) {}
    virtual void onCollisionStay(Collision& /*collision*/) {}
    virtual void onCollisionExit(Collision& /*collision*/) {}
    virtual void onDestroy() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    bool compareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasAwoken() const { return awoken_; }
    // The hooks its class overrides (ComponentHooks bits, worked out by addComponent).
    unsigned overriddenHooks() const { return hooks_; }
    bool hasStarted() const { return started_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    // This component as a T, or null: a dynamic_cast whose answer is kept for the component's class.
    template <class T>
    T* as() {
        return ComponentClass::as<T>(this, classId_);
    }
    // The ComponentClass number of the class it was made as; -1 for one made outside addComponent.
    int classId() const { return classId_; }

    // Runs the routine at once up to its first wait; it then resumes in the routine step of each frame.
    RoutineId startRoutine(Routine routine);
    // A background task: the routine starts on a worker thread and moves to the main thread with
    // `co_await toMainThread()` (see Routine.h).
    RoutineId startBackgroundTask(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable has run and onDisable has not
    unsigned hooks_ = 0;          // which per-frame and physics hooks the class overrides
    int classId_ = -1;            // ComponentClass number of the class it was made as
    std::uint64_t order_ = 0;     // rises in the order the engine took components in
    int slots_[3] = {-1, -1, -1};
};

#include "platform/core/GameObject.h"

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
