/*
 * Forwards the game's static physics calls to the PhysicsWorld of the current engine. The world is
 * looked up on each call and nothing is kept here, so the calls follow whichever engine is
 * current, and one must be current when they are made.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
PhysicsWorld& world() {
    return Engine::current().system<PhysicsWorld>();
}
}  // namespace

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, int layerMask) {
    return world().raycast(ray, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask) {
    // The world fills a list handed to it; a fresh one per call means the caller owns the result
    // and no earlier hits can mix in.
    std::vector<RaycastHit> hits;
    world().raycastAll(ray, maxDistance, layerMask, hits);
    return hits;
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask) {
    return world().overlapSphere(center, radius, layerMask);
}

void Physics::ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    world().ignoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::getIgnoreLayerCollision(int layer1, int layer2) {
    return world().getIgnoreLayerCollision(layer1, layer2);
}

glm::vec3 Physics::gravity() {
    return world().gravity();
}

void Physics::setGravity(const glm::vec3& gravity) {
    world().setGravity(gravity);
}

bool Physics::autoSyncTransforms() {
    return world().autoSyncTransforms;
}

void Physics::setAutoSyncTransforms(bool on) {
    world().autoSyncTransforms = on;
}

void Physics::syncTransforms() {
    world().syncTransforms();
}
