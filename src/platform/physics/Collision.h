#pragma once
// Collision: what onCollisionEnter/Stay/Exit receive: the other collider of the contact and the
// contact points, seen from the receiving side. Valid only during the call.

#include <cstddef>
#include <span>

#include <glm/glm.hpp>

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};   // points from the other collider towards this one
    float separation = 0.0f;  // negative while the two volumes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Transform* transform = nullptr;    // its transform
    Rigidbody* rigidbody = nullptr;    // its body, or null when it is static
    Collider* thisCollider = nullptr;  // the receiving side's collider
    // This side's body velocity minus the other's, when the contact was found.
    glm::vec3 relativeVelocity{0.0f};
    // Empty on exit.
    std::span<const ContactPoint> contacts;

    std::size_t contactCount() const { return contacts.size(); }
};
