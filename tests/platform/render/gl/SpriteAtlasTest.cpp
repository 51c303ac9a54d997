/*
 * Asks sprite atlases for cells by name and reads the result back from their pixels, so that what
 * a sprite shows, not only where it lies, is checked. Two images painted here are registered in a
 * store that every atlas shares; an atlas copies an image into a cell when its name is first
 * found. Pictures made at run time go to a few slots that are used again, and the dirty rows tell
 * which part must be uploaded. Because a new atlas starts dirty, tests of those rows clear it
 * first.
 */
#include "platform/render/gl/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/image/PngWriter.h"
#include "platform/image/SpriteTextures.h"

namespace {

// Two images of a test's own: a disc in the middle of its cell, and a bar that keeps half of each side.
void registerTestImages() {
    // Several tests need these images in whatever order they run, so a local static does the
    // registering: its initialiser runs once in the process, on the first call.
    static const bool once = [] {
        SpriteAtlas::add("TestDisc", {[](std::uint8_t* cell, std::size_t rowBytes) {
                                          for (int y = 0; y < SpriteAtlas::kCell; ++y) {
                                              for (int x = 0; x < SpriteAtlas::kCell; ++x) {
                                                  const int dx = x - 64, dy = y - 64;
                                                  // The cell's middle is at 64, 64. At texel 1, 1 both
                                                  // offsets are -63, and 7938 is more than 3600, so
                                                  // the corner is left as it was given; the middle is
                                                  // painted.
                                                  if (dx * dx + dy * dy > 60 * 60) continue;
                                                  std::uint8_t* p = cell + std::size_t(y) * rowBytes + x * 4;
                                                  p[0] = 200, p[3] = 255;
                                              }
                                          }
                                      },
                                      0.0f});
        SpriteAtlas::add("TestBar", {[](std::uint8_t* cell, std::size_t rowBytes) {
                                         // Rows 40 to 87 are opaque across the full width: the bar
                                         // touches the left and right edges of its cell and leaves
                                         // clear bands above and below.
                                         for (int y = 40; y < 88; ++y) {
                                             for (int x = 0; x < SpriteAtlas::kCell; ++x)
                                                 cell[std::size_t(y) * rowBytes + x * 4 + 3] = 255;
                                         }
                                     },
                                     0.5f});
        return true;
    }();
    (void)once;
}

int alphaAt(const SpriteAtlas& atlas, glm::vec2 uv) {
    // Casting cuts the fraction off, giving the texel that holds the point. The uv must be less
    // than 1 on both axes, or the index runs into another row or past the end.
    int x = int(uv.x * float(atlas.width())), y = int(uv.y * float(atlas.height()));
    return atlas.pixels()[(std::size_t(y) * std::size_t(atlas.width()) + std::size_t(x)) * 4 + 3];
}

}  // namespace

TEST(SpriteAtlasTest, PacksExactlyTheImagesItIsGivenAndGuessesNothingFromAName) {
    registerTestImages();
    SpriteAtlas atlas;
    const SpriteAtlas::Sprite disc = atlas.find("TestDisc");
    const SpriteAtlas::Sprite bar = atlas.find("TestBar");
    // One texel, used to step inwards from a cell's edge. The width serves both axes, which holds
    // for a square atlas.
    const glm::vec2 texel(1.0f / float(atlas.width()));
    EXPECT_EQ(alphaAt(atlas, (disc.uvMin + disc.uvMax) * 0.5f), 255);
    EXPECT_EQ(alphaAt(atlas, disc.uvMin + texel), 0) << "the disc is round, as painted";
    EXPECT_EQ(disc.border, 0.0f);
    EXPECT_EQ(alphaAt(atlas, bar.uvMin + texel), 0);
    // The same step from the left edge, but at half height: about row 65 of the cell, inside the
    // bar's 40 to 87, so it is opaque where the corner was clear.
    EXPECT_EQ(alphaAt(atlas, glm::vec2(bar.uvMin.x, (bar.uvMin.y + bar.uvMax.y) * 0.5f) + texel), 255);
    EXPECT_EQ(bar.border, 0.5f);
    // Names that once made icons of their words are nothing to the atlas: each shows the default (with
    // none set, a plain cell, opaque to its corners), not a button.
    for (const char* name : {"retry", "coin", "key_yellow", "close"}) {
        SCOPED_TRACE(name);
        const SpriteAtlas::Sprite s = atlas.find(name);
        EXPECT_EQ(alphaAt(atlas, s.uvMin + texel), 255);
        EXPECT_EQ(s.border, 0.0f);
    }
}

TEST(SpriteAtlasTest, EachNameIsPaintedOnceIntoACellOfItsOwn) {
    SpriteAtlas atlas;
    // Without this the atlas would be dirty from its creation, and the check after the first find
    // would prove nothing.
    atlas.clearDirty();
    registerTestImages();
    const SpriteAtlas::Sprite coin = atlas.find("TestDisc");
    EXPECT_TRUE(atlas.dirty()) << "a new sprite must reach the texture";
    atlas.clearDirty();
    const SpriteAtlas::Sprite again = atlas.find("TestDisc");
    EXPECT_FALSE(atlas.dirty());
    EXPECT_EQ(again.uvMin, coin.uvMin);
    const SpriteAtlas::Sprite key = atlas.find("TestBar");
    EXPECT_NE(key.uvMin, coin.uvMin);

    glm::vec2 middle = (coin.uvMin + coin.uvMax) * 0.5f;
    EXPECT_EQ(alphaAt(atlas, middle), 255) << "a disc is solid in the middle";
    EXPECT_GT(key.border, 0.0f) << "a bar keeps its ends";
}

TEST(SpriteAtlasTest, AFullAtlasStillAnswersEveryName) {
    SpriteAtlas atlas;
    const int cells = (SpriteAtlas::kSize / SpriteAtlas::kCell) * (SpriteAtlas::kSize / SpriteAtlas::kCell);
    const SpriteAtlas::Sprite first = atlas.find("panel 0");
    // Counting starts at 1 because "panel 0" already has its cell. By the end as many names have
    // been asked for as the grid has cells, so the next must share the first one's.
    for (int i = 1; i < cells; ++i) atlas.find("panel " + std::to_string(i));
    const SpriteAtlas::Sprite extra = atlas.find("one too many");
    EXPECT_EQ(extra.uvMin, first.uvMin);
}

TEST(SpriteAtlasTest, PicturesTakeTheirOwnSlotsAndTheOldestMakesWay) {
    Engine engine;
    SpriteAtlas atlas;
    auto pictureOf = [](std::uint8_t red) {
        auto t = std::make_shared<Texture2D>(2, 2);
        std::vector<std::uint8_t> png;
        {
            Texture2D plain(8, 4);
            auto pixels = plain.pixels();
            for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
            // The picture goes through a real PNG, and its 8 by 4 pixels differ in size from the 2
            // by 2 texture that loads them.
            png = *PngWriter::encode(8, 4, 4, pixels);
        }
        EXPECT_TRUE(t->loadImage(png));
        return SpriteTextures::create(t);
    };
    auto redAt = [&](const SpriteAtlas::Sprite& s) {
        glm::vec2 uv = (s.uvMin + s.uvMax) * 0.5f;
        int x = int(uv.x * float(atlas.width())), y = int(uv.y * float(atlas.height()));
        return int(atlas.pixels()[(std::size_t(y) * std::size_t(atlas.width()) + std::size_t(x)) * 4]);
    };
    std::vector<std::string> names;
    std::vector<SpriteAtlas::Sprite> sprites;
    for (int i = 0; i < SpriteAtlas::kPictureSlots + 1; ++i) {
        // Reds step by 40, giving 40, 80, 120, 160 and 200: far enough apart to tell whose picture
        // a slot holds, and still within a byte.
        names.push_back(pictureOf(std::uint8_t(40 + i * 40)));
        sprites.push_back(atlas.find(names.back()));
        EXPECT_EQ(redAt(sprites.back()), 40 + i * 40);
    }
    // The fifth took the first one's slot; the first, asked for again, is copied in anew.
    EXPECT_EQ(sprites[4].uvMin, sprites[0].uvMin);
    EXPECT_EQ(redAt(atlas.find(names[0])), 40);
    const SpriteAtlas::Sprite unknown = atlas.find("texture:999");
    EXPECT_NE(unknown.uvMin, sprites[4].uvMin) << "an unknown picture is not a picture slot";
}

TEST(SpriteAtlasTest, ANewSpriteMarksOnlyTheRowsOfItsCellForUpload) {
    registerTestImages();
    SpriteAtlas atlas;
    EXPECT_EQ(atlas.dirtyTop(), 0);
    EXPECT_EQ(atlas.dirtyBottom(), atlas.height()) << "a new atlas uploads whole";
    atlas.clearDirty();
    // The ninth sprite starts the second row of cells; the first eight fill the first.
    for (int i = 0; i < 8; ++i) atlas.find("row one " + std::to_string(i));
    EXPECT_EQ(atlas.dirtyTop(), 0);
    // The bottom is one past the last dirty row, so a single row of cells ends at exactly kCell.
    EXPECT_EQ(atlas.dirtyBottom(), SpriteAtlas::kCell);
    atlas.clearDirty();
    const SpriteAtlas::Sprite s = atlas.find("TestDisc");
    EXPECT_EQ(atlas.dirtyTop(), SpriteAtlas::kCell);
    EXPECT_EQ(atlas.dirtyBottom(), 2 * SpriteAtlas::kCell);
    EXPECT_GE(s.uvMin.y * float(atlas.height()), float(atlas.dirtyTop()));
    EXPECT_LE(s.uvMax.y * float(atlas.height()), float(atlas.dirtyBottom()));
}

TEST(SpriteAtlasTest, ImagesPaintedAheadAreCopiedIntoTheSameCellsAsImagesPaintedOnFirstUse) {
    registerTestImages();
    const char* names[] = {"TestBar", "not registered", "TestDisc"};
    SpriteAtlas before;
    // This atlas has to be filled before anything is painted ahead, or it would copy from the
    // store as well and the comparison would show nothing.
    for (const char* name : names) before.find(name);
    int painted = 0;
    while (SpriteAtlas::paintAhead()) ++painted;
    EXPECT_FALSE(SpriteAtlas::paintAhead()) << "every image, and the default, is in the store";
    SpriteAtlas after;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const SpriteAtlas::Sprite a = before.find(name), b = after.find(name);
        EXPECT_EQ(a.uvMin, b.uvMin);
        EXPECT_EQ(a.border, b.border);
    }
    // Comparing whole buffers also covers the default cell that the unregistered name shows, and
    // the space no sprite took.
    EXPECT_EQ(before.pixels(), after.pixels());
    (void)painted;
}
