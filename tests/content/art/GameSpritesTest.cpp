/*
 * Checks that the sprite names used by the screens each paint a distinct picture, by cutting the
 * cells out of an atlas and comparing their bytes. The painters are registered before the atlas is
 * asked for a sprite. Unknown names fall back on the plain panel, which serves as the reference
 * picture for the rest.
 */
#include "content/art/GameSprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/render/gl/SpriteAtlas.h"

namespace {

// The pixels of a sprite's cell.
std::vector<std::uint8_t> cellOf(SpriteAtlas& atlas, const std::string& name) {
    const SpriteAtlas::Sprite s = atlas.find(name);
    // The sprite's place is kept as a fraction of the atlas, so it is multiplied by the atlas size
    // to get the pixel at the cell's corner.
    const int x0 = int(s.uvMin.x * float(atlas.width())), y0 = int(s.uvMin.y * float(atlas.height()));
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y0 + SpriteAtlas::kCell; ++y) {
        // Rows of the cell are not adjacent in memory: each starts a full atlas width after the
        // last, at four bytes a pixel.
        const auto* row = atlas.pixels().data() + (std::size_t(y) * std::size_t(atlas.width()) + x0) * 4;
        out.insert(out.end(), row, row + SpriteAtlas::kCell * 4);
    }
    return out;
}

}  // namespace

TEST(GameSpritesTest, EachNameTheScreensShowPaintsAPictureOfItsOwn) {
    GameSprites::registerAll();
    SpriteAtlas atlas;
    const auto panel = cellOf(atlas, "panel");
    EXPECT_EQ(cellOf(atlas, "a name no screen shows"), panel) << "anything else is the plain panel";
    EXPECT_EQ(atlas.find("panel").border, 0.25f);
    EXPECT_EQ(atlas.find("pill").border, 0.5f);
    // The set starts with the panel, so a name with no painter of its own fails as a duplicate
    // too.
    std::set<std::vector<std::uint8_t>> seen{panel};
    for (const char* name : {"retry",
                             "key_white",
                             "key_yellow",
                             "coin",
                             "star",
                             "play",
                             "next",
                             "home",
                             "settings",
                             "close",
                             "sound",
                             "sound_off_grey",
                             "glyphs",
                             "glyphs_off",
                             "vibration",
                             "vibration_off_grey",
                             "video",
                             "lock",
                             "promo",
                             "gift",
                             "car_blue",
                             "sportscar_red",
                             "pickup_green",
                             "van_yellow",
                             "offroader_orange",
                             "estate_purple",
                             "racer_pink",
                             "bubblecar_grey",
                             "monstertruck_black",
                             "pill",
                             "knob"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(cellOf(atlas, name)).second) << "painted like another sprite";
        // Among these names the pill alone has a border; the others must report 0.
        EXPECT_EQ(atlas.find(name).border, std::string(name) == "pill" ? 0.5f : 0.0f);
    }
}
