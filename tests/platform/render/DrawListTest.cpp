/*
 * Sets up small scenes, or the list's own sample, and checks what DrawList gathers from them:
 * meshes, cameras, ribbons, particles, UI and fog. Scene tests start with an Engine, because the
 * objects that follow are created without naming one; they then add components, usually tick a
 * frame, call build() and read the list. Ribbons and particles are short records beside vertex
 * buffers, so those tests check counts and offsets together with positions. Several tests build
 * the same list twice, which shows that a build replaces the earlier content and reads the scene
 * as it stands at that moment, even without another tick.
 */
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PlanarShadows.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares axis by axis with a tolerance, because world positions come out of matrix products and
// may differ in the last digits. A failure then also names the axis that is off.
void expectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Puts the filter that holds the mesh and the renderer that holds the tint on one object, the pair
// a mesh needs to reach the list. The renderer is returned because the tests switch it, recolour
// it and reach the object and its transform through it.
MeshRenderer& meshObject(const std::string& name, const glm::vec3& at,
                         const glm::vec4& tint = glm::vec4(1.0f)) {
    auto& o = GameObject::create(name);
    o.transform().setPosition(at);
    o.addComponent<MeshFilter>().mesh = MeshFactory::box({1, 1, 1});
    auto& r = o.addComponent<MeshRenderer>();
    r.color = tint;
    return r;
}

// Places the camera 20 up and 20 back, looking at the origin, so its view is tilted 45 degrees
// downwards. That tilt matters to the ribbon and particle tests, where facing the camera and lying
// flat must give different results. The tag is set before the component is added.
Camera& camera(const std::string& name, float depth, bool main) {
    auto& o = GameObject::create(name);
    if (main) o.tag = Camera::kMainCameraTag;
    o.transform().setPosition({0, 20, -20});
    o.transform().lookAt({0, 0, 0});
    auto& c = o.addComponent<Camera>();
    c.depth = depth;
    return c;
}

// glm matrices are stored by column, so model[3] is the translation, which is the mesh's origin in
// the world. The order of the list is kept, and the tests rely on it.
std::vector<glm::vec3> positionsOf(const DrawList& list) {
    std::vector<glm::vec3> out;
    for (const DrawMesh& m : list.meshes()) out.push_back(glm::vec3(m.model[3]));
    return out;
}

}  // namespace

TEST(DrawListTest, TakesEveryVisibleMeshInCreationOrderWithItsWorldMatrixAndTint) {
    Engine engine;
    auto& a = meshObject("a", {1, 0, 0}, {1, 0, 0, 1});
    auto& hidden = meshObject("hidden", {2, 0, 0});
    auto& off = meshObject("off", {3, 0, 0});
    auto& child = meshObject("child", {0, 0, 5});
    // With true the child keeps its place in the world, so its local position becomes (0,0,5) -
    // (1,0,0) = (-1,0,5). The second build below depends on this offset.
    child.transform().setParent(&a.transform(), true);
    auto& empty = GameObject::create("no mesh");
    // A renderer with no MeshFilter beside it has nothing to draw, so it must add no entry, not
    // even an empty one.
    empty.addComponent<MeshRenderer>();
    auto& inactiveParent = GameObject::create("inactive parent");
    auto& underInactive = meshObject("under inactive", {9, 0, 0});
    underInactive.transform().setParent(&inactiveParent.transform(), true);
    // The object underneath stays switched on itself; it has to drop out because its parent is
    // off.
    inactiveParent.setActive(false);
    hidden.gameObject().setActive(false);
    off.setEnabled(false);
    a.castShadows = false;
    a.gameObject().layer = 4;
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    auto at = positionsOf(list);
    // Six renderers exist and four drop out for different reasons: its own object is off, the
    // component is disabled, there is no mesh, or the parent is off. ASSERT stops the test here,
    // because the lines below index into the result.
    ASSERT_EQ(at.size(), 2u);
    expectVec(at[0], {1, 0, 0});
    expectVec(at[1], {0, 0, 5});  // the child, where it was put, now riding on its parent
    EXPECT_EQ(list.meshes()[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(list.meshes()[0].castShadows);
    EXPECT_EQ(list.meshes()[0].layer, 4);
    EXPECT_EQ(list.meshes()[0].mesh, a.mesh());

    // Moving and switching things show in the next list; the old one is forgotten.
    a.transform().setPosition({-1, 0, 0});
    // No tick comes between these changes and the build, so both must show at once. The object
    // switched on was created between the other two and takes index 1, not the end. The child
    // follows its parent: (-1,0,0) + (-1,0,5) = (-2,0,5).
    hidden.gameObject().setActive(true);
    list.build(engine);
    at = positionsOf(list);
    ASSERT_EQ(at.size(), 3u);
    expectVec(at[0], {-1, 0, 0});
    expectVec(at[1], {2, 0, 0});
    expectVec(at[2], {-2, 0, 5});
}

TEST(DrawListTest, CamerasGoByDepthAndTheMainOneIsTheTaggedOne) {
    Engine engine;
    // Created first but with the highest depth, so creation order and drawing order disagree:
    // sorted by depth, -1 comes before 5. The disabled camera at depth 0 would land between them
    // if it were taken.
    Camera& overlay = camera("overlay", 5.0f, false);
    Camera& main = camera("main", -1.0f, true);
    Camera& disabled = camera("disabled", 0.0f, false);
    disabled.setEnabled(false);
    overlay.clearFlags = CameraClearFlags::Depth;
    // Bit 5 alone is set, so sees(5) must hold and sees(0) must not.
    overlay.cullingMask = 1u << 5;
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.cameras().size(), 2u);
    EXPECT_EQ(list.cameras()[0].clearFlags, main.clearFlags);
    EXPECT_EQ(list.cameras()[1].clearFlags, CameraClearFlags::Depth);
    ASSERT_NE(list.mainCamera(), nullptr);
    // The pointers are compared, not the contents: the main camera is an element of cameras(), not
    // a separate copy. Ask for it again after a build, since the list is filled anew.
    EXPECT_EQ(list.mainCamera(), &list.cameras()[0]);
    EXPECT_EQ(list.mainCamera()->view, main.viewMatrix());
    EXPECT_EQ(list.mainCamera()->projection, main.projectionMatrix());
    EXPECT_TRUE(list.cameras()[1].sees(5));
    EXPECT_FALSE(list.cameras()[1].sees(0));

    // With no tagged camera, the last one drawn is the one particles face.
    main.gameObject().tag = "Untagged";
    list.build(engine);
    EXPECT_EQ(list.mainCamera(), &list.cameras()[1]);
}

TEST(DrawListTest, RoutesLieFlatAboveTheGroundAndShareOneBuffer) {
    Engine engine;
    camera("main", 0.0f, true);
    // Both routes have the same three-point shape, shifted in x: the first runs from -4 to 0, the
    // second from 4 to 8. Equal shapes give equal vertex counts, which the check on half the
    // buffer below needs.
    auto lineAt = [](const char* name, float x) -> LineRenderer& {
        auto& line = GameObject::create(name).addComponent<LineRenderer>();
        line.startWidth = line.endWidth = 0.6f;
        line.setPositions({{x, 0.02f, -5}, {x, 0.02f, 0}, {x + 4, 0.02f, 3}});
        return line;
    };
    lineAt("route a", -4);
    lineAt("route b", 4);
    auto& single = GameObject::create("one point").addComponent<LineRenderer>();
    // A single point has no direction and no length, so it makes no ribbon; the count of two below
    // covers this.
    single.setPositions({{0, 0, 0}});
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.ribbons().size(), 2u);
    const auto& v = list.ribbonVertices();
    const auto& idx = list.ribbonIndices();
    for (const RibbonVertex& r : v) {
        // Seen from the tilted camera a facing ribbon would stand up; on the board it lies flat.
        EXPECT_NEAR(r.position.y, 0.02f + DrawList::kRibbonLift, 1e-3f);
        EXPECT_GT(r.normal.y, 0.999f);
    }
    // The second line's triangles use its own vertices, counted from the start of the shared buffer.
    const DrawRibbon& b = list.ribbons()[1];
    // The first ribbon's indices start at 0, so the second one's must start exactly where they
    // end, with no gap and no overlap.
    EXPECT_EQ(b.firstIndex, list.ribbons()[0].indexCount);
    std::uint32_t lo = *std::min_element(idx.begin() + b.firstIndex, idx.end());
    // If the second ribbon's indices were counted from its own first vertex, the smallest would be
    // 0 and this would fail. Both routes have as many vertices, so its own begin at half the
    // buffer. The x check below confirms that the vertex found belongs to the route on the right.
    EXPECT_GE(lo, v.size() / 2);
    EXPECT_LT(*std::max_element(idx.begin(), idx.end()), v.size());
    EXPECT_GT(v[lo].position.x, 0.0f);
}

TEST(DrawListTest, ParticlesAreQuadsFacingTheMainCamera) {
    Engine engine;
    Camera& cam = camera("main", 0.0f, true);
    auto& o = GameObject::create("sparks");
    o.transform().setPosition({2, 1, 0});
    auto& ps = o.addComponent<ParticleSystem>();
    // With no automatic play, no rate, no speed and no shape, the particles come from emit() alone
    // and stay where they are born. The positions below can then be compared with the object's
    // own.
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0.0f;
    ps.main.startSize = 0.5f;
    ps.main.startColor = ParticleColorRange(glm::vec4(1, 0.5f, 0, 1));
    ps.shape.enabled = false;
    ps.emission.rateOverTime = 0.0f;
    // The particles exist as soon as this returns, so the list can be built without a tick, and
    // nothing has aged or moved yet.
    ps.emit(3);
    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.particles().size(), 1u);
    EXPECT_EQ(list.particles()[0].quadCount, 3u);
    // Four corners for each of the three particles. Corner 0 shares one side with corner 1 and
    // another with corner 2, and corner 3 lies opposite, so the middle of 0 and 3 is the centre of
    // the quad.
    ASSERT_EQ(list.particleVertices().size(), 12u);

    const glm::vec3 forward = cam.transform().forward();
    const auto& q = list.particleVertices();
    glm::vec3 centre = (q[0].position + q[3].position) * 0.5f;
    expectVec(centre, {2, 1, 0});  // local simulation: born at the object
    glm::vec3 across = q[1].position - q[0].position, upwards = q[2].position - q[0].position;
    EXPECT_NEAR(glm::length(across), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(upwards), 0.5f, 1e-4f);
    // A side at right angles to the camera's forward direction gives a dot product of zero. With
    // both sides so, the quad lies square to the view, whatever the camera's tilt.
    EXPECT_NEAR(glm::dot(across, forward), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(upwards, forward), 0.0f, 1e-4f);
    EXPECT_EQ(q[0].color, glm::vec4(1, 0.5f, 0, 1));

    ps.clear();
    list.build(engine);
    EXPECT_TRUE(list.particles().empty());
    EXPECT_TRUE(list.particleVertices().empty());
}

TEST(DrawListTest, UiDrawsCanvasesBySortingOrderParentsBeforeChildrenSiblingsInOrder) {
    Engine engine;
    // The canvas with the higher order is created first, so a list that merely followed creation
    // would put it at the front and fail.
    Canvas& top = ui_scene::makeCanvas("top", 10);
    Canvas& bottom = ui_scene::makeCanvas("bottom", -3);
    Image& panel = ui_scene::makeImage("panel", bottom.gameObject(), {100, 100, 400, 400});
    Image& first = ui_scene::makeImage("first", panel.gameObject(), {10, 10, 50, 50});
    Image& second = ui_scene::makeImage("second", panel.gameObject(), {70, 10, 50, 50});
    Image& gone = ui_scene::makeImage("gone", panel.gameObject(), {130, 10, 50, 50});
    // Created after its parent's siblings, yet expected before "second": a graphic's whole subtree
    // is drawn before its next sibling. That gives panel, first, inner, second, and then the other
    // canvas.
    Image& inner = ui_scene::makeImage("inner", first.gameObject(), {1, 1, 5, 5});
    Image& onTop = ui_scene::makeImage("onTop", top.gameObject(), {0, 0, 80, 80});
    gone.gameObject().setActive(false);
    panel.color = {0.1f, 0.2f, 0.3f, 0.5f};
    panel.sprite = "panel_round";
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    std::vector<Rect> rects;
    for (const DrawUi& d : list.ui()) rects.push_back(d.rect);
    const std::vector<Rect> expected = {
        panel.rectTransform()->screenRect(), first.rectTransform()->screenRect(),
        inner.rectTransform()->screenRect(), second.rectTransform()->screenRect(),
        onTop.rectTransform()->screenRect()};
    EXPECT_EQ(rects, expected);
    EXPECT_EQ(list.ui()[0].sprite, "panel_round");
    EXPECT_EQ(list.ui()[0].color, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(DrawListTest, CanvasGroupsFadeTheirSubtreeUnlessAGroupIgnoresItsParents) {
    Engine engine;
    Canvas& canvas = ui_scene::makeCanvas();
    Image& panel = ui_scene::makeImage("panel", canvas.gameObject(), {0, 0, 500, 500});
    Image& faded = ui_scene::makeImage("faded", panel.gameObject(), {0, 0, 100, 100});
    Image& own = ui_scene::makeImage("own", panel.gameObject(), {200, 0, 100, 100});
    Image& invisible = ui_scene::makeImage("invisible", canvas.gameObject(), {0, 600, 100, 100});
    panel.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    faded.color.a = 0.5f;
    auto& a = faded.gameObject().addComponent<CanvasGroup>();
    a.alpha = 0.8f;
    // Two groups on one object both count. The alpha of "faded" is its colour, the panel's group
    // and its own two groups multiplied: 0.5 * 0.5 * 0.8 * 0.5 = 0.1.
    auto& b = faded.gameObject().addComponent<CanvasGroup>();
    b.alpha = 0.5f;
    auto& fresh = own.gameObject().addComponent<CanvasGroup>();
    fresh.alpha = 0.9f;
    // This cuts off the panel's 0.5, so the graphic ends at 0.9 and not at 0.45.
    fresh.ignoreParentGroups = true;
    // An alpha of zero leaves the graphic out of the list altogether, which keeps the count at
    // three.
    invisible.gameObject().addComponent<CanvasGroup>().alpha = 0.0f;
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.ui().size(), 3u) << "a graphic nobody can see is left out";
    EXPECT_FLOAT_EQ(list.ui()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.ui()[1].color.a, 0.5f * 0.5f * 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(list.ui()[2].color.a, 0.9f);
}

TEST(DrawListTest, APressedButtonTintsItsTargetGraphic) {
    Engine engine;
    Canvas& canvas = ui_scene::makeCanvas();
    std::vector<std::string> clicks;
    Button& button = ui_scene::makeButton("play", canvas.gameObject(), {100, 100, 200, 100}, clicks);
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    // A label under the button, the button's target, and an icon that is not.
    auto& labelObject = ui_scene::makeRect("label", button.gameObject(), {0, 0, 200, 100});
    auto& label = labelObject.addComponent<Text>();
    label.text = "Play";
    // White, so that a tint shows up as exactly its own value in the list.
    label.color = {1, 1, 1, 1};
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.ui().size(), 2u);
    EXPECT_EQ(list.ui()[0].color, glm::vec4(1.0f));

    // The point lies inside the button, which covers x 100 to 300 and y 100 to 200. The press
    // takes effect in the tick that follows, so the tick has to come before the build.
    Input::simulatePointerDown({150, 150});
    engine.tick(kFrame);
    list.build(engine);
    EXPECT_EQ(list.ui()[0].color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f))
        << "held: the button's image shows pressed";
    EXPECT_EQ(list.ui()[1].color, glm::vec4(1.0f)) << "the label is not the button's target";

    // The target is read when the list is built: with no tick, the pressed colour moves to the
    // label and the image goes back to white, while the button is still held.
    button.targetGraphic = &label;
    list.build(engine);
    EXPECT_EQ(list.ui()[0].color, glm::vec4(1.0f));
    EXPECT_EQ(list.ui()[1].color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));

    // The pointer is let go first, so the colour checked below comes from the button being
    // disabled and not from a press still going on.
    Input::simulatePointerUp({150, 150});
    engine.tick(kFrame);
    button.interactable = false;
    list.build(engine);
    EXPECT_EQ(list.ui()[1].color, button.disabledColor);
}

TEST(DrawListTest, TextsAndImagesCarryWhatTheRendererNeeds) {
    Engine engine;
    Screen::setSize(540, 960);  // half the reference: everything on the canvas is drawn at half size
    Canvas& canvas = ui_scene::makeCanvas();
    auto& textObject = ui_scene::makeRect("title", canvas.gameObject(), {0, 0, 400, 100});
    // The object's own scale of 2 cancels the canvas scale of 0.5. Lengths given in canvas units,
    // such as the font size and the outline distance, therefore come out unchanged in pixels.
    textObject.transform().setLocalScale({2, 2, 1});
    auto& title = textObject.addComponent<Text>();
    title.text = "Level <color=#ff0000>1</color>";
    title.fontSize = 64;
    title.alignment = TextAnchor::MiddleCenter;
    title.outline = true;
    title.outlineDistance = {2, -2};
    auto& blank = ui_scene::makeRect("blank", canvas.gameObject(), {0, 0, 100, 100}).addComponent<Text>();
    blank.text = "";
    Image& bar = ui_scene::makeImage("bar", canvas.gameObject(), {0, 200, 500, 40});
    bar.imageType = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.fillOrigin = 1;
    // A quarter full is still drawn, and the list carries method, origin and amount along for the
    // renderer. An amount of zero, as on the bar below, leaves the graphic out.
    bar.setFillAmount(0.25f);
    Image& emptyBar = ui_scene::makeImage("empty", canvas.gameObject(), {0, 300, 500, 40});
    emptyBar.imageType = Image::Type::Filled;
    emptyBar.setFillAmount(0.0f);
    engine.tick(kFrame);

    DrawList list;
    list.build(engine);
    ASSERT_EQ(list.ui().size(), 2u) << "an empty text and an empty fill draw nothing";
    const DrawUi& t = list.ui()[0];
    EXPECT_EQ(t.kind, DrawUi::Kind::Text);
    EXPECT_EQ(t.text, "Level <color=#ff0000>1</color>");
    EXPECT_FLOAT_EQ(t.fontPixels, 64.0f * 0.5f * 2.0f);  // canvas scale times the object's own scale
    EXPECT_EQ(t.alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(t.outline);
    // The outline is scaled like the font: 2 * 0.5 * 2 = 2, with the sign of each axis kept.
    EXPECT_EQ(t.outlinePixels, glm::vec2(2.0f, -2.0f));
    EXPECT_EQ(t.rect, textObject.getComponent<RectTransform>()->screenRect());
    const DrawUi& b = list.ui()[1];
    EXPECT_EQ(b.imageType, Image::Type::Filled);
    EXPECT_EQ(b.fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(b.fillOrigin, 1);
    EXPECT_FLOAT_EQ(b.fillAmount, 0.25f);
}

TEST(DrawListTest, FogComesFromTheScenesRenderSettings) {
    Engine engine;
    DrawList list;
    // Built before the test touches any settings, so this covers the state a new scene starts
    // with.
    list.build(engine);
    EXPECT_FALSE(list.fog.enabled) << "a scene without settings has no fog";

    RenderSettings& settings = engine.system<RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0.2f, 0.3f, 0.4f, 1.0f};
    settings.fogMode = FogMode::Linear;
    settings.fogStartDistance = 10.0f;
    settings.fogEndDistance = 50.0f;
    // The same list is built again and must take over the new values, with no tick needed in
    // between.
    list.build(engine);
    EXPECT_TRUE(list.fog.enabled);
    EXPECT_EQ(list.fog.color, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(list.fog.mode, FogMode::Linear);
    EXPECT_FLOAT_EQ(list.fog.startDistance, 10.0f);
    EXPECT_FLOAT_EQ(list.fog.endDistance, 50.0f);
}

TEST(DrawListTest, OnlyAnOpaquePlainRectangleOverTheWholeScreenHidesWhatIsDrawnBeforeIt) {
    struct Case {
        const char* name;
        Rect rect;
        glm::vec4 color;
        const char* sprite;
        float fill;
        int expected;  // the cover's index in the list's UI (the backdrop is 0, the cover 1), or -1
    };
    // Each failing case misses one condition alone. The rectangle that is a pixel short spans y 1
    // to 1920 and leaves one row open; the larger one spans -10 to 1090 and -10 to 1930, and still
    // counts because reaching past the edges is allowed.
    const Case cases[] = {
        {"opaque, the whole screen", {0, 0, 1080, 1920}, {0, 0, 0, 1}, "", 1.0f, 1},
        {"larger than the screen", {-10, -10, 1100, 1940}, {0.2f, 0.3f, 0.4f, 1}, "", 1.0f, 1},
        {"almost opaque", {0, 0, 1080, 1920}, {0, 0, 0, 0.999f}, "", 1.0f, -1},
        {"a pixel short", {0, 1, 1080, 1919}, {0, 0, 0, 1}, "", 1.0f, -1},
        {"a sprite, whose picture may be see-through",
         {0, 0, 1080, 1920},
         {1, 1, 1, 1},
         "panel_round",
         1.0f,
         -1},
        {"a fill not yet full", {0, 0, 1080, 1920}, {0, 0, 0, 1}, "", 0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the UI at exactly three entries, so the indices mean
        // the same in each round.
        Engine engine;
        Canvas& canvas = ui_scene::makeCanvas();
        // A shade over the whole screen: what is under it still shows.
        ui_scene::makeImage("backdrop", canvas.gameObject(), {0, 0, 1080, 1920}).color = {0, 0, 0, 0.55f};
        Image& cover = ui_scene::makeImage("cover", canvas.gameObject(), c.rect);
        cover.color = c.color;
        cover.sprite = c.sprite;
        // The image is of the filled type in every case, so a full fill of 1.0 has to count as a
        // whole rectangle, while 0.5 must not.
        cover.imageType = Image::Type::Filled;
        cover.setFillAmount(c.fill);
        // Something small drawn after the cover. It takes index 2 and must not be reported, since
        // it hides only its own area.
        ui_scene::makeImage("button", canvas.gameObject(), {100, 100, 200, 200});
        engine.tick(kFrame);
        DrawList list;
        list.build(engine);
        ASSERT_EQ(list.ui().size(), 3u);
        EXPECT_EQ(list.lastCoveringUi(1080.0f, 1920.0f), c.expected);
    }
}

TEST(DrawListTest, TheLastOfTwoCoversCounts) {
    Engine engine;
    Canvas& low = ui_scene::makeCanvas("low", 0);
    Canvas& high = ui_scene::makeCanvas("high", 5);
    // Created before the other cover but on the higher canvas, so it is drawn second and takes
    // index 1. Its black colour, checked at the end, confirms which of the two was found.
    ui_scene::makeImage("curtain", high.gameObject(), {0, 0, 1080, 1920}).color = {0, 0, 0, 1};
    ui_scene::makeImage("ad", low.gameObject(), {0, 0, 1080, 1920}).color = {0, 0, 1, 1};
    engine.tick(kFrame);
    DrawList list;
    list.build(engine);
    EXPECT_EQ(list.lastCoveringUi(1080.0f, 1920.0f), 1);
    EXPECT_EQ(list.ui()[1].color, glm::vec4(0, 0, 0, 1));
}

TEST(DrawListTest, TheSampleAddsOneKindOfThingAtATimeAndItsBoxCastsAShadowOnItsFloor) {
    struct Counts {
        std::size_t meshes, translucent, ribbons, particles;
        bool shadows;
    };
    // Row kinds - 1 holds the totals once that many kinds are in, so the counts never fall from
    // one row to the next. The first mesh alone casts no shadow; from the second row on there is
    // one.
    const Counts expected[DrawList::kSampleKinds] = {
        {1, 0, 0, 0, false}, {2, 0, 0, 0, true}, {3, 1, 0, 0, true}, {3, 1, 1, 0, true}, {3, 1, 1, 1, true}};
    for (bool fog : {false, true}) {
        for (int kinds = 1; kinds <= DrawList::kSampleKinds; ++kinds) {
            SCOPED_TRACE(std::to_string(kinds) + (fog ? " with fog" : ""));
            // No engine is needed, because buildSample() fills the list by itself, camera and fog
            // included.
            DrawList list;
            list.buildSample(kinds, fog);
            const Counts& e = expected[kinds - 1];
            ASSERT_EQ(list.cameras().size(), 1u);
            EXPECT_EQ(list.mainCamera(), &list.cameras().front());
            EXPECT_EQ(list.fog.enabled, fog);
            EXPECT_EQ(list.meshes().size(), e.meshes);
            // The kinds are told apart by alpha: a tint below 1 counts as translucent. The cast
            // matches the signed type that count_if returns.
            EXPECT_EQ(std::count_if(list.meshes().begin(), list.meshes().end(),
                                    [](const DrawMesh& m) { return m.color.a < 1.0f; }),
                      std::ptrdiff_t(e.translucent));
            EXPECT_EQ(list.ribbons().size(), e.ribbons);
            EXPECT_EQ(list.particles().size(), e.particles);
            PlanarShadows shadows;
            // The shadows are worked out from the finished list, so this has to come after
            // buildSample().
            shadows.update(list);
            EXPECT_EQ(!shadows.vertices().empty(), e.shadows);
            // Every mesh is in front of the camera, inside its view.
            const DrawCamera& c = list.cameras().front();
            for (const DrawMesh& m : list.meshes()) {
                // Takes the mesh's origin through model, view and projection. A positive w means
                // it is in front of the camera, and x / w and y / w between -1 and 1 place it
                // within the edges of the view. The sign of w is checked first, because the
                // division means little without it.
                glm::vec4 clip = c.projection * c.view * m.model * glm::vec4(0, 0, 0, 1);
                EXPECT_GT(clip.w, 0.0f);
                EXPECT_LT(std::abs(clip.x / clip.w), 1.0f);
                EXPECT_LT(std::abs(clip.y / clip.w), 1.0f);
            }
        }
    }
}
