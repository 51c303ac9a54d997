/*
 * Makes live copies of templates. The instantiate() overloads differ just in what they pass to
 * make(), where null means leave as built; the timed ones also hand the copy to destroy() with a
 * delay.
 */
#include "platform/core/Template.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {
GameObject& make(const Template& tmpl, Transform* parent, const glm::vec3* position,
                 const glm::quat* rotation) {
    Engine& engine = Engine::current();
    Engine::BuildScope scope(engine);
    GameObject& root = engine.createObject(tmpl.name() + "(Clone)");
    // An empty template is logged but does not stop the call: the caller still gets a reference to
    // the new root.
    if (!tmpl.valid()) Log::error("instantiate(): the template '" + tmpl.name() + "' is empty");
    tmpl.build(root);
    // Parent first, so position and rotation are applied to a transform that already hangs under
    // it.
    if (parent) root.transform().setParent(parent, false);
    if (position) root.transform().setPosition(*position);
    if (rotation) root.transform().setRotation(*rotation);
    return root;
}
}  // namespace

GameObject& instantiate(const Template& tmpl) {
    return make(tmpl, nullptr, nullptr, nullptr);
}

GameObject& instantiate(const Template& tmpl, Transform* parent) {
    return make(tmpl, parent, nullptr, nullptr);
}

GameObject& instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return make(tmpl, parent, &position, &rotation);
}

GameObject* instantiateForSeconds(const Template& tmpl, float seconds) {
    // Checked before make(), so an empty template gives null with no object made and no error
    // logged.
    if (!tmpl.valid()) return nullptr;
    GameObject& copy = instantiate(tmpl);
    destroy(copy, seconds);
    return &copy;
}

GameObject* instantiateForSeconds(const Template& tmpl, float seconds, const glm::vec3& position) {
    if (!tmpl.valid()) return nullptr;
    GameObject& copy = instantiate(tmpl);
    copy.transform().setPosition(position);
    destroy(copy, seconds);
    return &copy;
}
