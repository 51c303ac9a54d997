#pragma once
// Small vector and rotation helpers in the world's conventions: left-handed, y up, z forward,
// angles in degrees at the API; a positive angle about y turns +z towards +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace MathUtil {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotation from Euler degrees, applied z first, then x, then y.
glm::quat fromEuler(const glm::vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
glm::vec3 toEuler(const glm::quat& rotation);
// Angle between two rotations in degrees, 0..180.
float angle(const glm::quat& a, const glm::quat& b);
// Turns `from` towards `to` by at most `maxDegrees`.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);
float moveTowards(float from, float to, float maxDelta);
float clamp01(float value);
float deltaAngle(float fromDegrees, float toDegrees);

}  // namespace MathUtil
