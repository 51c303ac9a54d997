#pragma once
// MeshFilter: which mesh an object has; read by MeshRenderer and MeshCollider.

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
public:
    MeshPtr mesh;
};
