#include "platform/render/gl/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(atlas.load(GlyphAtlas::defaultFontPath()));
        atlas.clearDirty();
    }

    // Whether anything is drawn in the glyph's cell.
    bool inked(const GlyphAtlas::Glyph& g) const {
        // Texture coordinates run from 0 to 1, so scaling by the atlas size gives pixels; the far
        // edges are exclusive.
        const int x0 = int(g.uvMin.x * float(atlas.width())), y0 = int(g.uvMin.y * float(atlas.height()));
        const int x1 = int(g.uvMax.x * float(atlas.width())), y1 = int(g.uvMax.y * float(atlas.height()));
        for (int y = y0; y < y1; ++y) {
            const auto row = atlas.pixels().begin() + std::ptrdiff_t(y) * atlas.width();
            // Only pixels more than half covered count, so faint smoothing at an edge is not taken
            // for a letter.
            if (std::any_of(row + x0, row + x1, [](std::uint8_t p) { return p > 128; })) return true;
        }
        return false;
    }

    GlyphAtlas atlas;
};

// Equal coordinates mean the same cell of the bitmap, which is how a fallback or a repeated
// request is recognised.
bool same(const GlyphAtlas::Glyph& a, const GlyphAtlas::Glyph& b) {
    return a.uvMin == b.uvMin && a.uvMax == b.uvMax && a.advance == b.advance;
}

}  // namespace

TEST_F(GlyphAtlasTest, ALetterIsMadeTheFirstTimeItIsAskedForAndTheRowsItTookAreToUpload) {
    EXPECT_FALSE(atlas.dirty());
    const GlyphAtlas::Glyph a = atlas.glyph(U'A');
    ASSERT_TRUE(atlas.dirty());
    EXPECT_GT(a.advance, 0.0f);
    EXPECT_TRUE(inked(a));
    // The dirty rows must enclose the whole cell, or part of the letter would miss the upload.
    EXPECT_LE(atlas.dirtyTop(), int(a.uvMin.y * float(atlas.height())));
    EXPECT_GE(atlas.dirtyBottom(), int(a.uvMax.y * float(atlas.height())));

    // Asked again, it is the one already made.
    atlas.clearDirty();
    EXPECT_TRUE(same(atlas.glyph(U'A'), a));
    EXPECT_FALSE(atlas.dirty());

    // Another letter takes a cell of its own.
    const GlyphAtlas::Glyph b = atlas.glyph(U'B');
    EXPECT_TRUE(atlas.dirty());
    EXPECT_FALSE(same(a, b));
    EXPECT_TRUE(inked(a));
    EXPECT_TRUE(inked(b));
}

TEST_F(GlyphAtlasTest, LettersOutsideTheAtlasDrawAsAQuestionMark) {
    const GlyphAtlas::Glyph question = atlas.glyph(U'?');
    EXPECT_TRUE(inked(question));
    // Control characters, Chinese (not in the face), a lone surrogate, past Unicode.
    for (char32_t cp :
         {char32_t(U'\n'), char32_t(0x7F), char32_t(0x4E2D), char32_t(0xD800), char32_t(0x110000)}) {
        EXPECT_TRUE(same(atlas.glyph(cp), question)) << "U+" << std::hex << std::uint32_t(cp);
    }
    // Latin-1, the typographic signs and the letters of the game's other languages are the font's own:
    // accented capitals, French and German quotes and ligatures, Cyrillic.
    for (char32_t cp : {char32_t(0xE9), char32_t(0xC9), char32_t(0xDC), char32_t(0xD1), char32_t(0xC7),
                        char32_t(0xC3), char32_t(0x153), char32_t(0x2014), char32_t(0x201E), char32_t(0x410),
                        char32_t(0x416), char32_t(0x44F), char32_t(0x401)}) {
        const GlyphAtlas::Glyph g = atlas.glyph(cp);
        EXPECT_FALSE(same(g, question)) << "U+" << std::hex << std::uint32_t(cp);
        EXPECT_TRUE(inked(g)) << "U+" << std::hex << std::uint32_t(cp);
    }
    // Two Cyrillic letters are two cells, each made once.
    EXPECT_FALSE(same(atlas.glyph(0x416), atlas.glyph(0x44F)));
    atlas.clearDirty();
    atlas.glyph(0x416);
    EXPECT_FALSE(atlas.dirty());
    // A space moves the pen and draws nothing.
    EXPECT_GT(atlas.glyph(U' ').advance, 0.0f);
    EXPECT_EQ(atlas.glyph(U' ').size, glm::vec2(0.0f));
}

// Every letter of every language file, all in one atlas, as a run that goes through every language in
// the settings would ask for them: each is the font's own, none stands as '?' for want of room.
TEST_F(GlyphAtlasTest, EveryLetterOfEveryLanguageFitsInOneAtlas) {
    const GlyphAtlas::Glyph question = atlas.glyph(U'?');
    std::set<char32_t> letters;
    for (const auto& file : std::filesystem::directory_iterator(std::string(WAYMARK_DATA_ROOT) + "/lang")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            char32_t cp = extra ? lead & (0x3F >> extra) : lead;
            for (int k = 1; k <= extra && i + std::size_t(k) < text.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
            i += std::size_t(extra) + 1;
            if (cp >= 32 && cp != U'?') letters.insert(cp);
        }
    }
    // The pseudo-language's accented letters, made from English at load.
    for (char32_t cp : U"ÅÇÉÎÑÖÜÝåçéîñöüýËÂ") {
        if (cp) letters.insert(cp);
    }
    ASSERT_GT(letters.size(), 150u) << "the language files were read";
    for (char32_t cp : letters) {
        EXPECT_FALSE(same(atlas.glyph(cp), question)) << "U+" << std::hex << std::uint32_t(cp);
    }
}

TEST_F(GlyphAtlasTest, LettersDrawnAheadTakeThePlacesAndDistancesTheyTakeWhenMadeOnFirstUse) {
    GlyphAtlas& plain = atlas;
    GlyphAtlas ahead;
    ASSERT_TRUE(ahead.load(GlyphAtlas::defaultFontPath()));
    ahead.clearDirty();
    // Drawn ahead in another order than they are first used.
    for (char32_t c : {U'Z', U' ', U'A', U'\u00e9', U'7'}) ahead.drawAhead(c);
    ahead.drawAhead(U'\u2603');  // not one the atlas holds: nothing happens
    for (char32_t c : {U'7', U'A', U'\u00e9', U' ', U'Z', U'q'}) {
        SCOPED_TRACE(static_cast<int>(c));
        const GlyphAtlas::Glyph &a = plain.glyph(c), &b = ahead.glyph(c);
        EXPECT_EQ(a.uvMin, b.uvMin);
        EXPECT_EQ(a.uvMax, b.uvMax);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.advance, b.advance);
    }
    EXPECT_EQ(plain.pixels(), ahead.pixels());
    EXPECT_EQ(plain.dirtyTop(), ahead.dirtyTop());
    EXPECT_EQ(plain.dirtyBottom(), ahead.dirtyBottom());
}
