// Read without colour: every level with four vehicles is drawn in a window under a virtual display,
// and in the picture each vehicle's roof shows the shape of its spot, four different shapes, also once
// the picture is passed through the three kinds of colour blindness. The shapes are read off the
// picture alone; the scene built in process only says where to look.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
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
#include "platform/image/PngWriter.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr int kFrames = 3;

std::vector<int> fourVehicleLevels() {
    std::vector<int> out;
    auto catalog = LevelCatalog::loadAll();
    for (std::size_t i = 0; i < catalog.levels.size(); ++i) {
        if (catalog.levels[i].vehicles.size() == 4) out.push_back(int(i) + 1);
    }
    return out;
}

// A round area of a mark, lying in the xz plane of its object at height `top`: where to read its shape.
struct Mark {
    std::string what;
    planecolors colour;
    glm::mat4 toWorld;
    float top;
    float shapeRadius;  // the shape lies within this
    float paperRadius;  // and the ground it is drawn on at this distance
};

// A colour-vision simulation as a matrix on linear RGB (full severity).
using Vision = std::array<float, 9>;
struct NamedVision {
    const char* name;
    Vision m;
};
const NamedVision kVisions[] = {
    {"normal", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"protanopia",
     {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f}},
    {"deuteranopia",
     {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"tritanopia",
     {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f}},
};

float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float toSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The picture as someone with that vision sees it, as sRGB in 0..1.
class SeenPicture {
public:
    SeenPicture(const PngImage& img, const Vision& m) : img_(img), m_(m) {}

    // At a point in the game's screen pixels (1080 x 1920, origin bottom-left).
    glm::vec3 at(glm::vec2 gamePixel) const {
        float sx = float(img_.width) / float(Screen::kDefaultWidth);
        float sy = float(img_.height) / float(Screen::kDefaultHeight);
        int x = std::clamp(int(gamePixel.x * sx), 0, img_.width - 1);
        int y = std::clamp(int(float(img_.height) - gamePixel.y * sy), 0, img_.height - 1);
        auto p = img_.at(x, y);
        glm::vec3 lin(toLinear(p[0] / 255.0f), toLinear(p[1] / 255.0f), toLinear(p[2] / 255.0f));
        glm::vec3 out;
        for (int r = 0; r < 3; ++r)
            out[r] = m_[r * 3] * lin.r + m_[r * 3 + 1] * lin.g + m_[r * 3 + 2] * lin.b;
        return {toSrgb(out.r), toSrgb(out.g), toSrgb(out.b)};
    }

private:
    const PngImage& img_;
    Vision m_;
};

// Reads the shape of a mark off the picture: the mark's area is sampled on a grid in its own plane;
// a sample is ink when it looks more like the middle (every shape covers it) than like the paper
// around the shape. The shapes then differ in how much of their bounding box they fill (square 1,
// circle 0.79, triangle and diamond 0.5) and in where their weight lies (a triangle's a sixth off).
std::optional<SpotShape> readShape(const SeenPicture& seen, const Camera& camera, const Mark& mark) {
    auto sample = [&](float x, float z) {
        glm::vec3 world(mark.toWorld * glm::vec4(x, mark.top, z, 1.0f));
        return seen.at(glm::vec2(camera.worldToScreenPoint(world)));
    };
    glm::vec3 ink = sample(0.0f, 0.0f);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 24; ++i) {
        float a = float(i) * 6.2831853f / 24.0f;
        ring.push_back(sample(mark.paperRadius * std::cos(a), mark.paperRadius * std::sin(a)));
    }
    glm::vec3 paper(0.0f);
    for (int k = 0; k < 3; ++k) {
        std::vector<float> c;
        for (auto& r : ring) c.push_back(r[k]);
        std::nth_element(c.begin(), c.begin() + long(c.size() / 2), c.end());
        paper[k] = c[c.size() / 2];
    }
    if (glm::distance(ink, paper) < 0.15f) return std::nullopt;  // nothing drawn there

    constexpr int kGrid = 48;
    const float cell = 2.0f * mark.shapeRadius / kGrid;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, sumZ = 0.0f;
    int count = 0;
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            float x = -mark.shapeRadius + (float(i) + 0.5f) * cell;
            float z = -mark.shapeRadius + (float(j) + 0.5f) * cell;
            if (x * x + z * z > mark.shapeRadius * mark.shapeRadius) continue;
            glm::vec3 c = sample(x, z);
            if (glm::distance(c, ink) >= glm::distance(c, paper)) continue;
            ++count;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
            sumZ += z;
        }
    }
    if (count < 20) return std::nullopt;
    float w = maxX - minX + cell, h = maxZ - minZ + cell;
    float fill = float(count) * cell * cell / (w * h);
    float offset = std::abs(sumZ / float(count) - (minZ + maxZ) * 0.5f) / h;
    if (fill > 0.88f) return SpotShape::Square;
    if (fill > 0.66f) return SpotShape::Circle;
    return offset > 0.08f ? SpotShape::Triangle : SpotShape::Diamond;
}

// Builds the level as the program does and says where each vehicle's roof mark and each spot's shape is.
struct Scene {
    std::unique_ptr<Engine> engine;
    std::vector<Mark> roofs, spots;
};

Scene whereMarksShow(const std::string& dataDir, int level) {
    Scene scene;
    auto catalog = LevelCatalog::loadAll();
    scene.engine = FreshRun::start({.dataDir = dataDir, .savedLevel = level - 1});
    FreshRun::openGameScenes(*scene.engine, catalog.levels);
    for (int i = 0; i < kFrames; ++i) scene.engine->tick(1.0f / 60.0f);
    for (GameObject* v : scene.engine->findObjectsWithTag("Player")) {
        auto* controller = v->getComponent<planeController>();
        Transform* glyph = v->transform().find("Glyph");
        if (!controller || !glyph) continue;
        float size = glyph->gameObject().getComponent<MeshRenderer>()->bounds().size().x;
        // The plate is `size` wide; its shape reaches 0.36 of that from the middle, the ink top is at 0.06.
        scene.roofs.push_back({v->name, controller->planecolor, glyph->localToWorldMatrix(), 0.06f,
                               0.40f * size, 0.45f * size});
    }
    for (GameObject* s : scene.engine->findObjectsWithTag("endpoints")) {
        auto* holder = s->getComponent<endPointHolder>();
        if (!holder) continue;
        // A 3.4 m spot: its shape reaches 1.14 m from the middle, its frame begins at 1.36 m.
        scene.spots.push_back(
            {s->name, holder->endpointcolor, s->transform().localToWorldMatrix(), 0.06f, 1.2f, 1.26f});
    }
    return scene;
}

std::optional<PngImage> screenshot(const TempDir& dir, int level, const std::string& prefs = "") {
    std::filesystem::create_directories(dir.path / "save");
    if (!prefs.empty()) std::ofstream(dir.path / "save" / "prefs.json") << prefs;
    const std::string picture = dir.str() + "/out.png";
    RunResult run =
        runWaymark("--data-dir " + shellQuote(dir.str() + "/save") + " --level " + std::to_string(level) +
                       " --screenshot " + shellQuote(picture) + " --frames " + std::to_string(kFrames),
                   kUnderVirtualDisplay);
    EXPECT_EQ(run.status, 0) << run.output;
    return readPng(picture);
}

// With WAYMARK_GLYPH_PICTURES set to a folder, the pictures of the first level are kept there as
// seen with normal vision and with deuteranopia, for the docs.
void keepPictures(const PngImage& img, int level) {
    const char* folder = std::getenv("WAYMARK_GLYPH_PICTURES");
    if (!folder || level != fourVehicleLevels().front()) return;
    for (const NamedVision& vision : {kVisions[0], kVisions[2]}) {
        SeenPicture seen(img, vision.m);
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                glm::vec2 game(float(x) * float(Screen::kDefaultWidth) / float(img.width),
                               float(img.height - y) * float(Screen::kDefaultHeight) / float(img.height));
                glm::vec3 c = seen.at(game);
                for (int k = 0; k < 3; ++k) rgb.push_back(std::uint8_t(std::lround(c[k] * 255.0f)));
            }
        }
        std::string path =
            std::string(folder) + "/glyphs-level" + std::to_string(level) + "-" + vision.name + ".png";
        EXPECT_TRUE(PngWriter::write(path, img.width, img.height, 3, rgb)) << path;
    }
}

const char* nameOf(const std::optional<SpotShape>& shape) {
    return shape ? LevelBuilder::nameOf(*shape) : "nothing";
}

class GlyphScreenshotTest : public ::testing::TestWithParam<int> {};

TEST_P(GlyphScreenshotTest, EachVehicleShowsItsSpotsShapeInEveryKindOfColourVision) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to draw on";
    const int level = GetParam();
    TempDir dir;
    auto img = screenshot(dir, level);
    ASSERT_TRUE(img.has_value());
    keepPictures(*img, level);
    Scene scene = whereMarksShow(dir.str() + "/inprocess", level);
    ASSERT_EQ(scene.roofs.size(), 4u);
    const Camera& camera = *Camera::main();

    for (const NamedVision& vision : kVisions) {
        SCOPED_TRACE(vision.name);
        SeenPicture seen(*img, vision.m);
        std::set<SpotShape> different;
        for (const Mark& roof : scene.roofs) {
            SCOPED_TRACE(roof.what);
            auto shape = readShape(seen, camera, roof);
            EXPECT_EQ(nameOf(shape), std::string(LevelBuilder::nameOf(LevelBuilder::shapeOf(roof.colour))));
            if (shape) different.insert(*shape);
            // The same shape as read off the vehicle's spot.
            for (const Mark& spot : scene.spots) {
                if (spot.colour != roof.colour) continue;
                EXPECT_EQ(nameOf(readShape(seen, camera, spot)), std::string(nameOf(shape))) << spot.what;
            }
        }
        EXPECT_EQ(different.size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(FourVehicleLevels, GlyphScreenshotTest, ::testing::ValuesIn(fourVehicleLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// And the reading can fail: with the marks turned off, the roofs show no shape at all.
TEST(GlyphScreenshotOffTest, MarksTurnedOffShowNoShapeOnTheRoofs) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to draw on";
    const int level = fourVehicleLevels().front();
    TempDir dir;
    auto img = screenshot(dir, level, R"({"ShowGlyphs": 0})");
    ASSERT_TRUE(img.has_value());
    Scene scene = whereMarksShow(dir.str() + "/inprocess", level);
    ASSERT_EQ(scene.roofs.size(), 4u);
    SeenPicture seen(*img, kVisions[0].m);
    for (const Mark& roof : scene.roofs) {
        EXPECT_EQ(nameOf(readShape(seen, *Camera::main(), roof)), std::string("nothing")) << roof.what;
    }
}

}  // namespace
