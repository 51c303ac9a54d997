#include "platform/core/CopyPool.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
// As the engine's own clock comparisons: a sum of frame steps may land a hair under the time it meant.
constexpr double kClockSlack = 1e-7;
}  // namespace

void CopyPool::prepare(const Template& tmpl, int copies, Hide hide) {
    template_ = tmpl;
    hide_ = hide;
    if (!template_.valid()) return;
    copies_.reserve(static_cast<std::size_t>(copies) * 2);
    // Hidden before they wake: a kept sound starts only when it is shown.
    Engine::BuildScope scope(Engine::current());
    for (int i = 0; i < copies; ++i) make()->setActive(false);
}

GameObject* CopyPool::make() {
    GameObject& copy = instantiate(template_);
    copy.addComponent<PooledCopy>().drawnInLastFrame = hide_ == Hide::AfterItsLastFrame;
    copies_.push_back(&copy);
    return &copy;
}

GameObject* CopyPool::showForSeconds(float seconds) {
    if (!template_.valid()) return nullptr;
    GameObject* shown = nullptr;
    for (Ref<GameObject>& c : copies_) {
        if (!c || c->isDestroyed() || c->activeSelf()) continue;
        template_.reuse(*c);
        c->setActive(true);
        shown = c.get();
        break;
    }
    if (!shown) shown = make();
    if (auto* timer = shown->getComponent<PooledCopy>()) timer->hideAt = Time::time() + seconds;
    return shown;
}

GameObject* CopyPool::showForSeconds(float seconds, const glm::vec3& position) {
    GameObject* shown = showForSeconds(seconds);
    if (shown) shown->transform().setPosition(position);
    return shown;
}

void PooledCopy::lateUpdate() {
    // The frame before this one ended at Time::time() - Time::deltaTime().
    const double reached = drawnInLastFrame ? Time::time() - Time::deltaTime() : Time::time();
    if (hideAt <= reached + kClockSlack) gameObject().setActive(false);
}
