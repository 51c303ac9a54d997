#pragma once
// GlideRule: the follow rule of one glide vehicle, one call per physics step. Kept apart from the
// engine so that the benchmark can replay it on its own and check the scene against it.
//
// Each step: the goal is the current marker at the vehicle's own height; the yaw turns towards it
// by at most dt * 56 degrees; the position moves 10 * dt of the way there (a teleport); under 0.6
// from the goal (horizontally) the next marker becomes current. The route runs back and forth, each
// end is a lap and reaching the last marker is a spot visit.
// The arithmetic is the peer scene's, operation for operation: positions in float, the yaw in
// double, dt the float 0.02 widened to double, so that both engines pass the same markers.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

struct GlideRule {
    static constexpr double kSpeed = 10.0;
    static constexpr double kTurnDegreesPerSecond = 40.0 * 1.4;
    static constexpr float kRadius = 0.6f;

    const std::vector<glm::vec3>* markers = nullptr;
    int index = 0;
    int stepDir = 1;
    double yaw = 0.0;  // radians about +y; 0 faces +z
    long laps = 0;
    long markersPassed = 0;
    long spotVisits = 0;

    // Moves `pos` by one step of `dt` seconds.
    void step(glm::vec3& pos, float dt) {
        const glm::vec3 target = (*markers)[static_cast<std::size_t>(index)];
        const double delta = dt;
        const glm::vec3 goal(target.x, pos.y, target.z);
        const glm::vec3 toGoal = goal - pos;
        if (toGoal.x != 0.0f || toGoal.z != 0.0f) {
            const double want = std::atan2(static_cast<double>(toGoal.x), static_cast<double>(toGoal.z));
            const double diff = wrap(want - yaw, -std::numbers::pi, std::numbers::pi);
            const double maxTurn = kTurnDegreesPerSecond * delta * std::numbers::pi / 180.0;
            yaw += std::clamp(diff, -maxTurn, maxTurn);
        }
        const float t = static_cast<float>(std::clamp(kSpeed * delta, 0.0, 1.0));
        pos = glm::vec3(pos.x + t * (goal.x - pos.x), pos.y + t * (goal.y - pos.y),
                        pos.z + t * (goal.z - pos.z));
        const float dx = goal.x - pos.x, dz = goal.z - pos.z;
        if (std::sqrt(dx * dx + dz * dz) < kRadius) advance();
    }

private:
    static double wrap(double value, double min, double max) {
        const double range = max - min;
        return value - range * std::floor((value - min) / range);
    }

    void advance() {
        const int last = static_cast<int>(markers->size()) - 1;
        ++markersPassed;
        if (index == last) ++spotVisits;
        index += stepDir;
        if (index > last) {
            stepDir = -1;
            index = last - 1;
            ++laps;
        } else if (index < 0) {
            stepDir = 1;
            index = 1;
            ++laps;
        }
    }
};
