#pragma once
// MeshRenderer: draws the mesh of its object's MeshFilter, tinted, with shadow switches.

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

class MeshRenderer : public Component {
public:
    // Multiplies the mesh's vertex colours (or stands in for them when the mesh has none).
    glm::vec4 color{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh to draw, or null when the object has no MeshFilter or it holds no mesh.
    MeshPtr mesh() const;
    // Drawn this frame: enabled, on an active object, with a mesh.
    bool isVisible() const;
    // World-space box around the transformed mesh; a point box at the object when there is no mesh.
    Bounds bounds() const;

private:
    MeshFilter* filter() const;
    mutable Ref<MeshFilter> filter_;  // found on first use, again if it was removed
};
