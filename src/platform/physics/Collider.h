#pragma once
// Collider: the base of every contact volume. A collider belongs to the nearest Rigidbody on its
// object or a parent; with none it is static. The object's world scale applies to the volume.
//
// The fields of colliders (isTrigger, center, size, radius, mesh) are plain values: the physics
// world reads them at every step and before every query, so a change counts from the next one.
//
// Overlap reports follow the usual engine rules:
// - onTriggerEnter/Stay/Exit(Collider& other) when at least one of the two volumes is a trigger
//   and at least one has a body (kinematic counts); onCollisionEnter/Stay/Exit(Collision&) when
//   neither is a trigger and at least one body is dynamic. Each goes to the components of the
//   collider's object and, if it is another object, of its body's object; components that have
//   awoken get them even when disabled.
// - Enter, stay and exit come from the overlaps of each fixed step, in the order of the two
//   colliders' instance ids (creation order).
// - A collider that is disabled, whose object is deactivated or destroyed, leaves its pairs
//   silently: neither side gets an exit, and coming back gives a fresh enter.
// - Switching isTrigger while overlapping ends the trigger pair with an exit at the next step
//   (and a collision may begin there), and the other way round.
// - A trigger pair needs the volumes to really overlap; a solid contact counts within 1 cm.
// - Volumes on two layers that ignore each other (Physics::ignoreLayerCollision) never meet: no
//   calls, no pushing. The layer is the collider's own object's.
// - Callbacks may destroy either object with destroy() (destroyImmediate() is refused while they
//   run). The object lives to the end of the frame, so later steps of that frame still report
//   it; then its pairs go silently. Deactivating or disabling takes effect at once, even between
//   the two sides of one pair.

#include <array>
#include <cstddef>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // Reports overlaps instead of pushing.
    bool isTrigger = false;

    // The volume's world-space box.
    Bounds bounds() const;
    // The point of bounds() nearest to the given one (the point itself when inside).
    glm::vec3 closestPointOnBounds(const glm::vec3& point) const;
    // The nearest Rigidbody on this object or a parent, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The volume in the collider's own space, before the object's world scale.
    struct Shape {
        enum class Kind { None, Box, Sphere, ConvexHull };
        Kind kind = Kind::None;
        glm::vec3 center{0.0f};
        glm::vec3 halfExtents{0.0f};  // Box
        float radius = 0.0f;          // Sphere
        MeshPtr mesh;                 // ConvexHull: the hull of its vertices
        bool operator==(const Shape&) const = default;
    };
    virtual Shape shape() const = 0;
    // shape() == other, without making the shape: the physics asks for every collider at every step.
    virtual bool shapeEquals(const Shape& other) const { return shape() == other; }
    // Where the fields that shape() reads lie, as two runs of bytes, so that the physics can see
    // whether they changed by comparing bytes (none: it asks shapeEquals() instead).
    struct FieldRun {
        const void* at = nullptr;
        std::size_t size = 0;
    };
    virtual std::array<FieldRun, 2> shapeFields() const { return {}; }

private:
    friend class ActorRegistry;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int slot_ = -1;
};
