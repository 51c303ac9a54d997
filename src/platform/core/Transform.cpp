/*
 * Setters write local values, then changedLocally() takes a new stamp and marks the subtree stale;
 * the world matrix and rotation are rebuilt on the next read that needs them. World setters turn
 * the wanted value into the parent's frame and go through the local setters. Parent and child
 * links change together in setParent(), and reads walk up them while staleness spreads down. Const
 * readers may fill the cache, so they can write to this object and its ancestors.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
// The last change stamp handed out; stamps only rise.
std::uint64_t lastChangeStamp = 0;
}  // namespace

// Takes a stamp at birth, so latestChangeCount() also rises when a transform is made.
Transform::Transform(GameObject& owner) : owner_(&owner), localChange_(++lastChangeStamp) {}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    changedLocally();
}

void Transform::setLocalRotation(const glm::quat& q) {
    // Kept at unit length, or rounding would build up over repeated rotate() calls.
    localRotation_ = glm::normalize(q);
    changedLocally();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    changedLocally();
}

glm::vec3 Transform::localEulerAngles() const {
    return MathUtil::toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(MathUtil::fromEuler(degrees));
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    updateWorld();
    return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    // Multiplies axis by axis and ignores the turns between levels: under a parent scaled (2, 1,
    // 1), a child turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the
    // stretched one.
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const glm::vec3& p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    setLocalPosition(parent_->inverseTransformPoint(p));
}

void Transform::setRotation(const glm::quat& q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const {
    return MathUtil::toEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(MathUtil::fromEuler(degrees));
}

glm::vec3 Transform::forward() const {
    return rotation() * MathUtil::kForward;
}
glm::vec3 Transform::right() const {
    return rotation() * MathUtil::kRight;
}
glm::vec3 Transform::up() const {
    return rotation() * MathUtil::kUp;
}

void Transform::translate(const glm::vec3& offset, Space space) {
    // A Self offset is turned but not scaled: one unit forward is one world unit at any scale.
    setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat q = MathUtil::fromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    // The axis may have any length but zero.
    glm::vec3 a = glm::normalize(axis);
    glm::quat q = glm::angleAxis(glm::radians(degrees), a);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(d) < 1e-6f) return;
    setRotation(MathUtil::lookRotation(d, worldUp));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    updateWorld();
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Computed afresh at each call, and needs a non-zero scale on every axis up to the root.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) return;  // a transform cannot become its own ancestor
    }
    // Read before the links change, since afterwards these would be derived from the new parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;  // force markDirty to walk the subtree under the new parent
    changedLocally();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 gives local 3; the floor keeps a zero parent
        // scale from dividing by zero.
        setLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-9f)));
    }
    // Comes last, so the owner sees the final pose; the early returns above skip it.
    owner_->onParentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Searches direct children only; among equal names the first in the list wins.
Transform* Transform::find(std::string_view childName) const {
    for (Transform* c : children_) {
        if (c->owner_->name == childName) return c;
    }
    return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// With own stamp 5 and a parent at 9 the answer is 9. Moving under a parent at 3 still raises it,
// as setParent() takes a fresh stamp.
std::uint64_t Transform::changeCount() const {
    std::uint64_t stamp = localChange_;
    for (const Transform* p = parent_; p; p = p->parent_) stamp = std::max(stamp, p->localChange_);
    return stamp;
}

std::uint64_t Transform::latestChangeCount() {
    return lastChangeStamp;
}

void Transform::changedLocally() {
    localChange_ = ++lastChangeStamp;
    markDirty();
}

void Transform::markDirty() {
    // Everything below is already stale, so repeated writes between reads walk the subtree once.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::updateWorld() const {
    if (!dirty_) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        // This call cleans the parent first, which keeps the invariant when dirty_ is cleared
        // below.
        world_ = parent_->localToWorldMatrix() * local;
        // Tracked apart from the matrix, which has scale mixed into it.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}
