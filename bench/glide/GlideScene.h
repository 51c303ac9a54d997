#pragma once
// GlideScene: the glide benchmark's scene on our engine, built as a game would build it, and one
// timed play of it. The scene mirrors the peer engine's, constant for constant: a static board,
// N kinematic vehicles with a trigger volume each following a zigzag route of M markers, coin and
// parking-spot triggers, a camera and one pointer ray per frame, 50 physics steps per second in
// frames of 1/60 s on the virtual clock, no window.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct GlideSettings {
    int vehicles = 4;
    int frames = 20000;
    int markers = 40;
    int coins = 20;
    bool ray = true;
    int glide = 1;  // 0: vehicles stay parked; 1: they follow their routes; 2: the rule runs on a copy
};

// What one play counted; two plays of the same settings must count the same.
struct GlideCounts {
    long frames = 0;
    long long physicsSteps = 0;
    long pickups = 0;
    long arrivals = 0;
    long wrongSpot = 0;
    long departures = 0;
    long crashes = 0;
    long laps = 0;
    long markersPassed = 0;
    long spotVisits = 0;
    long rayCasts = 0;
    long rayHits = 0;
    long rayHitVehicles = 0;
    long rayHitAreas = 0;
    long objects = 0;
    bool operator==(const GlideCounts&) const = default;
};

struct GlidePlay {
    GlideCounts counts;
    std::int64_t buildMicros = 0;
    std::int64_t firstFrameEpochNanos = 0;  // wall clock at the first frame's update
    std::int64_t loopMicros = 0;            // first frame's update to the last one's
    double microsPerFrame = 0.0;
    std::int64_t p50Micros = 0, p99Micros = 0, maxMicros = 0;
    // Heap allocations in the frames after the first tenth of the play (at least a second).
    long long steadyByNew = 0;
    long long steadyByMalloc = 0;
    long steadyFrames = 0;
};

namespace GlideScene {

// The zigzag route of vehicle `i`.
std::vector<glm::vec3> route(const GlideSettings& s, int i);
// Where vehicle `i` starts.
glm::vec3 start(const GlideSettings& s, int i);
// Builds the scene in a fresh engine and plays `frames` frames of it.
GlidePlay play(const GlideSettings& s);
// The follow rule alone over the steps that `frames` frames make: the markers passed, laps and
// spot visits that the scene must reproduce exactly.
GlideCounts replayRule(const GlideSettings& s, long long steps);

}  // namespace GlideScene
