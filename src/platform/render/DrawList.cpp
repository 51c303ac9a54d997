/*
 * Turns the live scene into flat arrays that can be drawn in order, without touching a graphics
 * API. build() makes one pass over the objects and sorts their components into output items and
 * private working lists. It then works through those lists: cameras first, because particle quads
 * are turned towards the main one, then particles, ribbons and the UI trees. The bake methods
 * append to shared vertex buffers and record each source's range, while visitUi() hands alpha,
 * scale and tints down to the emit methods. buildSample() fills the same outputs from fixed data,
 * and lastCoveringUi() reads the finished UI array.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {
// Below this the eye sees nothing; such items are left out.
constexpr float kInvisibleAlpha = 1.0f / 512.0f;

// Stable, in place and without the buffer std::stable_sort asks the heap for: the lists are a few long.
template <class T, class Less>
void insertionSort(std::vector<T>& v, Less less) {
    // Only a strictly smaller element moves forward, so equal keys keep their order: sorting
    // orders 2, 1a, 1b become 1a, 1b, 2. The less passed in must be strict; with <= equal items
    // would change places. The cost is quadratic when the input is far from sorted.
    for (std::size_t i = 1; i < v.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    }
}
}  // namespace

// Starting capacities, not limits: a larger scene makes the vectors grow, and the clear() calls in
// build() keep what they have grown to. The ribbon and particle buffers start empty and grow with
// the first scene that uses them.
DrawList::DrawList() {
    cameras_.reserve(4);
    cameraSources_.reserve(4);
    meshes_.reserve(256);
    lines_.reserve(16);
    systems_.reserve(16);
    canvases_.reserve(8);
    tints_.reserve(32);
    ui_.reserve(128);
}

void DrawList::build(const Engine& engine) {
    cameras_.clear();
    cameraSources_.clear();
    mainCamera_ = -1;
    meshes_.clear();
    lines_.clear();
    systems_.clear();
    canvases_.clear();
    tints_.clear();
    ribbonVertices_.clear();
    ribbonIndices_.clear();
    ribbons_.clear();
    particleVertices_.clear();
    particles_.clear();
    ui_.clear();

    // Each component goes into the first type that matches, and a skipped mesh moves on to the
    // next component of the same object. The working lists hold bare pointers into the scene, good
    // only while the scene stays unchanged.
    for (const auto& object : engine.objects()) {
        if (!object || object->isDestroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            if (component->isDestroyed() || !component->enabled()) continue;
            Component* c = component.get();
            if (auto* renderer = dynamic_cast<MeshRenderer*>(c)) {
                MeshPtr mesh = renderer->mesh();
                if (!mesh || mesh->indices.empty()) continue;
                DrawMesh& item = meshes_.emplace_back();
                item.mesh = std::move(mesh);
                item.model = object->transform().localToWorldMatrix();
                item.color = renderer->color;
                item.layer = object->layer;
                item.castShadows = renderer->castShadows;
                item.receiveShadows = renderer->receiveShadows;
            } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
                if (line->isVisible()) lines_.push_back(line);
            } else if (auto* system = dynamic_cast<ParticleSystem*>(c)) {
                if (system->isVisible()) systems_.push_back(system);
            } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
                if (canvas->isRootCanvas()) canvases_.push_back(canvas);
            } else if (auto* camera = dynamic_cast<Camera*>(c)) {
                // The tag is read while the object is at hand and travels with the pointer, so
                // sorting cannot separate the two.
                cameraSources_.emplace_back(camera, object->compareTag(Camera::kMainCameraTag));
            }
        }
    }

    // Cameras by depth; equal depths keep creation order.
    insertionSort(cameraSources_,
                  [](const auto& a, const auto& b) { return a.first->depth < b.first->depth; });
    // cameras_ is filled in sorted order, and the main camera is kept as an index because a later
    // emplace_back may move the elements. The first tagged camera by depth wins: with depths 0
    // untagged, 1 tagged and 2 tagged, the index is 1.
    for (const auto& [camera, tagged] : cameraSources_) {
        DrawCamera& d = cameras_.emplace_back();
        d.view = camera->viewMatrix();
        d.projection = camera->projectionMatrix();
        d.position = camera->transform().position();
        d.forward = camera->transform().forward();
        d.pixelRect = camera->pixelRect();
        d.clearFlags = camera->clearFlags;
        d.backgroundColor = camera->backgroundColor;
        d.cullingMask = camera->cullingMask;
        d.nearClip = camera->nearClipPlane;
        d.farClip = camera->farClipPlane;
        if (tagged && mainCamera_ < 0) mainCamera_ = static_cast<int>(cameras_.size()) - 1;
    }
    // With no tagged camera the one of greatest depth stands in. With no camera at all the index
    // stays -1 and mainCamera() returns null.
    if (mainCamera_ < 0 && !cameras_.empty()) mainCamera_ = static_cast<int>(cameras_.size()) - 1;

    // Reset first, so a scene without settings does not inherit the fog of the scene before it.
    // The lighting member is not written by build() and keeps its value from frame to frame.
    fog = DrawFog{};
    if (const RenderSettings* settings = engine.findSystem<RenderSettings>()) {
        fog.enabled = settings->fog;
        fog.color = settings->fogColor;
        fog.mode = settings->fogMode;
        fog.density = settings->fogDensity;
        fog.startDistance = settings->fogStartDistance;
        fog.endDistance = settings->fogEndDistance;
    }
    // The quads need a camera to face, so without one no particles are baked.
    if (const DrawCamera* main = mainCamera()) {
        // The transpose of a pure rotation is its inverse, so its first two columns are the
        // camera's right and up axes in the world. This holds only while the view matrix carries
        // no scale.
        glm::mat3 camToWorld = glm::transpose(glm::mat3(main->view));
        glm::vec3 right = camToWorld[0], up = camToWorld[1];
        for (const ParticleSystem* system : systems_) bakeParticles(*system, right, up);
    }
    for (const LineRenderer* line : lines_) bakeRibbon(*line);

    insertionSort(canvases_,
                  [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Each walk starts at full alpha with the canvas's own scale. All walks append to the same ui_
    // array, so a later canvas lies over an earlier one.
    for (const Canvas* canvas : canvases_) visitUi(canvas->transform(), 1.0f, canvas->scaleFactor(), true);
}

// The kinds add up: 1 gives the floor alone, 3 the floor and both boxes, 5 everything. The floor
// is there even for 0. The private working lists are left alone, since build() clears them before
// reading them.
void DrawList::buildSample(int kinds, bool withFog) {
    cameras_.clear();
    meshes_.clear();
    ribbonVertices_.clear();
    ribbonIndices_.clear();
    ribbons_.clear();
    particleVertices_.clear();
    particles_.clear();
    ui_.clear();
    DrawCamera& camera = cameras_.emplace_back();
    camera.position = {0.0f, 10.0f, -10.0f};
    camera.forward = glm::normalize(-camera.position);
    camera.view = glm::lookAtLH(camera.position, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, camera.nearClip, camera.farClip);
    camera.pixelRect = {0.0f, 0.0f, 1.0f, 1.0f};
    mainCamera_ = 0;
    fog = DrawFog{};
    fog.enabled = withFog;
    lighting = DrawLighting{};
    // Built on the first call and shared by the later ones, so repeated samples reuse the same two
    // meshes.
    static const MeshPtr floor = MeshFactory::box({20.0f, 0.2f, 20.0f});
    static const MeshPtr block = MeshFactory::box({1.0f, 1.0f, 1.0f});
    auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); };
    meshes_.push_back({floor, glm::mat4(1.0f), glm::vec4(1.0f), 0, false, true});
    if (kinds >= 2) meshes_.push_back({block, at({0.0f, 1.0f, 0.0f}), glm::vec4(1.0f), 0, true, false});
    if (kinds >= 3)
        meshes_.push_back({block, at({2.0f, 1.0f, 0.0f}), {1.0f, 1.0f, 1.0f, 0.5f}, 0, false, false});
    if (kinds >= 4) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        for (glm::vec3 p : {glm::vec3(-1, 0.2f, -1), glm::vec3(1, 0.2f, -1), glm::vec3(-1, 0.2f, 1)})
            ribbonVertices_.push_back({p, up, glm::vec4(1.0f)});
        ribbonIndices_ = {0, 1, 2};
        ribbons_.push_back({0, 0, 3});
    }
    if (kinds >= 5) {
        for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)})
            particleVertices_.push_back({glm::vec3(uv.x, 2.0f + uv.y, 0.0f), glm::vec4(1.0f), uv});
        particles_.push_back({0, 0, 1});
    }
}

// Searches from the end, so the first hit is the topmost cover and items before that index need no
// drawing. Texts, sprites and partly filled images do not count. On an 800 by 600 screen a
// rectangle from 0,0 to 800,600 covers, while one starting at x = 1 does not. An empty list gives
// -1.
int DrawList::lastCoveringUi(float screenWidth, float screenHeight) const {
    for (std::size_t i = ui_.size(); i-- > 0;) {
        const DrawUi& d = ui_[i];
        // Alpha exactly 1: the blend then keeps nothing of what was below, to the last bit.
        const bool opaquePlain = d.kind == DrawUi::Kind::Rect && d.sprite.empty() && d.color.a >= 1.0f &&
                                 (d.imageType != Image::Type::Filled || d.fillAmount >= 1.0f);
        if (opaquePlain && d.rect.xMin() <= 0.0f && d.rect.yMin() <= 0.0f && d.rect.xMax() >= screenWidth &&
            d.rect.yMax() >= screenHeight)
            return static_cast<int>(i);
    }
    return -1;
}

void DrawList::bakeRibbon(const LineRenderer& line) {
    // The board is seen from above: a ribbon that faced the tilted camera would stand up off the
    // ground where the route runs across the view, so a camera-facing line is baked facing up.
    glm::vec3 view = line.worldPosition(0) + glm::vec3(0.0f, 1.0e4f, 0.0f);
    line.bakeMesh(scratch_, view);
    if (scratch_.indices.empty()) return;
    // Taken before this line's vertices are appended, because the baked indices count from the
    // line's own first vertex. After a line of 8 vertices, index 3 of the next one becomes 11.
    const auto base = static_cast<std::uint32_t>(ribbonVertices_.size());
    DrawRibbon& r = ribbons_.emplace_back();
    r.layer = line.gameObject().layer;
    r.firstIndex = static_cast<std::uint32_t>(ribbonIndices_.size());
    r.indexCount = static_cast<std::uint32_t>(scratch_.indices.size());
    const glm::vec3 lift(0.0f, kRibbonLift, 0.0f);
    // Normals and colours may be shorter than the vertex array; the gaps get an upward normal and
    // white.
    for (std::size_t i = 0; i < scratch_.vertices.size(); ++i) {
        glm::vec3 n = i < scratch_.normals.size() ? scratch_.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        glm::vec4 c = i < scratch_.colors.size() ? scratch_.colors[i] : glm::vec4(1.0f);
        ribbonVertices_.push_back({scratch_.vertices[i] + lift, n, c});
    }
    for (std::uint32_t index : scratch_.indices) ribbonIndices_.push_back(base + index);
}

void DrawList::bakeParticles(const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up) {
    auto live = system.particles();
    if (live.empty()) return;
    const glm::mat4 toWorld = system.particleToWorld();
    DrawParticles& batch = particles_.emplace_back();
    batch.layer = system.gameObject().layer;
    // Ranges count quads, four vertices each. With 40 vertices already stored the batch starts at
    // quad 10; if 3 of 5 particles are kept, the buffer ends at 52 and the count is 13 - 10 = 3.
    batch.firstQuad = static_cast<std::uint32_t>(particleVertices_.size() / 4);
    for (const Particle& p : live) {
        if (p.color.a <= kInvisibleAlpha || p.size <= 0.0f) continue;
        glm::vec3 centre = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        // Half the size goes each way from the centre, so size 2 reaches one unit to each side.
        // Only the centre passes through toWorld; the system's scale does not change the quad's
        // size here.
        glm::vec3 r = right * (0.5f * p.size), u = up * (0.5f * p.size);
        particleVertices_.push_back({centre - r - u, p.color, {0.0f, 0.0f}});
        particleVertices_.push_back({centre + r - u, p.color, {1.0f, 0.0f}});
        particleVertices_.push_back({centre - r + u, p.color, {0.0f, 1.0f}});
        particleVertices_.push_back({centre + r + u, p.color, {1.0f, 1.0f}});
    }
    batch.quadCount = static_cast<std::uint32_t>(particleVertices_.size() / 4) - batch.firstQuad;
    // Drops the batch when every particle was skipped. The batch reference is dead after this.
    if (batch.quadCount == 0) particles_.pop_back();
}

void DrawList::visitUi(const Transform& t, float parentAlpha, float pixelsPerUnit, bool isRoot) {
    const GameObject& object = t.gameObject();
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    const auto& components = object.components();

    // Canvas groups: those on one object multiply; one that ignores its parents drops the alpha above.
    float groups = 1.0f;
    bool ignoreAbove = false;
    for (const auto& c : components) {
        auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || group->isDestroyed() || !group->enabled()) continue;
        groups *= group->alpha;
        ignoreAbove = ignoreAbove || group->ignoreParentGroups;
    }
    // A parent alpha of 0.5 and groups of 0.5 and 0.8 give 0.2; if either group ignores its
    // parents the result is 0.4.
    const float alpha = (ignoreAbove ? 1.0f : parentAlpha) * groups;
    // The root covers the screen at the canvas scale; each rectangle below scales its children.
    if (!isRoot && object.getComponent<RectTransform>()) pixelsPerUnit *= t.localScale().y;

    // A control tints its target graphic, which is on this object or below it.
    for (const auto& c : components) {
        // Tints are recorded before any graphic of this object is emitted and before the children
        // are visited, so a target here or below finds its tint in tintFor(). A target emitted
        // earlier would stay untinted.
        auto* selectable = dynamic_cast<const Selectable*>(c.get());
        if (!selectable || selectable->isDestroyed() || !selectable->enabled()) continue;
        if (const Graphic* target = selectable->targetGraphic.get())
            tints_.emplace_back(target, selectable->currentTint());
    }
    for (const auto& c : components) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get())) {
            emitImage(*image, alpha);
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            emitText(*text, alpha, pixelsPerUnit);
        }
    }
    for (const Transform* child : t.children()) visitUi(*child, alpha, pixelsPerUnit, false);
}

glm::vec4 DrawList::tintFor(const Graphic& graphic) const {
    // The first match wins, so when two controls share a target, the one visited first sets the
    // tint.
    for (const auto& [target, tint] : tints_) {
        if (target == &graphic) return tint;
    }
    return glm::vec4(1.0f);
}

void DrawList::emitImage(const Image& image, float alpha) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    glm::vec4 color = image.color * tintFor(image);
    color.a *= alpha;
    // Tested before the item is added, so ui_ holds no invisible entries. Colour, tint and group
    // alphas all count: 0.5 each leaves 0.125.
    if (color.a <= kInvisibleAlpha) return;
    if (image.imageType == Image::Type::Filled && image.fillAmount() <= 0.0f) return;
    DrawUi& d = ui_.emplace_back();
    d.kind = DrawUi::Kind::Rect;
    d.rect = rt->screenRect();
    d.color = color;
    d.sprite = image.sprite;
    d.imageType = image.imageType;
    d.fillMethod = image.fillMethod;
    d.fillAmount = image.fillAmount();
    d.fillOrigin = image.fillOrigin;
    d.fillClockwise = image.fillClockwise;
    d.preserveAspect = image.preserveAspect;
}

void DrawList::emitText(const Text& text, float alpha, float pixelsPerUnit) {
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty() || text.fontSize <= 0) return;
    glm::vec4 color = text.color * tintFor(text);
    color.a *= alpha;
    if (color.a <= kInvisibleAlpha) return;
    DrawUi& d = ui_.emplace_back();
    d.kind = DrawUi::Kind::Text;
    d.rect = rt->screenRect();
    d.color = color;
    d.text = text.text;
    // A mirrored parent makes the scale negative, and the size must stay positive: font size 20 at
    // -1.5 gives 30 pixels.
    d.fontPixels = static_cast<float>(text.fontSize) * std::abs(pixelsPerUnit);
    d.alignment = text.alignment;
    d.richText = text.richText;
    d.outline = text.outline;
    d.outlineColor = text.outlineColor;
    // The outline fades with the canvas groups but does not take the control's tint.
    d.outlineColor.a *= alpha;
    // Only the scale loses its sign; the signs of the distance remain, as they give the outline's
    // direction.
    d.outlinePixels = text.outlineDistance * std::abs(pixelsPerUnit);
}
