// The game in a window, seen from outside: the program renders level 1 under a virtual display and
// writes a picture, and the picture shows each vehicle and each spot in its colour where the camera
// puts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "content/LevelCatalog.h"
#include "e2e/PngFile.h"
#include "e2e/RunBinary.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/planeController.h"
#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr int kFrames = 3;

// Where something of a colour should show, in the game's 1080 x 1920 screen pixels.
struct Expected {
    std::string what;
    glm::vec2 pixel;
    glm::vec4 colour;
};

// Builds level 1 as the program does, runs the same frames, and asks the camera where the vehicles
// and the spots are.
// Where the tutorial hand's shadow lies on the board (the middle of the ground below it along the
// renderer's sun), and bare board a metre and a half further on.
struct ShadowPoints {
    glm::vec2 shade{-1.0f}, bare{-1.0f};
};

std::vector<Expected> whereLevelOneShows(const std::string& dataDir, glm::vec2& emptyGround,
                                         ShadowPoints& hand) {
    auto catalog = LevelCatalog::loadAll();
    EXPECT_FALSE(catalog.error.has_value()) << catalog.error.value_or("");
    std::vector<Expected> out;
    {
        auto run = FreshRun::start({.dataDir = dataDir});
        Engine& engine = *run;
        FreshRun::openGameScenes(engine, catalog.levels);
        for (int i = 0; i < kFrames; ++i) engine.tick(1.0f / 60.0f);
        Camera* camera = Camera::main();
        EXPECT_NE(camera, nullptr);
        if (!camera) return out;
        for (GameObject* v : engine.findObjectsWithTag("Player")) {
            auto* controller = v->getComponent<planeController>();
            auto* renderer = v->getComponentInChildren<MeshRenderer>();  // the model it wears
            if (!controller || !renderer) continue;
            // The bonnet, 1.5 m ahead of the middle, off the roof and its mark: from above, the car
            // covers the ground it stands on.
            glm::vec3 p =
                camera->worldToScreenPoint(renderer->bounds().center + v->transform().forward() * 1.5f);
            out.push_back({v->name, glm::vec2(p), LevelBuilder::colourOf(controller->planecolor)});
        }
        for (GameObject* s : engine.findObjectsWithTag("endpoints")) {
            auto* holder = s->getComponent<endPointHolder>();
            if (!holder) continue;
            glm::vec3 p = camera->worldToScreenPoint(s->transform().position());
            out.push_back({s->name, glm::vec2(p), LevelBuilder::colourOf(holder->endpointcolor)});
        }
        emptyGround = glm::vec2(camera->worldToScreenPoint({6.0f, 0.0f, 0.0f}));
        if (GameObject* o = engine.find("TutorialHand"); o && o->activeInHierarchy()) {
            const glm::vec3 at = o->transform().position();
            const glm::vec3 travel = DrawLighting{}.sunDirection;
            const glm::vec3 below = at - travel * (at.y / travel.y);
            const glm::vec3 away = glm::normalize(glm::vec3(travel.x, 0.0f, travel.z));
            hand.shade = glm::vec2(camera->worldToScreenPoint(below));
            hand.bare = glm::vec2(camera->worldToScreenPoint(below + away * 1.5f));
        }
    }
    return out;
}

// Same hue, whatever the light: the shares of red, green and blue in the pixel and in the colour agree.
bool looksLike(const std::array<int, 4>& px, const glm::vec4& colour) {
    float sum = float(px[0] + px[1] + px[2]);
    if (sum < 90.0f) return false;  // too dark to tell
    float ref = colour.r + colour.g + colour.b;
    float distance = 0.0f;
    for (int k = 0; k < 3; ++k) distance += std::abs(float(px[std::size_t(k)]) / sum - colour[k] / ref);
    return distance < 0.15f;
}

// Game pixels have their origin at the bottom-left of a 1080 x 1920 screen; the picture's rows run
// from the top at its own size.
glm::ivec2 inPicture(const PngImage& img, glm::vec2 gamePixel) {
    float sx = float(img.width) / float(Screen::kDefaultWidth),
          sy = float(img.height) / float(Screen::kDefaultHeight);
    return {int(gamePixel.x * sx), int(float(img.height) - gamePixel.y * sy)};
}

std::array<int, 4> pixelAt(const PngImage& img, glm::vec2 gamePixel) {
    const glm::ivec2 p = inPicture(img, gamePixel);
    return img.at(p.x, p.y);
}

// How many pixels in a small box around the point look like the colour.
int matchesAround(const PngImage& img, glm::vec2 gamePixel, const glm::vec4& colour) {
    const glm::ivec2 c = inPicture(img, gamePixel);
    const int cx = c.x, cy = c.y;
    const int r = std::max(3, img.width / 90);
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            if (looksLike(img.at(x, y), colour)) ++n;
        }
    }
    return n;
}

}  // namespace

TEST(ScreenshotTest, LevelOneShowsEachVehicleAndSpotInItsColourWhereTheCameraPutsIt) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to draw on";
    TempDir dir;
    const std::string picture = dir.str() + "/out.png";
    RunResult run = runWaymark("--data-dir " + shellQuote(dir.str() + "/save") + " --screenshot " +
                                   shellQuote(picture) + " --frames " + std::to_string(kFrames),
                               kUnderVirtualDisplay);
    ASSERT_EQ(run.status, 0) << run.output;
    auto img = readPng(picture);
    ASSERT_TRUE(img.has_value()) << "no readable picture at " << picture << "\n" << run.output;
    EXPECT_EQ(img->width * 16, img->height * 9) << "the portrait shape of the game";

    // Not blank: the board, the sky and the things on them make many colours.
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < img->height; y += 4) {
        for (int x = 0; x < img->width; x += 4) {
            auto p = img->at(x, y);
            seen.push_back(std::uint32_t(p[0] >> 3) << 10 | std::uint32_t(p[1] >> 3) << 5 |
                           std::uint32_t(p[2] >> 3));
        }
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GT(seen.size(), 60u) << "the picture is nearly one colour";

    glm::vec2 emptyGround(0.0f);
    ShadowPoints hand;
    std::vector<Expected> expected = whereLevelOneShows(dir.str() + "/inprocess", emptyGround, hand);
    ASSERT_GE(expected.size(), 2u) << "level 1 has a vehicle and a spot";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_GE(matchesAround(*img, e.pixel, e.colour), 5)
            << "no pixel of its colour near (" << e.pixel.x << ", " << e.pixel.y << ")";
        // And the check can fail: bare ground is not the vehicle's colour.
        EXPECT_EQ(matchesAround(*img, emptyGround, e.colour), 0);
    }

    // The sun's shadow: the board under the tutorial hand is the board's green, darker.
    ASSERT_GE(hand.shade.x, 0.0f) << "level 1 shows the tutorial hand";
    const std::array<int, 4> bare = pixelAt(*img, hand.bare), shade = pixelAt(*img, hand.shade);
    EXPECT_LT(shade[0] + shade[1] + shade[2], (bare[0] + bare[1] + bare[2]) * 4 / 5)
        << "the shadow (" << shade[0] << ", " << shade[1] << ", " << shade[2] << ") against bare ground ("
        << bare[0] << ", " << bare[1] << ", " << bare[2] << ")";
    EXPECT_GT(shade[1], shade[0]);
    EXPECT_GT(shade[1], shade[2]);
}

TEST(ScreenshotTest, WithoutADisplayAPictureIsRefusedNotFakedHeadless) {
    TempDir dir;
    const std::string picture = dir.str() + "/out.png";
    RunResult run =
        runWaymark("--data-dir " + shellQuote(dir.str() + "/save") + " --screenshot " + shellQuote(picture),
                   "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("--screenshot needs a window"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(picture));
}
