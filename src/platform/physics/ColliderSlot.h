#pragma once
// ColliderSlot: the physics world's record of one registered collider: its Bullet shape, the actor
// it is part of and what it was last built and placed from. Internal: only platform/physics .cpp
// files include this header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/OverlapVolume.h"

class Rigidbody;
class Transform;
struct PhysicsActor;

struct ColliderSlot {
    // First what the registry's watches are made from, together.
    Collider* collider = nullptr;   // null while the slot is free
    PhysicsActor* actor = nullptr;  // null while waiting to be fitted in (or without a usable shape)
    const int* layerAt = nullptr;   // its object's layer field
    int layer = 0;                  // its object's layer at the last sync
    bool trigger = false;           // its isTrigger at the last sync
    // The collider's shape fields as they were when `built` was made or last found equal to them:
    // while their bytes are the same, so is the shape. Watched when they lie together in the
    // collider, `fieldWords` (2 or 3) 8-byte words from `fieldOffset`; otherwise (0 words)
    // shapeEquals() is asked.
    std::uint8_t fieldWords = 0;
    std::uint16_t fieldOffset = 0;
    std::array<std::uint64_t, 3> fieldCopy{};

    const Transform* transform = nullptr;  // the collider's, read at every sync
    std::uint32_t generation = 0;          // rises whenever the slot is freed, so old pairs read as gone
    Rigidbody* body = nullptr;             // the body it is part of, null when static
    std::unique_ptr<btCollisionShape> shape;
    Collider::Shape built;  // what `shape` was made from
    glm::vec3 builtScale{1.0f};
    bool atOrigin = false;       // part of a body, at the body's origin and unturned
    bool pending = false;        // listed among the colliders waiting to be fitted in
    glm::mat4 lastMatrix{0.0f};  // static: world matrix at the last sync
    // Static: the transform's change stamp at the last sync. Part of a body on another object: the
    // highest stamp between the collider and the body when the relative pose was last worked out.
    std::uint64_t poseStamp = 0;
    // Part of a body on another object: pose relative to the body at the last sync.
    glm::vec3 relPosition{0.0f};
    glm::quat relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform relPose = btTransform::getIdentity();  // the two as Bullet's transform, made with them
    // The narrow phase's exact tests: a box or ball's place in the world, worked out at most once a
    // step, as a volume meets several others in one step, and only when its object moved.
    // `volumeStep`: the step it was worked out for, 0 when what it is made from (`built`,
    // `builtScale`, `relPose`) changed; `volumePose`: its object's pose then; `volumeSince`: the
    // first step of those since which it has stayed the same.
    mutable OverlapVolume volume;
    mutable glm::vec3 volumeReach{0.0f};
    mutable btTransform volumePose = btTransform::getIdentity();
    mutable std::uint64_t volumeStep = 0;
    mutable std::uint64_t volumeSince = 0;

    // Takes where the collider's shape fields lie; their bytes are read with the next shape.
    void watchFields(const Collider& c) {
        const std::array<Collider::FieldRun, 2> runs = c.shapeFields();
        const auto base = reinterpret_cast<std::uintptr_t>(&c);
        const auto first = reinterpret_cast<std::uintptr_t>(runs[0].at);
        const auto second = reinterpret_cast<std::uintptr_t>(runs[1].at);
        const std::size_t size = runs[0].size + runs[1].size;
        fieldWords = 0;
        if (!runs[0].at || second != first + runs[0].size || (size != 16 && size != 24) || first < base ||
            first - base > 0xffff)
            return;
        fieldWords = static_cast<std::uint8_t>(size / 8);
        fieldOffset = static_cast<std::uint16_t>(first - base);
    }
    // Whether the fields hold the bytes last read (false when they are not watched).
    bool fieldsAsRead() const {
        if (fieldWords == 0) return false;
        const std::byte* at = reinterpret_cast<const std::byte*>(collider) + fieldOffset;
        std::array<std::uint64_t, 3> now{};
        std::memcpy(now.data(), at, 16);
        if (fieldWords == 3) std::memcpy(&now[2], at + 16, 8);
        return ((now[0] ^ fieldCopy[0]) | (now[1] ^ fieldCopy[1]) | (now[2] ^ fieldCopy[2])) == 0;
    }
    void readFields() {
        const std::byte* at = reinterpret_cast<const std::byte*>(collider) + fieldOffset;
        fieldCopy = {};
        std::memcpy(fieldCopy.data(), at, 8 * std::size_t{fieldWords});
    }
    // The collider's shape is still `built` (at the same scale): the bytes tell, or shapeEquals().
    bool shapeAsBuilt() {
        if (fieldsAsRead()) return true;
        if (!collider->shapeEquals(built)) return false;
        readFields();
        return true;
    }

    // The Bullet shape made from `from` at `scale`; the narrow phase places the volume afresh.
    void setShape(std::unique_ptr<btCollisionShape> made, const Collider::Shape& from, glm::vec3 scale) {
        shape = std::move(made);
        built = from;
        builtScale = scale;
        volumeStep = 0;
        readFields();
    }
    // The pose relative to the body, and Bullet's transform of it; the volume is placed afresh.
    void setRelativePose(glm::vec3 position, glm::quat rotation) {
        relPosition = position;
        relRotation = rotation;
        relPose = BulletConvert::toBt(position, rotation);
        volumeStep = 0;
    }
};
