#pragma once
// sceneInstance<T>(): the one T of the scene, for the game's class-wide Instance() accessors. The
// cache belongs to the current engine, so no handle outlives its run.
// How: a Ref<T> per type in the engine's RunContext; a Ref reads as empty once its target is
// destroyed (a scene reload), and then the loaded scene is searched again.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

template <class T>
struct SceneInstanceSlot {
    Ref<T> ref;
};

// The engine's cached T, for singletons that register themselves (those kept across loads set it in
// awake() and clear it in onDestroy()). With no engine, a slot of the process's default run.
template <class T>
Ref<T>& sceneInstanceRef() {
    return RunContext::current().get<SceneInstanceSlot<T>>().ref;
}

// The cached T while it lives, else the first T of the loaded scene, cached; nullptr when there is
// none or no engine lives.
template <class T>
T* sceneInstance(bool includeInactive = false) {
    Ref<T>& cached = sceneInstanceRef<T>();
    if (!cached) {
        Engine* engine = Engine::currentOrNull();
        if (!engine) return nullptr;
        cached = engine->findObjectOfType<T>(includeInactive);
    }
    return cached.get();
}
