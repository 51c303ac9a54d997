#pragma once
// MeshCollider: the convex hull of a mesh as a contact volume. Takes the mesh of the MeshFilter on
// its object when none is given; only convex hulls are supported, so it may belong to a body.
// A mesh that is just the eight corners of a box standing square in its frame is that box: boxes meet
// boxes, balls and hulls in exact tests, where two hulls take an iterative one.

#include <optional>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
public:
    MeshPtr sharedMesh;
    // Always true here; setting it false logs a warning and the hull is used all the same.
    bool convex = true;

    void awake() override;
    void onEnable() override;
    Shape shape() const override;
    bool shapeEquals(const Shape& other) const override;

    // The box a mesh of eight square corners is, or nothing.
    static std::optional<Shape> squareBox(const Mesh& mesh);

private:
    void takeMeshFromFilter();

    // The shape of the mesh last asked about: the physics asks every step, and a mesh (shared, const)
    // gives the same shape for as long as it is the one set.
    mutable MeshPtr shapedMesh_;
    mutable Shape shaped_;
};
