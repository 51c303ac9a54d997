#pragma once
// The single-instance rule, for the run's one-of-a-kind objects (the sound controller, the ad services,
// the store, the fader): the first T to wake claims the engine's slot for T; a T that wakes while that one
// lives gives way to it and destroys its own object. The slot reads empty once its holder is destroyed,
// so the next T to wake (a scene loaded again) claims it afresh.
//
//     void awake() override {
//         if (!claimSingleInstance(*this, Keep::AcrossLoads)) return;
//         ...
//     }
//     void onDestroy() override { releaseSingleInstance(*this); }

#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"

// Whether the one instance lives on through scene loads or goes with its scene.
enum class Keep { WithScene, AcrossLoads };

// How a later copy goes: at once, before any of its hooks runs again, or at the end of the frame, for
// one whose maker may still hold it in this frame.
enum class LaterCopy { DestroyedNow, DestroyedAtFrameEnd };

// True when self is the one instance (now claimed); false when self gave way and is being destroyed.
template <class T>
bool claimSingleInstance(T& self, Keep keep, LaterCopy later = LaterCopy::DestroyedNow) {
    Ref<T>& slot = sceneInstanceRef<T>();
    if (slot && slot.get() != &self) {
        if (later == LaterCopy::DestroyedNow) {
            destroyImmediate(self.gameObject());
        } else {
            destroy(self.gameObject());
        }
        return false;
    }
    slot = &self;
    if (keep == Keep::AcrossLoads) keepAcrossLoads(self.gameObject());
    return true;
}

// Empties the slot when self holds it (a copy that gave way holds nothing).
template <class T>
void releaseSingleInstance(T& self) {
    Ref<T>& slot = sceneInstanceRef<T>();
    if (slot.get() == &self) slot.reset();
}

// The one instance, or null.
template <class T>
T* singleInstance() {
    return sceneInstanceRef<T>().get();
}
