#pragma once
// PlanarShadows: the sun's shadows as flat shapes lying on the floors they fall on, worked out on the
// CPU, so that drawing them is one darkening pass over those floors' pixels: no shadow map to fill
// and look up for every pixel of the board.
// Floors: the flat things drawn opaque that receive shadows (a board, pads, spots, a turntable),
// grouped by the height of their tops (tops closer than kFloorSpan make one floor, at its lowest top).
// Casters: every opaque caster that rises above a floor's tops and is not one of them; its faces
// turned to the sun, cut to what stands above the floor and slid along the sun's rays down onto it.
// What is not flat receives no cast shadow (a car beside a truck, a cab over its own bonnet): its
// faces are only lit or shaded by how they face the sun.
// Needs: no allocation per frame once the buffers have grown to the scene; a frame in which nothing
// moved keeps the last frame's shapes, and a caster that stayed where it was keeps its own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/render/DrawList.h"

class PlanarShadows {
public:
    // Tops closer than this are one floor; shadows on the higher ones land this much off at most.
    static constexpr float kFloorSpan = 0.25f;
    // A receiver is flat when its height is at most this share of its narrower side.
    static constexpr float kFlatness = 0.25f;
    // Floors are told apart by an 8-bit stencil value; 0 is "no floor".
    static constexpr std::size_t kMaxFloors = 255;

    struct Floor {
        float height = 0.0f;           // where its shapes lie: its lowest top
        float top = 0.0f;              // its highest top
        glm::vec2 lo{0.0f}, hi{0.0f};  // the ground it covers, x and z
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
    };

    PlanarShadows();

    // Works out this frame's shapes. False when they are the last frame's (nothing moved).
    bool update(const DrawList& list);

    // For each mesh of the list: the floor (1 up, index into floors() plus one) it is part of, or 0.
    const std::vector<std::uint8_t>& receiverFloors() const { return receivers_; }
    const std::vector<Floor>& floors() const { return floors_; }
    // Triangles, three vertices each, floor after floor.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }

    // What a face turned up keeps of its lit colour in shadow, channel by channel (1: no shadow).
    static glm::vec3 darkening(const DrawLighting& lighting);

private:
    struct Seen {
        MeshPtr mesh;  // held, so an address seen last frame cannot be a new mesh's
        glm::mat4 model;
        float alpha;
        bool casts, receives;
        bool operator==(const Seen&) const = default;
    };
    struct Candidate {
        float top;
        std::size_t item;
        Bounds bounds;
    };
    // One caster's shapes as last made: vertices floor after floor, `ends` where each floor's end.
    struct Shapes {
        MeshPtr mesh;
        glm::mat4 model{1.0f};
        std::uint8_t floor = 0;  // the caster's own floor, if it is one
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> ends;
    };

    bool unchanged(const DrawList& list);
    void rebuild(const DrawList& list);
    // Appends the caster's shapes on the floor to `out`; its vertices in world space are in world_.
    void castOnto(const Floor& floor, const Bounds& bounds, const Mesh& mesh, const glm::vec3& travel,
                  std::vector<glm::vec3>& out) const;

    std::vector<Seen> seen_;
    glm::vec3 lastSun_{0.0f};
    bool valid_ = false;

    std::vector<std::uint8_t> receivers_;
    std::vector<Floor> floors_;
    std::vector<glm::vec3> vertices_;
    std::vector<Candidate> candidates_;
    std::vector<Floor> lastFloors_;
    glm::vec3 lastTravel_{0.0f};
    std::vector<Shapes> cache_;  // by the list's mesh index
    std::vector<glm::vec3> world_;
};
