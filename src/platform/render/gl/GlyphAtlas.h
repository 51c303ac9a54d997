#pragma once
// GlyphAtlas: the UI font as one single-channel picture of signed distances to the glyph outlines,
// with the metrics to lay text out. Distances stay crisp when scaled, and an outline is only a second
// threshold, so one atlas serves every size and outline. Made on the CPU, a glyph the first time a text
// asks for it (making all of them would hold the first frame up by a tenth of a second); the renderer
// uploads the rows that changed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class GlyphAtlas {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f};  // top-left of the glyph's cell in the atlas, 0..1
        glm::vec2 uvMax{0.0f};
        // From the pen on the baseline to the cell's top-left corner, and the cell's size, in atlas
        // pixels at the base size; y grows up.
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        float advance = 0.0f;
    };

    // Glyphs are made this many pixels tall (ascent to descent) with this much distance around them.
    static constexpr float kBasePixels = 48.0f;
    static constexpr int kPadding = 8;
    // The stored value is 0.5 on the outline and grows by this much per base pixel inwards.
    static constexpr float kDistancePerPixel = 16.0f / 255.0f;

    // The first font file of the game's face that exists on this machine.
    static std::string defaultFontPath();

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Reads the font for the atlas. Any letter the font has is made when first asked for: the game's
    // languages need Latin-1, Latin Extended-A, Cyrillic and the typographic signs, and only the
    // letters a text shows take room. False with a logged error naming the file when it cannot.
    bool load(const std::string& fontPath);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The rows glyphs were made in since clearDirty(), top (inclusive) to bottom (exclusive).
    bool dirty() const { return dirtyTop_ < dirtyBottom_; }
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void clearDirty() const;

    // Made on first use; a letter the atlas lacks draws as '?'.
    const Glyph& glyph(char32_t codepoint) const;
    // Works out a letter's distances ahead of its first use, which then only copies them into place:
    // the letters keep the places they take in the order they are first drawn.
    void drawAhead(char32_t codepoint) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

private:
    struct Font;
    enum class State : std::uint8_t { NotMade, Made, Missing };
    // Bakes the glyph into its slot; false when the font lacks it or the atlas is full.
    bool make(char32_t codepoint, Glyph& slot) const;
    // A letter's distances worked out ahead (Latin-1 only), as the font gives them.
    struct Drawn {
        bool done = false;
        bool inFont = false;
        std::vector<std::uint8_t> sdf;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    Drawn draw(char32_t codepoint) const;
    mutable std::array<Drawn, 256> drawnAhead_{};

    std::unique_ptr<Font> font_;
    int width_ = 0;
    int height_ = 0;
    // The cache of made glyphs: changes under const, as a text asks for letters.
    mutable std::vector<std::uint8_t> pixels_;
    // Latin-1 by index, every other letter by code point (looked up far less often).
    mutable Glyph latin_[256];
    mutable State latinState_[256] = {};
    struct Other {
        Glyph glyph;
        State state = State::NotMade;
    };
    mutable std::unordered_map<char32_t, Other> others_;
    mutable int packX_ = 1, packY_ = 1, rowHeight_ = 0;
    mutable int dirtyTop_ = 0, dirtyBottom_ = 0;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};
