#pragma once
// RaycastHit: what a ray cast struck. The pointers are valid for the frame of the query; hold a
// Ref<> to keep any of them longer.

#include <glm/glm.hpp>

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Transform* transform = nullptr;    // the collider's transform
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, or null for a static collider
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // surface normal at the point, facing the ray's origin side
    float distance = 0.0f;   // from the ray's origin to the point
};
