#pragma once
// Physics: the game's door to the physics world of the current engine: ray casts, overlap tests
// and gravity.

#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Layers.h"
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

class Collider;

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << Layers::IgnoreRaycast;
    // Every layer but IgnoreRaycast: what a cast sees unless told otherwise.
    static constexpr int DefaultRaycastLayers = AllLayers & ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray meets, triggers included; colliders of inactive objects and
    // disabled colliders are never met. A ray that starts inside a volume does not hit it.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    // Colliders touching or inside the ball, in creation order, triggers included.
    static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                                int layerMask = AllLayers);

    // Volumes on two layers that ignore each other never touch: they do not push each other and
    // get no trigger or collision calls, and the broad phase never pairs them. Symmetric; every
    // pair of layers touches at first. From the next step on: overlaps of a pair now ignored end
    // with an exit, and a pair allowed again enters. Ray casts and overlap tests keep to their own
    // layer masks. Layers are 0..31; an object on another layer touches everything.
    static void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool getIgnoreLayerCollision(int layer1, int layer2);

    // Default (0, -9.81, 0).
    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);

    // Queries read moved transforms first unless this is turned off; then only the fixed step
    // and syncTransforms() do.
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool on);
    static void syncTransforms();
};
