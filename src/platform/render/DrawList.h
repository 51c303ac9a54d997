#pragma once
// DrawList: what one frame shows, gathered from the scene with no graphics API, so it can be tested
// and measured headless: the cameras by depth; every visible mesh with its world matrix and tint; the
// route ribbons and particle quads baked in world space; the UI as rectangles and texts in screen
// pixels, canvas by canvas in sortingOrder, parents before children, siblings in order.
// Needs: no allocation per frame once the buffers have grown to the scene.
// How: one pass over the objects in creation order, then the baking and the UI walk. Names and texts
// are views into the scene's components: draw the list before the game runs again.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Canvas;
class Engine;
class Graphic;
class LineRenderer;
class ParticleSystem;
class Transform;

struct DrawCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    Rect pixelRect;  // where it draws, in screen pixels
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    unsigned cullingMask = ~0u;
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    bool sees(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0; }
};

struct DrawMesh {
    MeshPtr mesh;  // held for the frame
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

// Vertex of the baked ribbons: the same shape as a mesh vertex.
struct RibbonVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
};

// One line's share of the ribbon buffers; its indices already count from the buffer's start.
struct DrawRibbon {
    int layer = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Four per particle, in the order bottom-left, bottom-right, top-left, top-right as the camera sees it.
struct ParticleVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
};

struct DrawParticles {
    int layer = 0;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

struct DrawUi {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    Rect rect;              // screen pixels, origin bottom-left
    glm::vec4 color{1.0f};  // graphic colour times the control's tint; alpha with the canvas groups
    // Images.
    std::string_view sprite;  // empty: a plain rectangle
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Texts.
    std::string_view text;
    float fontPixels = 14.0f;  // the font size on the screen
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool outline = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 outlinePixels{1.0f, -1.0f};
};

// The scene's fog (RenderSettings), or none when the scene has no settings.
struct DrawFog {
    bool enabled = false;
    glm::vec4 color{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float startDistance = 0.0f;
    float endDistance = 300.0f;
};

struct DrawLighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(0.38f, -1.0f, 0.52f));  // the way the light travels
    glm::vec3 sunColor{0.60f, 0.57f, 0.51f};
    glm::vec3 skyAmbient{0.50f, 0.53f, 0.60f};
    glm::vec3 groundAmbient{0.32f, 0.30f, 0.27f};
    float shadowLight = 0.15f;  // share of the sun that still reaches a shadowed face
};

class DrawList {
public:
    DrawList();

    // Forgets the last frame (keeping the buffers) and gathers this one from the engine's objects.
    void build(const Engine& engine);
    // Instead of a scene: one camera, a pixel wide, over the first `kinds` of the kinds of things the
    // renderer draws (a floor, a box casting a shadow on it, a see-through box, a route ribbon, a spark),
    // with fog or not, so that a renderer can make its programs ready for each kind, one at a time,
    // before a scene first needs them.
    static constexpr int kSampleKinds = 5;
    void buildSample(int kinds, bool withFog);

    const std::vector<DrawCamera>& cameras() const { return cameras_; }
    // The camera that particles face and fog is measured from: the main camera, else the last one.
    const DrawCamera* mainCamera() const {
        return mainCamera_ < 0 ? nullptr : &cameras_[std::size_t(mainCamera_)];
    }
    const std::vector<DrawMesh>& meshes() const { return meshes_; }
    const std::vector<RibbonVertex>& ribbonVertices() const { return ribbonVertices_; }
    const std::vector<std::uint32_t>& ribbonIndices() const { return ribbonIndices_; }
    const std::vector<DrawRibbon>& ribbons() const { return ribbons_; }
    const std::vector<ParticleVertex>& particleVertices() const { return particleVertices_; }
    const std::vector<DrawParticles>& particles() const { return particles_; }
    const std::vector<DrawUi>& ui() const { return ui_; }
    // The last UI item that hides everything drawn before it on a screen of that size: an opaque plain
    // rectangle over all of it (a full-screen ad, the fader's curtain at its darkest). -1 when none does.
    int lastCoveringUi(float screenWidth, float screenHeight) const;

    DrawFog fog;
    DrawLighting lighting;

    // Ribbons lie a little above their points, over the start pads and spots they cross.
    static constexpr float kRibbonLift = 0.1f;

private:
    void bakeRibbon(const LineRenderer& line);
    void bakeParticles(const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up);
    void visitUi(const Transform& t, float parentAlpha, float pixelsPerUnit, bool isRoot);
    void emitImage(const Image& image, float alpha);
    void emitText(const Text& text, float alpha, float pixelsPerUnit);
    glm::vec4 tintFor(const Graphic& graphic) const;

    std::vector<DrawCamera> cameras_;
    std::vector<std::pair<const Camera*, bool>> cameraSources_;  // camera, tagged main
    int mainCamera_ = -1;
    std::vector<DrawMesh> meshes_;
    std::vector<const LineRenderer*> lines_;
    std::vector<const ParticleSystem*> systems_;
    std::vector<const Canvas*> canvases_;
    std::vector<std::pair<const Graphic*, glm::vec4>> tints_;
    Mesh scratch_;
    std::vector<RibbonVertex> ribbonVertices_;
    std::vector<std::uint32_t> ribbonIndices_;
    std::vector<DrawRibbon> ribbons_;
    std::vector<ParticleVertex> particleVertices_;
    std::vector<DrawParticles> particles_;
    std::vector<DrawUi> ui_;
};
