/*
 * Checks that a camera's mapping between world and screen is consistent in both directions, for
 * perspective and orthographic views. Points go world to pixel, pixel to world and pixel to ray,
 * and each path is compared with another or with hand-computed values. Later tests cover the pixel
 * rectangle, the choice of the main camera, the order of the camera list, and physics raycasts
 * through pixels. The Engine is constructed before the objects in it, and where a test loops over
 * poses or projections each pass gets a new Engine, so cameras from one pass do not reach the
 * next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Removes from v its part along the ray and measures what is left, which requires a unit-length
// direction. With origin 0, direction (0, 0, 1) and p = (3, 0, 5), the dot product is 5, the
// remainder is (3, 0, 0) and the distance is 3. It measures to the infinite line, so points behind
// the origin need a separate check.
float distanceToRay(const Ray& ray, const glm::vec3& p) {
    glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

// The default tag makes the camera a candidate for Camera::main(); tests that need one to be
// passed over give another tag. The returned reference is to a component of the new object, so it
// must not be used once that object is destroyed.
Camera& makeCamera(glm::vec3 position, glm::vec3 eulerDegrees, bool orthographic,
                   const char* tag = "MainCamera") {
    auto& o = GameObject::create("camera");
    o.tag = tag;
    o.transform().setPosition(position);
    o.transform().setEulerAngles(eulerDegrees);
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = orthographic;
    return cam;
}
}  // namespace

TEST(CameraTest, LooksAlongPlusZWithXRightAndYUp) {
    Engine engine;
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0}, false);
    // fov 60: at 10 units the view is 10·tan(30°) high above the centre.
    float top = 10.0f * std::tan(glm::radians(30.0f));
    // Width follows from height through the aspect of the 1080 x 1920 screen: top is about 5.774,
    // so right is about 5.774 · 0.5625 = 3.248.
    float right = top * 1080.0f / 1920.0f;
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {540, 960, 10}},     {{0, top, 10}, {540, 1920, 10}}, {{right, 0, 10}, {1080, 960, 10}},
        {{-right, -top, 10}, {0, 0, 10}}, {{0, 0, 20}, {540, 960, 20}},
    };
    for (const auto& c : cases) {
        glm::vec3 s = cam.worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    // A positive turn about y points the camera's +z towards the world's +x.
    cam.transform().setEulerAngles({0, 90, 0});
    // Screen z is the distance along the view direction, so a point 10 units along +x has depth 10
    // once the camera faces that way, and x = 540 shows it is centred.
    EXPECT_NEAR(cam.worldToScreenPoint({10, 0, 0}).z, 10.0f, 1e-4f);
    EXPECT_NEAR(cam.worldToScreenPoint({10, 0, 0}).x, 540.0f, 1e-2f);
}

TEST(CameraTest, RayThroughAPointsPixelComesBackThroughThePoint) {
    struct Pose {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        bool orthographic;
    };
    const Pose poses[] = {
        {"perspective straight", {0, 0, 0}, {0, 0, 0}, false},
        {"perspective board camera", {2, 18, -14}, {55, 20, 0}, false},
        {"perspective rolled", {-3, 4, 5}, {10, 200, 30}, false},
        {"orthographic straight", {0, 0, 0}, {0, 0, 0}, true},
        {"orthographic top-down", {1, 30, 2}, {90, 0, 0}, true},
        {"orthographic tilted", {-5, 10, -5}, {35, 45, 0}, true},
    };
    // The centre, two opposite corners, an off-centre pixel and a fractional one, so an error in
    // scale, offset or rounding to whole pixels shows up.
    const glm::vec2 pixels[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1700}, {977.5f, 33.25f}};
    const float depths[] = {1.0f, 12.5f, 200.0f};
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.name);
        Engine engine;
        Camera& cam = makeCamera(pose.position, pose.euler, pose.orthographic);
        glm::vec3 forward = cam.transform().forward();
        for (glm::vec2 px : pixels) {
            for (float depth : depths) {
                SCOPED_TRACE(testing::Message() << "pixel " << px.x << "," << px.y << " depth " << depth);
                glm::vec3 world = cam.screenToWorldPoint({px, depth});
                glm::vec3 back = cam.worldToScreenPoint(world);
                EXPECT_NEAR(back.x, px.x, 1e-2f);
                EXPECT_NEAR(back.y, px.y, 1e-2f);
                // The tolerance grows with depth because float error does: 0.001 at depth 1, but
                // 0.2 at depth 200.
                EXPECT_NEAR(back.z, depth, 1e-3f * depth);

                // The point passed in still carries its depth in z. The ray must start on the near
                // plane at all three depths, so z must not move its origin.
                Ray ray = cam.screenPointToRay(back);
                EXPECT_NEAR(distanceToRay(ray, world), 0.0f, 1e-4f * depth + 1e-4f);
                // Since distanceToRay accepts points behind the origin, this confirms that the
                // point lies ahead along the ray.
                EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f);
                // The ray starts on the near plane.
                EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), forward), cam.nearClipPlane,
                            1e-4f);
            }
        }
    }
}

TEST(CameraTest, MatricesAgreeWithTheScreenMapping) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Engine engine;
        Camera& cam = makeCamera({3, 12, -9}, {40, -25, 0}, ortho);
        // An offset rectangle with a different aspect from the screen catches a mapping that
        // forgets the corner or uses the screen's size. An ndc.x of 0 must land at 100 + 0.5 · 800
        // = 500.
        cam.setPixelRect({100, 50, 800, 600});
        const glm::vec3 points[] = {{0, 0, 0}, {4, 1, 6}, {-7, 0, 15}};
        for (const auto& p : points) {
            // The view matrix is applied first, then the projection. The divide by w below is
            // needed for perspective, where w varies with depth.
            glm::vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(p, 1.0f);
            glm::vec3 ndc = glm::vec3(clip) / clip.w;
            glm::vec3 s = cam.worldToScreenPoint(p);
            Rect r = cam.pixelRect();
            EXPECT_NEAR(r.x + (ndc.x + 1) * 0.5f * r.width, s.x, 1e-2f);
            EXPECT_NEAR(r.y + (ndc.y + 1) * 0.5f * r.height, s.y, 1e-2f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
        // Depth -1 at the near plane, 1 at the far plane.
        glm::vec4 nearClip = cam.projectionMatrix() * glm::vec4(0, 0, cam.nearClipPlane, 1);
        // These points are given directly in view space, where forward is +z, so the clip
        // distances go in unnegated.
        glm::vec4 farClip = cam.projectionMatrix() * glm::vec4(0, 0, cam.farClipPlane, 1);
        EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
        EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
    }
}

TEST(CameraTest, ViewportDefaultsToTheScreenAndFollowsIt) {
    Engine engine;
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0}, true);
    EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 1080, 1920}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
    // The camera already exists when the screen changes, so its default rectangle has to be looked
    // up again and not kept from creation.
    Screen::setSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
    // Orthographic size is half the height: the top edge is 5 units up.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 5, 10}).y, 1080.0f, 1e-3f);
    cam.setPixelRect({0, 0, 500, 500});
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // With aspect 1 the half width equals the half height of 5, so x = 5 maps to 250 + 250 = 500,
    // the right edge.
    EXPECT_NEAR(cam.worldToScreenPoint({5, 0, 10}).x, 500.0f, 1e-3f);
    cam.resetPixelRect();
    // Resetting returns to the current screen size, not to the 1080 x 1920 the camera began with.
    EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 1920, 1080}));
}

TEST(CameraTest, MainIsTheFirstEnabledTaggedCameraAndIsFoundAgain) {
    Engine engine;
    Camera& untagged = makeCamera({0, 0, 0}, {0, 0, 0}, false, "Untagged");
    Camera& first = makeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera& second = makeCamera({0, 0, 0}, {0, 0, 0}, false);
    (void)untagged;
    // The untagged camera was created earliest, so picking simply the first camera would fail
    // here.
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.setEnabled(true);
    // The cache holds as long as its camera still qualifies.
    EXPECT_EQ(Camera::main(), &second);
    // The frame is ticked before the next lookup, so the test makes no claim about what main()
    // returns between destroy and the tick.
    destroy(second.gameObject());
    engine.tick(kFrame);
    EXPECT_EQ(Camera::main(), &first);
    // Deactivating the object disqualifies its camera just as disabling the component does, even
    // when that camera is the cached one.
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& third = makeCamera({0, 0, 0}, {0, 0, 0}, false);
    // A lookup that found nothing must not stick: a camera created afterwards is found.
    EXPECT_EQ(Camera::main(), &third);
    destroy(third.gameObject());
    engine.tick(kFrame);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, AllCamerasAreEnabledOnesByDepth) {
    Engine engine;
    Camera& a = makeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera& b = makeCamera({0, 0, 0}, {0, 0, 0}, false, "Untagged");
    Camera& c = makeCamera({0, 0, 0}, {0, 0, 0}, false, "Untagged");
    Camera& off = makeCamera({0, 0, 0}, {0, 0, 0}, false, "Untagged");
    a.depth = 1;
    b.depth = -1;
    off.setEnabled(false);
    // The camera left at its default depth sorts between -1 and 1, and the expected order differs
    // from creation order, so the list must really be sorted.
    EXPECT_THAT(Camera::allCameras(), testing::ElementsAre(&b, &c, &a));
}

TEST(CameraTest, RayThroughAnObjectsPixelHitsThatObject) {
    // A board camera looking down at start points spread over the board, as route drawing uses it.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Engine engine;
        Camera& cam = makeCamera({0, 25, -12}, {60, 0, 0}, ortho);
        // In the orthographic pass the half width becomes 12 · 0.5625 = 6.75, which keeps the
        // spots from x = -6 to x = 5 in view.
        cam.orthographicSize = 12.0f;
        const glm::vec3 spots[] = {{0, 0, 0}, {-6, 0, 4}, {5, 0, -3}, {3, 0, 9}};
        std::vector<GameObject*> objects;
        for (const auto& p : spots) {
            auto& o = GameObject::create("StartPoint");
            o.transform().setPosition(p);
            o.addComponent<BoxCollider>().size = {1.5f, 0.2f, 1.5f};
            objects.push_back(&o);
        }
        // Runs one frame so the new colliders and their positions have been through an update
        // before the raycasts.
        engine.tick(kFrame);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            glm::vec3 pixel = cam.worldToScreenPoint(spots[i]);
            auto hit = Physics::raycast(cam.screenPointToRay(pixel));
            // Asserted before the hit is dereferenced; an empty optional would otherwise be read
            // on the next line.
            ASSERT_TRUE(hit.has_value()) << "spot " << i;
            EXPECT_EQ(hit->gameObject, objects[i]) << "spot " << i;
        }
    }
}
