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
    Collider* collider = nullptr;          // null while the slot is free
    const Transform* transform = nullptr;  // the collider's, read at every sync
    std::uint32_t generation = 0;          // rises whenever the slot is freed, so old pairs read as gone
    PhysicsActor* actor = nullptr;         // null while waiting to be fitted in (or without a usable shape)
    Rigidbody* body = nullptr;             // the body it is part of, null when static
    // Read together when nothing should have changed: kept beside the fields above.
    int layer = 0;         // its object's layer at the last sync
    bool trigger = false;  // its isTrigger at the last sync
    // The collider's shape fields as they were when `built` was made or last found equal to them:
    // while their bytes are the same, so is the shape. Not watched for a collider that does not
    // say where they lie. A run of 4 bytes (a float) or 12 (a vector), compared as one or two plain words.
    struct FieldCopy {
        const std::byte* at = nullptr;
        bool wide = false;  // 12 bytes: `low` holds the first 8
        std::uint64_t low = 0;
        std::uint32_t high = 0;  // the last 4 bytes
        bool same() const {
            std::uint32_t h;
            std::memcpy(&h, at + (wide ? 8 : 0), 4);
            if (h != high) return false;
            if (!wide) return true;
            std::uint64_t l;
            std::memcpy(&l, at, 8);
            return l == low;
        }
        void read() {
            std::memcpy(&high, at + (wide ? 8 : 0), 4);
            if (wide) std::memcpy(&low, at, 8);
        }
    };
    std::array<FieldCopy, 2> fields{};
    bool fieldsWatched = false;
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
        fieldsWatched = true;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            fieldsWatched = fieldsWatched && runs[i].at && (runs[i].size == 4 || runs[i].size == 12);
            fields[i].at = static_cast<const std::byte*>(runs[i].at);
            fields[i].wide = runs[i].size == 12;
        }
    }
    // Whether the fields hold the bytes last read (false when they are not watched).
    bool fieldsAsRead() const { return fieldsWatched && fields[0].same() && fields[1].same(); }
    void readFields() {
        if (!fieldsWatched) return;
        for (FieldCopy& f : fields) f.read();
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
