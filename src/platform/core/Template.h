#pragma once
// Template: a recipe that builds a fresh object tree, the code form of a stored scene object.
// instantiate() makes the copy; its components wake once the whole tree is built and placed.

#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class GameObject;
class Transform;

class Template {
public:
    using Build = std::function<void(GameObject& root)>;
    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}
    // `reuse` brings a copy made earlier up to date before it is shown again (see CopyPool).
    Template(std::string name, Build build, Build reuse)
        : name_(std::move(name)), build_(std::move(build)), reuse_(std::move(reuse)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(build_); }
    void build(GameObject& root) const {
        if (build_) build_(root);
    }
    void reuse(GameObject& root) const {
        if (reuse_) reuse_(root);
    }

private:
    std::string name_;
    Build build_;
    Build reuse_;
};

// The copy is named after the template with "(Clone)", as editors do. An empty template gives an
// empty object and an error line rather than a crash.
GameObject& instantiate(const Template& tmpl);
GameObject& instantiate(const Template& tmpl, Transform* parent);
GameObject& instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

// A short-lived copy (a sound, a burst of sparks): made now, destroyed `seconds` of game time later.
// An empty template makes nothing, so scenes may leave such effects out.
GameObject* instantiateForSeconds(const Template& tmpl, float seconds);
GameObject* instantiateForSeconds(const Template& tmpl, float seconds, const glm::vec3& position);
