#pragma once
// CarCamera: a chase camera behind a moving vehicle. It trails the body's smoothed ground velocity, widens
// its view and closes in as the body speeds up (full effect at 70 m/s), and stops short of walls on the
// ray cast layers.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

class Camera;
class Rigidbody;

class CarCamera : public Component {
public:
    static constexpr float kFullSpeed = 70.0f;  // m/s at which view and distance reach their far ends
    static constexpr float kSlowFieldOfView = 55.0f, kFastFieldOfView = 72.0f;
    static constexpr float kSlowDistance = 7.5f, kFastDistance = 6.5f;

    Ref<GameObject> target;                 // its root object carries the Rigidbody that sets the pace
    float height = 1.0f;                    // metres above the target that the camera looks at
    float positionDamping = 3.0f;           // kept for scene content; nothing reads it
    float velocityDamping = 3.0f;           // share per second by which the trailed velocity catches up
    float distance = 4.0f;                  // kept for scene content; the distance follows the speed
    int ignoreLayers = Physics::AllLayers;  // layer mask; by default every layer, so nothing stops the camera
    // The last cast's result; its pointers are only good in the frame of the cast.
    RaycastHit hit;
    glm::vec3 prevVelocity{0.0f};
    int raycastLayers = Physics::AllLayers;  // every layer not in ignoreLayers, from start()
    glm::vec3 currentVelocity{0.0f};

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    Rigidbody* targetBody() const;
};
