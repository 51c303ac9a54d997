/*
 * Draws a DrawList with OpenGL: create() builds the programs, buffers and atlas textures, and each
 * draw() turns the list into GL calls. All state sits in Impl, above all a cache of uploaded
 * meshes keyed by address. draw() first resolves the list's meshes into frameMeshes, which the
 * camera passes then read by the same index as list.meshes(). The passes share one GL state and
 * lean on what the pass before left set, so their order matters. workAhead() sends sample scenes
 * through the same path, and so overwrites the same per-frame members. Every call needs the GL
 * context to be current.
 */
#include "platform/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/PlanarShadows.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/SpriteAtlas.h"
#include "platform/render/gl/UiGeometry.h"

// Frame: the shadows' shapes on the floors (PlanarShadows, on the CPU); then per camera: clear, opaque
// meshes (marking the floors' pixels in the stencil buffer), the sky where they left the far plane,
// ribbons, see-through meshes far to near, the shadows darkening the marked pixels once, particles;
// then the UI in one call, the overlay last.
// Every colour leaves the shaders with its alpha multiplied in, so one blend function serves all.

namespace {

// Shows only where no camera and no covering UI rectangle fills the drawable, such as the bars
// beside a viewport narrower than the window; draw() decides when it is needed.
constexpr glm::vec4 kLetterboxColor{0.05f, 0.06f, 0.08f, 1.0f};
// Mesh buffers of meshes nobody holds any more are let go this often.
constexpr int kSweepFrames = 600;

// The meshes are low-poly with flat faces, so the light is worked out once a vertex (the same on a
// flat face as once a pixel) and a pixel only takes its colour: software renderers pay for every
// instruction of the pixel shader. Shadows are drawn afterwards over the floors (PlanarShadows).
// TWO_SIDED lights both sides, for what is drawn without culling; FOG mixes the fog in by distance.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTint;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vFront;
#ifdef TWO_SIDED
out vec4 vBack;
#endif
#ifdef FOG
out vec3 vWorld;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec4 color = aColor * uTint;
    float toward = dot(n, uToSun);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    // Alpha multiplied in here: the same as in the pixel, as a vertex's colours share one alpha.
    vFront = vec4(color.rgb * (ambient + uSunColor * max(toward, 0.0)) * color.a, color.a);
#ifdef TWO_SIDED
    vec3 backAmbient = mix(uGroundAmbient, uSkyAmbient, 0.5 - n.y * 0.5);
    vBack = vec4(color.rgb * (backAmbient + uSunColor * max(-toward, 0.0)) * color.a, color.a);
#endif
#ifdef FOG
    vWorld = world.xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// How much of a surface at vWorld still shows through the fog (1 clear, 0 all fog).
const char* const kFogFunction = R"(
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (1 linear, 2 exponential, 3 squared), density, start, end
float fogSeen() {
    float d = distance(vWorld, uCameraPosition);
    float seen;
    if (uFog.x < 1.5) {
        float span = uFog.w - uFog.z;
        seen = span > 0.0 ? (uFog.w - d) / span : (d < uFog.w ? 1.0 : 0.0);
    } else if (uFog.x < 2.5) {
        seen = exp(-uFog.y * d);
    } else {
        seen = exp(-(uFog.y * d) * (uFog.y * d));
    }
    return clamp(seen, 0.0, 1.0);
}
)";

// The vertex colours come in with alpha multiplied in, so the fog colour is scaled by the same
// alpha before mixing. A surface of alpha 0.5 wholly lost in fog of 0.8 gives 0.4, which the blend
// then lays over half of what is behind; without the scaling, see-through things would glow in
// fog.
const char* const kLitFragment = R"(
in vec4 vFront;
#ifdef TWO_SIDED
in vec4 vBack;
#endif
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
    vec4 c = gl_FrontFacing ? vFront : vBack;
#else
    vec4 c = vFront;
#endif
#ifdef FOG
    c.rgb = mix(uFogColor * c.a, c.rgb, fogSeen());
#endif
    fragColor = c;
}
)";

// The shadow shapes on a floor: the frame is multiplied by the darkening (the blend's constant colour);
// under fog only the floor's own colour darkens, so the fog's share is added back.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
#ifdef FOG
out vec3 vWorld;
#endif
void main() {
#ifdef FOG
    vWorld = aPosition;
#endif
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Works with the blend in drawShadows(), which multiplies the frame by uDarkening and adds this
// colour. Take a floor lit at 0.5, fog 0.8, visibility 0.75 and darkening 0.6: the frame holds
// 0.375 + 0.2 = 0.575, times 0.6 is 0.345, and this adds 0.8 * 0.25 * 0.4 = 0.08. The result,
// 0.425, is the darkened floor (0.3 * 0.75 = 0.225) plus the untouched fog share of 0.2.
const char* const kShadowFragment = R"(
uniform vec3 uDarkening;
out vec4 fragColor;
void main() {
#ifdef FOG
    fragColor = vec4(uFogColor * (1.0 - fogSeen()) * (vec3(1.0) - uDarkening), 1.0);
#else
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
#endif
}
)";

// Positions arrive in world space, so there is no model matrix. The 0..1 texture coordinates
// become -1..1, which puts the quad's centre at the origin and lets the pixel shader use the
// length as a radius.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv * 2.0 - 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Draws a soft disc without a texture. Alpha is full up to radius 0.55 and gone at 1, so the
// quad's corners, at about 1.41, stay clear. The centre is mixed 35% towards white, fading out by
// radius 0.5. Alpha is multiplied in last, as the shared blend function expects.
const char* const kParticleFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    vec3 c = mix(vColor.rgb, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.5, r)));
    fragColor = vec4(c * a, a);
}
)";

// Makes one triangle from the vertex number alone: (-1,-1), (3,-1) and (-1,3), which covers the
// whole viewport without a diagonal seam. vHeight runs from 0 at the bottom edge to 1 at the top
// edge, and beyond 1 only outside the view.
const char* const kSkyVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient follows the height on the screen, not the direction the camera looks in, so it
// stays put when the camera turns.
const char* const kSkyFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

// Positions are in pixels of the viewport with the origin at its lower left and y up: with a
// screen 1000 wide, x = 250 lands at -0.5. uScreenSize must therefore be the size given to
// glViewport, or the UI is stretched.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aMode;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program for each kind of UI quad (PLAIN, SPRITE, GLYPH): a software renderer runs both sides of
// a branch for every pixel, so one program for all would sample both textures everywhere.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vMode;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
#if defined(PLAIN)
    fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
#elif defined(SPRITE)
    vec4 t = texture(uSprites, vUv);
    float a = t.a * vColor.a;
    fragColor = vec4(t.rgb * vColor.rgb * a, a);
#else
    float d = texture(uGlyphs, vUv).r;
    float aa = max(fwidth(d) * 0.7, 0.004);
    float fill = smoothstep(0.5 - aa, 0.5 + aa, d);
    float ring = vMode.y > 0.0 ? smoothstep(0.5 - vMode.y - aa, 0.5 - vMode.y + aa, d) : 0.0;
    vec4 body = vec4(vColor.rgb * vColor.a, vColor.a) * fill;
    vec4 edge = vec4(vOutline.rgb * vOutline.a, vOutline.a) * ring;
    fragColor = body + edge * (1.0 - fill);
#endif
}
)";

// One mesh as uploaded by gpuMesh(). The GL names are plain numbers with no destructor of their
// own: sweep() and ~Impl() delete them, so an entry must not be erased from the map in any other
// way without doing the same.
struct GpuMesh {
    // Weak, so the cache does not keep a mesh alive; sweep() sees by its expiry that the buffers
    // can go, and gpuMesh() uses it to tell a new mesh from an old one at the same address.
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // True when a vertex colour is see-through; the item's own tint is tested apart from this in
    // renderCamera(), since one mesh may be drawn with several tints.
    bool translucent = false;
    Bounds localBounds;
};

// A growing vertex and index buffer refilled every frame.
struct StreamBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // The room allocated so far, not the bytes in use. It starts at 0, so the first upload that is
    // not empty allocates.
    GLsizeiptr vboBytes = 0, iboBytes = 0;

    // Leaves its vertex array bound, and callers draw straight after without binding it again.
    // Pass null indices when the data is drawn without them or has an index buffer of its own, as
    // the shadow shapes and the particles do. Each upload writes from the start, so what was there
    // before is lost.
    void upload(const void* vertices, std::size_t vertexBytes, const void* indices, std::size_t indexBytes) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Room is taken at twice the need, so a slowly growing scene seldom reallocates: 1000
        // bytes allocate 2000, 1800 then fit, and 2400 allocate 4800. The buffer never shrinks.
        if (GLsizeiptr(vertexBytes) > vboBytes) {
            vboBytes = GLsizeiptr(vertexBytes) * 2;
            glBufferData(GL_ARRAY_BUFFER, vboBytes, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexBytes), vertices);
        if (indices) {
            // The index buffer binding belongs to the vertex array bound above, so that one must
            // be bound first; otherwise this would change the indices of whichever array was bound
            // before.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            if (GLsizeiptr(indexBytes) > iboBytes) {
                iboBytes = GLsizeiptr(indexBytes) * 2;
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboBytes, nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexBytes), indices);
        }
    }
};

// Uploaded meshes and ribbons share this layout, which is why gpuMesh() converts meshes to
// RibbonVertex: the one lit program draws both. The vertex array and its vertex buffer must be
// bound before the call, as each glVertexAttribPointer records the buffer bound at that moment.
// Locations 0, 1 and 2 match those in kLitVertex.
void meshLayout() {
    const GLsizei stride = sizeof(RibbonVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RibbonVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RibbonVertex, color)));
}

// The numbers fogSeen() tells apart by comparing with 1.5 and 2.5, halfway between them, so that
// float precision cannot pick the wrong branch. Keep both in step when a mode is added; an unknown
// value falls to 3, the squared mode.
float fogMode(const DrawFog& fog) {
    switch (fog.mode) {
        case FogMode::Linear:
            return 1.0f;
        case FogMode::Exponential:
            return 2.0f;
        case FogMode::ExponentialSquared:
            return 3.0f;
    }
    return 3.0f;
}

// Whether `r`, in the viewport's pixels, covers every pixel of the drawable.
bool coversTheDrawable(const Rect& viewport, const Rect& r, int drawableWidth, int drawableHeight) {
    // Rounds just as renderCamera() does, origin and size apart, so the answer holds for the
    // pixels really drawn. With a 1080 wide drawable, a viewport starting at x = 40 gives x0 = 40
    // and fails, as the bar on the left would keep the old frame.
    const long x0 = std::lround(viewport.x + r.x), y0 = std::lround(viewport.y + r.y);
    const long x1 = x0 + std::lround(r.width), y1 = y0 + std::lround(r.height);
    return x0 <= 0 && y0 <= 0 && x1 >= drawableWidth && y1 >= drawableHeight;
}

// Only the first camera counts, as it draws before the others. Skybox and SolidColor both clear
// depth and stencil and give every pixel of their rectangle a colour; with the other flags the
// colour of the last frame would show through, so draw() has to clear first.
bool coversTheFrame(const DrawList& list, int drawableWidth, int drawableHeight, const Rect& viewport) {
    if (list.cameras().empty()) return false;
    const DrawCamera& first = list.cameras().front();
    if (first.clearFlags != CameraClearFlags::Skybox && first.clearFlags != CameraClearFlags::SolidColor) {
        return false;
    }
    return coversTheDrawable(viewport, first.pixelRect, drawableWidth, drawableHeight);
}

// One variant of the lit program and where its uniforms are.
struct LitProgram {
    GlProgram program;
    // GL gives -1 for a uniform the variant does not have, and setting location -1 does nothing.
    // The last three exist only in the fog variants.
    GLint model = -1, normalMatrix = -1, viewProjection = -1, tint = -1, toSun = -1, sunColor = -1,
          skyAmbient = -1, groundAmbient = -1, cameraPosition = -1, fogColor = -1, fog = -1;
};

// As LitProgram, for the two shadow variants. It needs no model matrix, because PlanarShadows
// hands over its shapes in world space.
struct ShadowProgram {
    GlProgram program;
    GLint viewProjection = -1, darkening = -1, cameraPosition = -1, fogColor = -1, fog = -1;
};

// The defines have to come before the body that tests them. The fog function goes into fragment
// sources only: it declares vWorld as an input, which would clash with the output of that name in
// the vertex stage.
std::string shaderSource(bool twoSided, bool fog, bool fragment, const char* body) {
    std::string s;
    if (twoSided) s += "#define TWO_SIDED\n";
    if (fog) s += "#define FOG\n";
    if (fog && fragment) s += kFogFunction;
    return s + body;
}

}  // namespace

struct GlRenderer::Impl {
    bool desktopGl = false;
    // [two-sided][fog]
    LitProgram lit[2][2];
    // Indexed by fog: 0 without, 1 with.
    ShadowProgram shadow[2];
    GlProgram particle, sky;
    GLint particleVp = -1, skyTop = -1, skyBottom = -1;
    // By the quad's kind: plain, sprite, glyph.
    GlProgram ui[3];
    GLint uiScreen[3] = {-1, -1, -1};
    // A stretch of UI indices drawn by one program; firstIndex counts indices, not triangles or
    // bytes.
    struct UiRun {
        int kind;
        std::size_t firstIndex, indexCount;
    };
    std::vector<UiRun> uiRuns;

    // Entries stay where they are when the map grows, so the pointers in frameMeshes hold until
    // sweep() erases an entry.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // Parallel to the meshes of the list being drawn: frameMeshes[i] belongs to list.meshes()[i].
    // Whoever calls renderCamera() must have filled it from that same list.
    std::vector<const GpuMesh*> frameMeshes;
    // Distance from the camera and index into the list's meshes; filled anew for each camera, and
    // a member so that its memory is reused.
    std::vector<std::pair<float, std::size_t>> translucent;
    StreamBuffer ribbons, particles, uiBuffer, shadowShapes;
    // Shared by all particle quads: the pattern of indices is the same for any quad, so it is
    // written once and only grows. particleIndexQuads says how many quads it covers now.
    GLuint particleIndices = 0;
    std::size_t particleIndexQuads = 0;
    // Holds no attributes, but a core profile context refuses to draw with no vertex array bound.
    GLuint skyVao = 0;

    // Shadows need the stencil buffer to tell floors apart and to darken each pixel once.
    bool hasShadows = false;
    unsigned maxFloors = 0;
    PlanarShadows shadows;

    GlyphAtlas glyphs;
    SpriteAtlas sprites;
    GLuint glyphTexture = 0, spriteTexture = 0;
    std::unique_ptr<UiGeometry> uiGeometry;
    std::string overlay;
    int frame = 0;
    // Made ahead: the programs for the next kind of the sample (fog after none), then the sprites' pictures,
    // then the next ASCII letter.
    int sampleStep = 0;
    DrawList sample;
    bool spritesLeft = true;
    char32_t nextLetter = U' ';

    bool init();
    const GpuMesh& gpuMesh(const MeshPtr& mesh);
    void sweep();
    void prepareShadows(const DrawList& list);
    void renderCamera(const DrawList& list, const DrawCamera& camera, const Rect& viewport);
    void renderUi(const DrawList& list, const Rect& viewport, std::size_t firstItem);
    void drawUiSamples();
    // The state the UI draws in, within this rectangle of the window: blended, no depth, the sprite and
    // glyph atlases bound.
    void useUiState(GLint x, GLint y, GLsizei width, GLsizei height);
    const LitProgram& useLit(const DrawList& list, const DrawCamera& camera, bool twoSided);
    void drawMesh(const LitProgram& lit, const DrawMesh& item, const GpuMesh& gpu);
    void drawSky(const DrawCamera& camera);
    void drawShadows(const DrawList& list, const DrawCamera& camera);

    // Also runs when init() stopped halfway: names not yet made are 0, which the glDelete calls
    // ignore. The context must still be current here. The programs are members and delete
    // themselves after this body.
    ~Impl() {
        for (auto& [ptr, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (StreamBuffer* b : {&ribbons, &particles, &uiBuffer, &shadowShapes}) {
            glDeleteVertexArrays(1, &b->vao);
            glDeleteBuffers(1, &b->vbo);
            glDeleteBuffers(1, &b->ibo);
        }
        glDeleteBuffers(1, &particleIndices);
        glDeleteVertexArrays(1, &skyVao);
        GLuint textures[] = {glyphTexture, spriteTexture};
        glDeleteTextures(2, textures);
    }
};

// Sets up everything that lasts as long as the renderer, and returns false at the first thing that
// fails, in which case create() drops the renderer. The exception is a missing stencil buffer,
// which only turns the shadows off.
bool GlRenderer::Impl::init() {
    for (int twoSided = 0; twoSided < 2; ++twoSided) {
        for (int fog = 0; fog < 2; ++fog) {
            // All four variants are built up front, so turning fog on or showing the first
            // see-through mesh compiles nothing in the middle of play.
            LitProgram& l = lit[twoSided][fog];
            const std::string vs = shaderSource(twoSided, fog, false, kLitVertex);
            const std::string fs = shaderSource(twoSided, fog, true, kLitFragment);
            if (!l.program.build("lit", vs.c_str(), fs.c_str(), desktopGl)) return false;
            const GlProgram& p = l.program;
            l.model = p.uniform("uModel");
            l.normalMatrix = p.uniform("uNormalMatrix");
            l.viewProjection = p.uniform("uViewProjection");
            l.tint = p.uniform("uTint");
            l.toSun = p.uniform("uToSun");
            l.sunColor = p.uniform("uSunColor");
            l.skyAmbient = p.uniform("uSkyAmbient");
            l.groundAmbient = p.uniform("uGroundAmbient");
            l.cameraPosition = p.uniform("uCameraPosition");
            l.fogColor = p.uniform("uFogColor");
            l.fog = p.uniform("uFog");
        }
    }
    for (int fog = 0; fog < 2; ++fog) {
        ShadowProgram& sh = shadow[fog];
        const std::string vs = shaderSource(false, fog, false, kShadowVertex);
        const std::string fs = shaderSource(false, fog, true, kShadowFragment);
        if (!sh.program.build("shadow", vs.c_str(), fs.c_str(), desktopGl)) return false;
        sh.viewProjection = sh.program.uniform("uViewProjection");
        sh.darkening = sh.program.uniform("uDarkening");
        sh.cameraPosition = sh.program.uniform("uCameraPosition");
        sh.fogColor = sh.program.uniform("uFogColor");
        sh.fog = sh.program.uniform("uFog");
    }
    if (!particle.build("particle", kParticleVertex, kParticleFragment, desktopGl) ||
        !sky.build("sky", kSkyVertex, kSkyFragment, desktopGl)) {
        return false;
    }
    const char* const uiKinds[3] = {"#define PLAIN\n", "#define SPRITE\n", "#define GLYPH\n"};
    for (int k = 0; k < 3; ++k) {
        const std::string fs = std::string(uiKinds[k]) + kUiFragment;
        if (!ui[k].build("ui", kUiVertex, fs.c_str(), desktopGl)) return false;
        uiScreen[k] = ui[k].uniform("uScreenSize");
        // glUniform1i acts on the program in use, so use() comes first. The sampler numbers stay
        // with the program and are set just this once: unit 0 for sprites and unit 1 for glyphs,
        // the units useUiState() binds the textures to.
        ui[k].use();
        glUniform1i(ui[k].uniform("uSprites"), 0);
        glUniform1i(ui[k].uniform("uGlyphs"), 1);
    }
    std::string fontPath = GlyphAtlas::defaultFontPath();
    if (!glyphs.load(fontPath)) return false;
    uiGeometry = std::make_unique<UiGeometry>(glyphs, sprites);

    particleVp = particle.uniform("uViewProjection");
    skyTop = sky.uniform("uTop");
    skyBottom = sky.uniform("uBottom");

    // Stream buffers and their layouts.
    for (StreamBuffer* b : {&ribbons, &particles, &uiBuffer, &shadowShapes}) {
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
    }
    glBindVertexArray(ribbons.vao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbons.vbo);
    meshLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbons.ibo);

    glBindVertexArray(particles.vao);
    glBindBuffer(GL_ARRAY_BUFFER, particles.vbo);
    {
        const GLsizei stride = sizeof(ParticleVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    }
    glGenBuffers(1, &particleIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices);

    glBindVertexArray(uiBuffer.vao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.vbo);
    {
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, outline)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, mode)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiBuffer.ibo);
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);

    // Bare positions, tightly packed, as PlanarShadows::vertices() gives them; the first attribute
    // is all that kShadowVertex reads.
    glBindVertexArray(shadowShapes.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowShapes.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);

    glGenTextures(1, &glyphTexture);
    glBindTexture(GL_TEXTURE_2D, glyphTexture);
    // GL expects rows to start at multiples of four bytes unless told otherwise. With one byte a
    // pixel, an atlas 1022 wide would be read as if each row took 1024, and the letters would come
    // out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.width(), glyphs.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 glyphs.pixels().data());
    // The whole atlas has just gone up, so renderUi() need only send the rows changed from here
    // on.
    glyphs.clearDirty();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &spriteTexture);
    glBindTexture(GL_TEXTURE_2D, spriteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprites.width(), sprites.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprites.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    sprites.clearDirty();

    frameMeshes.reserve(256);
    uiRuns.reserve(64);
    translucent.reserve(64);
    // Reading the error also clears it, so that the check after the stencil query below reports on
    // that query rather than on the set-up.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::error("renderer: the graphics driver refused the set-up (GL error " + std::to_string(e) + ")");
        return false;
    }

    // Each floor's pixels carry its number in the stencil buffer; a shadowed pixel's is cleared.
    GLint stencilBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    if (glGetError() != GL_NO_ERROR) stencilBits = 0;  // a driver that cannot say: take it as none
    stencilBits = std::clamp(stencilBits, 0, 8);
    // Eight bits give 255 floors, four bits give 15, and none gives 0, which turns the shadows
    // off. The value 0 is kept for pixels that are no floor, hence the minus one.
    maxFloors = std::min(unsigned(PlanarShadows::kMaxFloors), (1u << stencilBits) - 1u);
    hasShadows = maxFloors > 0;
    if (!hasShadows) Log::warning("renderer: no stencil buffer on this device; drawing without shadows");
    return true;
}

// Returns the buffers for a mesh, uploading it when it is new. The mesh must not be null. Once
// uploaded it is taken as fixed: later changes inside the same mesh object are not looked for, so
// changed geometry needs a new mesh.
const GpuMesh& GlRenderer::Impl::gpuMesh(const MeshPtr& mesh) {
    // Adds an empty entry, with vao 0, when the address is new.
    GpuMesh& g = meshes[mesh.get()];
    // Same address, same owner: still that mesh. A new mesh at a freed address is uploaded afresh.
    bool same =
        g.vao != 0 && !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
    if (same) return g;
    // When another mesh has taken over the address, the entry's GL names are kept and refilled
    // below, so nothing leaks.
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    std::vector<RibbonVertex> v(mesh->vertices.size());
    g.translucent = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].position = mesh->vertices[i];
        v[i].normal = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        v[i].color = i < mesh->colors.size() ? mesh->colors[i] : glm::vec4(1.0f);
        // One vertex below the limit makes the whole mesh see-through: an alpha of 254/255, about
        // 0.996, already does. renderCamera() tests tints against the same limit.
        g.translucent = g.translucent || v[i].color.a < 0.999f;
    }
    g.localBounds = mesh->bounds();
    g.indexCount = GLsizei(mesh->indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(RibbonVertex)), v.data(), GL_STATIC_DRAW);
    meshLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g;
}

// Must not run while frameMeshes is in use, since it may erase entries that list points to; draw()
// calls it before filling the list.
void GlRenderer::Impl::sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::Impl::prepareShadows(const DrawList& list) {
    // A frame in which nothing moved keeps the shapes already in the buffer.
    if (!shadows.update(list)) return;
    const auto& v = shadows.vertices();
    // With no shapes the old buffer contents stay, which does no harm: drawShadows() looks at the
    // same empty vector and draws nothing.
    if (!v.empty()) shadowShapes.upload(v.data(), v.size() * sizeof(glm::vec3), nullptr, 0);
}

// Picks the variant and sets all that stays the same for one camera. Call it again for each camera
// and after another program was used, and pass its result to drawMesh(), whose uniforms go to the
// program in use.
const LitProgram& GlRenderer::Impl::useLit(const DrawList& list, const DrawCamera& camera, bool twoSided) {
    const LitProgram& l = lit[twoSided ? 1 : 0][list.fog.enabled ? 1 : 0];
    l.program.use();
    glm::mat4 vp = camera.projection * camera.view;
    glUniformMatrix4fv(l.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    // The light's direction is that in which its rays travel; the shader wants the way back to the
    // sun. It must not have zero length, as normalising divides by it.
    glm::vec3 toSun = -glm::normalize(list.lighting.sunDirection);
    glUniform3fv(l.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(l.sunColor, 1, glm::value_ptr(list.lighting.sunColor));
    glUniform3fv(l.skyAmbient, 1, glm::value_ptr(list.lighting.skyAmbient));
    glUniform3fv(l.groundAmbient, 1, glm::value_ptr(list.lighting.groundAmbient));
    if (list.fog.enabled) {
        glUniform3fv(l.cameraPosition, 1, glm::value_ptr(camera.position));
        glm::vec3 fogColor(list.fog.color);
        glUniform3fv(l.fogColor, 1, glm::value_ptr(fogColor));
        glUniform4f(l.fog, fogMode(list.fog), list.fog.density, list.fog.startDistance, list.fog.endDistance);
    }
    return l;
}

void GlRenderer::Impl::drawMesh(const LitProgram& l, const DrawMesh& item, const GpuMesh& g) {
    glUniformMatrix4fv(l.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // Normals need the inverse transpose to stay square to a surface scaled unevenly. Stretch x by
    // 2 and the normal (1, 1, 0) must become (0.5, 1, 0); the model matrix itself would give (2,
    // 1, 0). The shader brings it back to length 1. A model with a scale of zero on an axis has no
    // inverse.
    glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(l.tint, 1, glm::value_ptr(item.color));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Darkens the floor pixels that the opaque pass marked in this camera's stencil buffer, so it must
// run after that pass and before the next clear. It puts depth and blending back as the particles
// need them; culling stays off.
void GlRenderer::Impl::drawShadows(const DrawList& list, const DrawCamera& camera) {
    const auto& floors = shadows.floors();
    if (shadows.vertices().empty()) return;
    const ShadowProgram& sh = shadow[list.fog.enabled ? 1 : 0];
    sh.program.use();
    glm::mat4 vp = camera.projection * camera.view;
    glUniformMatrix4fv(sh.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    const glm::vec3 k = PlanarShadows::darkening(list.lighting);
    glUniform3fv(sh.darkening, 1, glm::value_ptr(k));
    if (list.fog.enabled) {
        glUniform3fv(sh.cameraPosition, 1, glm::value_ptr(camera.position));
        glm::vec3 fogColor(list.fog.color);
        glUniform3fv(sh.fogColor, 1, glm::value_ptr(fogColor));
        glUniform4f(sh.fog, fogMode(list.fog), list.fog.density, list.fog.startDistance,
                    list.fog.endDistance);
    }
    // Frame times the darkening, plus what the shader adds; each floor pixel once, then its mark goes.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendColor(k.r, k.g, k.b, 1.0f);
    // The result is the shader's colour plus the frame times the constant colour set above.
    glBlendFunc(GL_ONE, GL_CONSTANT_COLOR);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // The first triangle on a pixel passes and sets its mark to 0, so a second one overlapping it
    // no longer finds the floor's number. Two casters whose shadows cross thus darken the pixel
    // once, not twice.
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    glBindVertexArray(shadowShapes.vao);
    for (std::size_t f = 0; f < floors.size() && f < maxFloors; ++f) {
        if (floors[f].vertexCount == 0) continue;
        // Floor 0 in the vector carries mark 1, as 0 means no floor. The test confines each
        // floor's shapes to that floor: what hangs over its edge falls on other marks and is
        // dropped.
        glStencilFunc(GL_EQUAL, GLint(f + 1), 0xFF);
        glDrawArrays(GL_TRIANGLES, GLint(floors[f].firstVertex), GLsizei(floors[f].vertexCount));
    }
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Depth testing must be on with GL_LEQUAL: the sky lies at the cleared depth of 1, and with
// GL_LESS it would be rejected everywhere.
void GlRenderer::Impl::drawSky(const DrawCamera& camera) {
    glDepthMask(GL_FALSE);
    // The triangle winds anticlockwise, which counts as a back face under the GL_CW rule set in
    // renderCamera(), so culling would remove it.
    glDisable(GL_CULL_FACE);
    sky.use();
    glm::vec3 bg(camera.backgroundColor);
    // A background channel of 0.5 gives 0.5 * 0.82 + 0.18 = 0.59 at the top and 0.43 at the
    // bottom.
    glm::vec3 top = glm::mix(bg, glm::vec3(1.0f), 0.18f), bottom = bg * 0.86f;
    glUniform3fv(skyTop, 1, glm::value_ptr(top));
    glUniform3fv(skyBottom, 1, glm::value_ptr(bottom));
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Draws the list as one camera sees it, in its rectangle, which is given relative to the viewport.
// frameMeshes must match the list, and the shadow shapes must have been made from it. Most of the
// GL state is set afresh here, so cameras do not depend on one another; the scissor test is left
// on for the caller to turn off.
void GlRenderer::Impl::renderCamera(const DrawList& list, const DrawCamera& camera, const Rect& viewport) {
    Rect r = camera.pixelRect;
    int x = int(std::lround(viewport.x + r.x)), y = int(std::lround(viewport.y + r.y));
    int w = int(std::lround(r.width)), h = int(std::lround(r.height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear pays no heed to the viewport, only to the scissor rectangle; without this, a small
    // camera would wipe the whole window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Clears obey the write masks too, so both must be open before the clear below.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Depth and stencil share their pixels: one clear for both is cheaper than one of them alone.
    switch (camera.clearFlags) {
        // The colour is not cleared here: with Skybox the sky fills what the meshes leave, and
        // with Depth the picture of the earlier cameras is meant to stay.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const glm::vec4& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Nothing:
            // The floors' marks are this camera's own.
            if (hasShadows) glClear(GL_STENCIL_BUFFER_BIT);
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Left-handed world and projection: a face turned to the viewer winds clockwise on the screen.
    glFrontFace(GL_CW);
    // Opaque meshes mark their pixels with their floor's number, or 0 for what is not a floor.
    if (hasShadows) {
        glEnable(GL_STENCIL_TEST);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    const LitProgram& oneSided = useLit(list, camera, false);

    const auto& items = list.meshes();
    const auto& floorOf = shadows.receiverFloors();
    translucent.clear();
    // The number last handed to GL, to skip calls that change nothing. It starts at -1, which no
    // floor has, so the first mesh always sets it, even to 0.
    GLint mark = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawMesh& item = items[i];
        if (!camera.sees(item.layer)) continue;
        const GpuMesh& g = *frameMeshes[i];
        // See-through meshes are put off until the sky and the opaque meshes stand behind them.
        // They write no mark either, so a floor seen through one still takes its shadow.
        if (item.color.a < 0.999f || g.translucent) {
            glm::vec3 at(item.model[3]);
            translucent.emplace_back(glm::distance(at, camera.position), i);
            continue;
        }
        if (hasShadows) {
            // Floors beyond what the stencil buffer can count get 0 and so no shadow. With four
            // bits, GL would clamp a 16 to 15 and floor 16 would wear floor 15's shadows.
            const GLint floor = i < floorOf.size() && floorOf[i] <= maxFloors ? GLint(floorOf[i]) : 0;
            if (floor != mark) glStencilFunc(GL_ALWAYS, mark = floor, 0xFF);
        }
        drawMesh(oneSided, item, g);
    }
    // From here on the marks must stay as the opaque meshes left them, until drawShadows() uses
    // them up.
    glDisable(GL_STENCIL_TEST);
    if (camera.clearFlags == CameraClearFlags::Skybox) drawSky(camera);

    // Ribbons and see-through meshes show both their sides; the two-sided program picks the
    // lighting for each by gl_FrontFacing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const bool anyRibbon = !list.ribbonIndices().empty();
    if (anyRibbon || !translucent.empty()) {
        const LitProgram& twoSided = useLit(list, camera, true);
        if (anyRibbon) {
            const auto& rv = list.ribbonVertices();
            const auto& ri = list.ribbonIndices();
            ribbons.upload(rv.data(), rv.size() * sizeof(RibbonVertex), ri.data(),
                           ri.size() * sizeof(std::uint32_t));
            // Ribbon vertices are already in world space and carry their own colour, so the
            // matrices are identity and the tint is white.
            glm::mat4 identity(1.0f);
            glUniformMatrix4fv(twoSided.model, 1, GL_FALSE, glm::value_ptr(identity));
            glm::mat3 normalIdentity(1.0f);
            glUniformMatrix3fv(twoSided.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalIdentity));
            glUniform4f(twoSided.tint, 1.0f, 1.0f, 1.0f, 1.0f);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls ribbons a little towards the viewer in depth, so that those lying flat on a
            // floor win over it instead of flickering.
            glPolygonOffset(-1.0f, -2.0f);
            for (const DrawRibbon& ribbon : list.ribbons()) {
                if (!camera.sees(ribbon.layer)) continue;
                glDrawElements(
                    GL_TRIANGLES, GLsizei(ribbon.indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(std::uintptr_t(ribbon.firstIndex) * sizeof(std::uint32_t)));
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        if (!translucent.empty()) {
            // Blending is right only from back to front. The distance is taken to each mesh's
            // origin, so large or interlocking meshes are ordered as wholes, not triangle by
            // triangle.
            std::sort(translucent.begin(), translucent.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            // Depth is still tested, so opaque things hide these meshes, but not written: one
            // see-through mesh must not cut out another.
            glDepthMask(GL_FALSE);
            for (const auto& [distance, i] : translucent) drawMesh(twoSided, items[i], *frameMeshes[i]);
            glDepthMask(GL_TRUE);
        }
    }
    // Over what lies on the floors (ribbons, see-through markers), under the sparks.
    if (hasShadows) drawShadows(list, camera);

    if (!list.particleVertices().empty()) {
        const auto& pv = list.particleVertices();
        // Four vertices make one quad; the index pattern below relies on it.
        std::size_t quads = pv.size() / 4;
        particles.upload(pv.data(), pv.size() * sizeof(ParticleVertex), nullptr, 0);
        // upload() left the particles' vertex array bound, so the shared index buffer is recorded
        // in that one.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices);
        if (quads > particleIndexQuads) {
            // At least 1024 quads at a time, so small bursts do not rebuild the buffer again and
            // again.
            particleIndexQuads = std::max<std::size_t>(quads, 1024);
            std::vector<std::uint32_t> idx;
            idx.reserve(particleIndexQuads * 6);
            for (std::uint32_t q = 0; q < particleIndexQuads; ++q) {
                std::uint32_t b = q * 4;
                // Two triangles over corners 0, 1, 2 and 2, 1, 3: quad 2 gives 8, 9, 10, 10, 9,
                // 11. Their winding does not matter, as culling is off by now.
                idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(),
                         GL_STATIC_DRAW);
        }
        particle.use();
        glm::mat4 vp = camera.projection * camera.view;
        glUniformMatrix4fv(particleVp, 1, GL_FALSE, glm::value_ptr(vp));
        glDepthMask(GL_FALSE);
        for (const DrawParticles& batch : list.particles()) {
            if (!camera.sees(batch.layer)) continue;
            // Six indices of four bytes for each quad: a batch starting at quad 10 begins 240
            // bytes into the buffer.
            glDrawElements(
                GL_TRIANGLES, GLsizei(batch.quadCount * 6), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(std::uintptr_t(batch.firstQuad) * 6 * sizeof(std::uint32_t)));
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

// Lays out the UI from firstItem on, brings the atlas textures up to date and draws the lot. The
// order counts: laying out may add letters or pictures to the atlases, so the textures are
// refreshed after it and before drawing.
void GlRenderer::Impl::renderUi(const DrawList& list, const Rect& viewport, std::size_t firstItem) {
    UiGeometry& geometry = *uiGeometry;
    geometry.clear();
    const auto& items = list.ui();
    geometry.addAll(items, firstItem);
    if (!overlay.empty()) {
        // Small, at the foot of the screen, where the play screen keeps nothing in the middle.
        float px = std::max(12.0f, viewport.height * 0.017f);
        glm::vec2 size = geometry.measure(overlay, px, false);
        float pad = px * 0.35f;
        // Centred with equal padding: in a viewport 1000 by 1000 the text is 17 pixels high and
        // the padding 5.95, so a text 200 wide gets a box from 394.05 to 605.95.
        Rect box{(viewport.width - size.x) * 0.5f - pad, pad, size.x + 2.0f * pad, size.y + 2.0f * pad};
        geometry.addRect(box, {0.0f, 0.0f, 0.0f, 0.55f});
        DrawUi text;
        text.kind = DrawUi::Kind::Text;
        text.rect = {box.x + pad, box.y + pad, size.x + 1.0f, size.y};
        text.text = overlay;
        text.fontPixels = px;
        text.color = {1.0f, 1.0f, 1.0f, 1.0f};
        text.richText = false;
        geometry.add(text);
    }
    if (geometry.indices().empty()) return;

    if (sprites.dirty()) {
        // The rows of the sprites painted since.
        glBindTexture(GL_TEXTURE_2D, spriteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int top = sprites.dirtyTop();
        // Sends whole rows from the first changed one up to, but not including, dirtyBottom(). The
        // pointer skips the rows above at four bytes a pixel: row 10 of an atlas 512 wide starts
        // at byte 20480.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, sprites.width(), sprites.dirtyBottom() - top, GL_RGBA,
                        GL_UNSIGNED_BYTE,
                        sprites.pixels().data() + std::size_t(top) * std::size_t(sprites.width()) * 4);
        sprites.clearDirty();
    }
    if (glyphs.dirty()) {
        // The rows the texts' new letters were made in.
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int top = glyphs.dirtyTop();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, glyphs.width(), glyphs.dirtyBottom() - top, GL_RED,
                        GL_UNSIGNED_BYTE,
                        glyphs.pixels().data() + std::size_t(top) * std::size_t(glyphs.width()));
        glyphs.clearDirty();
    }
    useUiState(GLint(viewport.x), GLint(viewport.y), GLsizei(viewport.width), GLsizei(viewport.height));
    const auto& v = geometry.vertices();
    const auto& idx = geometry.indices();
    uiBuffer.upload(v.data(), v.size() * sizeof(UiVertex), idx.data(), idx.size() * sizeof(std::uint32_t));
    // Runs of triangles of one kind, in the order they were laid down.
    uiRuns.clear();
    // Neighbouring triangles of one kind are joined, but never reordered, as later quads must
    // cover earlier ones. The kinds plain, plain, glyph, plain make three runs, not two. The kind
    // is read from a triangle's first vertex, so its three corners must agree.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const int kind = std::clamp(int(std::lround(v[idx[t]].mode.x)), 0, 2);
        if (uiRuns.empty() || uiRuns.back().kind != kind) uiRuns.push_back({kind, t, 0});
        uiRuns.back().indexCount += 3;
    }
    for (const UiRun& run : uiRuns) {
        const auto k = std::size_t(run.kind);
        ui[k].use();
        // The three programs each keep their own uniforms, so the size is set after every switch.
        glUniform2f(uiScreen[k], viewport.width, viewport.height);
        glDrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.firstIndex * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    // Back to unit 0, as the atlas refresh above binds its textures to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Impl::useUiState(GLint x, GLint y, GLsizei width, GLsizei height) {
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTexture);
}

// A software renderer makes each program's code when it is first drawn with: the UI's three kinds are
// drawn once here, before the first frame (which is all UI), in the state renderUi() draws them in. Clear
// triangles on the first pixel, blended so they leave it as it was; the first frame fills it anyway.
void GlRenderer::Impl::drawUiSamples() {
    constexpr float kinds[3] = {UiGeometry::kPlain, UiGeometry::kSprite, UiGeometry::kGlyph};
    // Zeroed, so every colour has alpha 0; that is what makes the triangles clear under the blend
    // function.
    std::array<UiVertex, 9> v{};
    std::array<std::uint32_t, 9> idx{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Three vertices for each kind: vertex 5 is corner 2 of kind 1. With a screen size of 1 by
        // 1, the corners at 2 reach past the edge, so the triangle covers the whole pixel.
        const glm::vec2 corner[3] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}};
        v[i].position = corner[i % 3];
        v[i].mode = {kinds[i / 3], 0.0f};
        idx[i] = std::uint32_t(i);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    useUiState(0, 0, 1, 1);
    uiBuffer.upload(v.data(), sizeof v, idx.data(), sizeof idx);
    for (std::size_t k = 0; k < 3; ++k) {
        ui[k].use();
        glUniform2f(uiScreen[k], 1.0f, 1.0f);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(k * 3 * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    // Waits until the draws are really done, so that their cost falls here and not on the first
    // frame.
    glFinish();
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Null when the set-up failed. desktopGl has to be set before init(), which passes it to every
// program it builds.
std::unique_ptr<GlRenderer> GlRenderer::create(bool desktopGl) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_->desktopGl = desktopGl;
    if (!r->impl_->init()) return nullptr;
    r->impl_->drawUiSamples();
    return r;
}

void GlRenderer::draw(const DrawList& list, int drawableWidth, int drawableHeight, const Rect& viewport) {
    Impl& m = *impl_;
    if (++m.frame % kSweepFrames == 0) m.sweep();
    m.frameMeshes.clear();
    // Uploads what is new and keeps the order of the list. Items sharing one mesh point to the
    // same entry.
    for (const DrawMesh& item : list.meshes()) m.frameMeshes.push_back(&m.gpuMesh(item.mesh));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Off, so that the clear below reaches the bars outside the viewport too.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // An opaque UI rectangle over the whole game (a full-screen ad, the black of a scene change) hides
    // the world and the UI under it: they are not drawn. Their meshes and shadows are still made ready,
    // so the frame that shows the world again pays nothing more.
    const int cover = list.lastCoveringUi(viewport.width, viewport.height);
    // The covering rectangle is drawn inside the viewport: the bars around it still want their colour.
    const Rect game{0.0f, 0.0f, viewport.width, viewport.height};
    // The letterbox's colour, unless the first camera covers every pixel itself (its sky or colour fills
    // what its meshes leave, and it clears the depth), or the covering rectangle does: then clearing
    // first would fill the frame twice.
    const bool filled = cover >= 0 ? coversTheDrawable(viewport, game, drawableWidth, drawableHeight)
                                   : coversTheFrame(list, drawableWidth, drawableHeight, viewport);
    if (!filled) {
        glClearColor(kLetterboxColor.r, kLetterboxColor.g, kLetterboxColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    if (!list.cameras().empty()) {
        // Once for all cameras: the shapes lie in world space and do not depend on who looks.
        if (m.hasShadows) m.prepareShadows(list);
        if (cover < 0) {
            for (const DrawCamera& camera : list.cameras()) m.renderCamera(list, camera, viewport);
        }
    }
    // Without a cover the UI starts at item 0; with one it starts at the covering item itself,
    // which is still drawn.
    m.renderUi(list, viewport, cover < 0 ? 0 : std::size_t(cover));
    glDisable(GL_SCISSOR_TEST);
}

// Does preparatory work in small steps until the time given, and returns false once nothing is
// left. The clock is read between steps only, so the last one may run past the limit. True means
// to call again, though the work may just have ended.
bool GlRenderer::workAhead(std::chrono::steady_clock::time_point until) {
    Impl& m = *impl_;
    while (std::chrono::steady_clock::now() < until) {
        if (m.sampleStep < 2 * DrawList::kSampleKinds) {
            // A software renderer makes each program's code for the state it is drawn in when first
            // drawn so: each step draws one kind more, into the first pixel, which the next frame's
            // clear and sky cover again.
            const int step = m.sampleStep++;
            // Goes through all kinds without fog, then through all again with it: were
            // kSampleKinds 4, step 5 would build kind 2 with fog.
            m.sample.buildSample(step % DrawList::kSampleKinds + 1, step >= DrawList::kSampleKinds);
            // Replaces the list of the last frame; draw() fills it anew before using it.
            m.frameMeshes.clear();
            for (const DrawMesh& item : m.sample.meshes()) m.frameMeshes.push_back(&m.gpuMesh(item.mesh));
            if (m.hasShadows) m.prepareShadows(m.sample);
            m.renderCamera(m.sample, m.sample.cameras().front(), Rect{0.0f, 0.0f, 1.0f, 1.0f});
            glDisable(GL_SCISSOR_TEST);
            glFlush();
        } else if (m.spritesLeft) {
            m.spritesLeft = SpriteAtlas::paintAhead();
        } else if (m.nextLetter <= U'~') {
            // One character a call, from the space to the tilde, 95 in all. Characters outside
            // this range are left to be made when a text first needs them.
            m.glyphs.drawAhead(m.nextLetter++);
        } else {
            return false;
        }
    }
    return true;
}

void GlRenderer::setOverlayText(std::string_view text) {
    // Keeps a copy, so the caller's text need not outlive the call. It stays on every frame until
    // replaced; an empty text removes it.
    impl_->overlay.assign(text);
}

// Returns the window's picture as RGB, three bytes a pixel, top row first. It waits for the
// drawing to finish, and should be called before the buffers are swapped, as the back buffer's
// contents are undefined afterwards.
std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    // Read with four channels, the format OpenGL ES promises for ordinary colour buffers; the
    // alpha is dropped below.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL counts rows from the bottom; pictures from the top.
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // In a picture 3 rows high, row 0 of the result comes from GL's row 2.
        const std::uint8_t* src = rgba.data() + std::size_t(height - 1 - y) * std::size_t(width) * 4;
        std::uint8_t* dst = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}
