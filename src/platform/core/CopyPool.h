#pragma once
// CopyPool: short-lived copies of one template (a sound), made ahead and reused, so that giving one out
// in a frame makes no objects. A copy given out is shown for its seconds and then hidden, where
// instantiateForSeconds() would destroy it; while it is shown it is a copy in play like any other.
// Only for templates whose copy stands at the origin, or at the place it is shown at, and starts its work
// when enabled (a sound with playOnAwake, sparks); the template's reuse() brings a hidden copy up to date
// before it is shown again.
// Each copy carries a PooledCopy, which hides it when its time is over: in lateUpdate of the frame in
// which a timed destroy would have ended it (a sound), or, for what is seen (a trail), in the next frame's,
// so that it is drawn in that last frame as a copy ended by a timed destroy is.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;

class CopyPool {
public:
    enum class Hide { InItsLastFrame, AfterItsLastFrame };
    CopyPool() = default;
    // Keeps `tmpl` and makes `copies` hidden copies of it now.
    void prepare(const Template& tmpl, int copies, Hide hide = Hide::InItsLastFrame);
    // A hidden copy shown (a new one kept for later when all are in use), hidden again `seconds` of game
    // time later. Nothing for an empty template.
    GameObject* showForSeconds(float seconds);
    // The same, put at `position` as it is shown (a burst of sparks where something happened).
    GameObject* showForSeconds(float seconds, const glm::vec3& position);

private:
    GameObject* make();

    Template template_;
    Hide hide_ = Hide::InItsLastFrame;
    std::vector<Ref<GameObject>> copies_;
};

// On a pool's copy: hides it once the game time reaches `hideAt`.
class PooledCopy : public Component {
public:
    double hideAt = 0.0;
    bool drawnInLastFrame = false;  // hidden in the frame after the one that reached hideAt
    void lateUpdate() override;
};
