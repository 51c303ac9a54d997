/*
 * Checks how a sprite name becomes an icon and a cell of the atlas, reading the atlas's pixels
 * straight from memory. The name table tests iconFor by itself; the other tests go through find,
 * which paints or copies a picture on first use and returns its texture coordinates. Samples are
 * taken by turning those coordinates back into a pixel index. Order matters once space runs out: a
 * full grid answers with an earlier cell, and a new picture pushes out the oldest one.
 */
#include "platform/render/gl/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/image/PngWriter.h"
#include "platform/image/SpriteTextures.h"

namespace {

struct NameCase {
    const char* name;
    SpriteAtlas::Icon icon;
};

// Names as scene builders write them: words run together, in any case, with separators or none.
const NameCase kNames[] = {
    {"retry", SpriteAtlas::Icon::Retry},
    {"RetryButton", SpriteAtlas::Icon::Retry},
    {"key_white", SpriteAtlas::Icon::Key},
    {"goldkey", SpriteAtlas::Icon::Key},
    {"coin_icon", SpriteAtlas::Icon::Coin},
    {"soundOn", SpriteAtlas::Icon::Sound},
    {"soundOff", SpriteAtlas::Icon::SoundOff},
    {"music_mute", SpriteAtlas::Icon::SoundOff},
    {"vibration", SpriteAtlas::Icon::Vibration},
    {"btn_ok", SpriteAtlas::Icon::Check},
    {"book", SpriteAtlas::Icon::Panel},  // "ok" only as a word of its own
    {"promo", SpriteAtlas::Icon::Apps},
    {"watchVideo", SpriteAtlas::Icon::Video},
    {"NextLevel", SpriteAtlas::Icon::Next},
    {"close", SpriteAtlas::Icon::Close},
    {"SettingsButton", SpriteAtlas::Icon::Settings},
    {"progress_bar", SpriteAtlas::Icon::Pill},
    {"", SpriteAtlas::Icon::Panel},
    {"backdrop", SpriteAtlas::Icon::Panel},  // not a back button
    {"background", SpriteAtlas::Icon::Panel},
    {"car_blue", SpriteAtlas::Icon::Car},
    {"sportscar_red", SpriteAtlas::Icon::SportsCar},
    {"van_yellow", SpriteAtlas::Icon::Van},
    {"caravan", SpriteAtlas::Icon::Panel},  // "van" only as a word of its own
    {"offroader_orange", SpriteAtlas::Icon::OffRoader},
    {"bubblecar_grey", SpriteAtlas::Icon::BubbleCar},
    {"monstertruck_black", SpriteAtlas::Icon::MonsterTruck},
};

// Texture coordinates times the atlas size give a column and a row, cut down to whole numbers.
// Pixels are four bytes each, row after row, with alpha as the fourth, hence the + 3. A coordinate
// of exactly 1 would land one past the last column or row, so pass points inside a cell.
int alphaAt(const SpriteAtlas& atlas, glm::vec2 uv) {
    int x = int(uv.x * float(atlas.width())), y = int(uv.y * float(atlas.height()));
    return atlas.pixels()[(std::size_t(y) * std::size_t(atlas.width()) + std::size_t(x)) * 4 + 3];
}

}  // namespace

TEST(SpriteAtlasTest, ANamePicksItsIconByTheWordsInIt) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpriteAtlas::iconFor(c.name), c.icon);
    }
}

TEST(SpriteAtlasTest, EachNameIsPaintedOnceIntoACellOfItsOwn) {
    SpriteAtlas atlas;
    // Cleared first, so that the flag read next tells about the find below and not about building
    // the atlas.
    atlas.clearDirty();
    const SpriteAtlas::Sprite coin = atlas.find("coin");
    EXPECT_TRUE(atlas.dirty()) << "a new sprite must reach the texture";
    atlas.clearDirty();
    const SpriteAtlas::Sprite again = atlas.find("coin");
    EXPECT_FALSE(atlas.dirty());
    EXPECT_EQ(again.uvMin, coin.uvMin);
    const SpriteAtlas::Sprite key = atlas.find("key_yellow");
    EXPECT_NE(key.uvMin, coin.uvMin);

    glm::vec2 middle = (coin.uvMin + coin.uvMax) * 0.5f;
    EXPECT_EQ(alphaAt(atlas, middle), 255) << "a coin is solid in the middle";
    // One texel in from the cell's corner on both axes, where a square picture would be opaque and
    // a round one is still clear.
    EXPECT_EQ(alphaAt(atlas, coin.uvMin + glm::vec2(1.0f / float(atlas.width()))), 0) << "and round";
    EXPECT_EQ(coin.border, 0.0f);
    EXPECT_GT(atlas.find("some panel").border, 0.0f) << "panels keep their rounded corners";
}

TEST(SpriteAtlasTest, AFullAtlasStillAnswersEveryName) {
    SpriteAtlas atlas;
    // Whole cells in the square grid. "panel 0" and the loop from 1 ask for exactly this many
    // different names, so the next name finds no free cell and shares that of "panel 0".
    const int cells = (SpriteAtlas::kSize / SpriteAtlas::kCell) * (SpriteAtlas::kSize / SpriteAtlas::kCell);
    const SpriteAtlas::Sprite first = atlas.find("panel 0");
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
            // Steps by four bytes to set red alone; the other channels stay as the texture
            // started.
            for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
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
        // Reds run 40, 80, 120 and so on, one per picture, so a slot holding the wrong picture
        // shows by its colour. The value has to fit a byte: i = 5 would still give 240, i = 6
        // would wrap.
        names.push_back(pictureOf(std::uint8_t(40 + i * 40)));
        sprites.push_back(atlas.find(names.back()));
        EXPECT_EQ(redAt(sprites.back()), 40 + i * 40);
    }
    // The fifth took the first one's slot; the first, asked for again, is copied in anew.
    EXPECT_EQ(sprites[4].uvMin, sprites[0].uvMin);
    EXPECT_EQ(redAt(atlas.find(names[0])), 40);
    EXPECT_GT(atlas.find("texture:999").border, 0.0f) << "an unknown picture is a plain panel";
}
