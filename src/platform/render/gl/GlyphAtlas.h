#pragma once
// GlyphAtlas: the UI font as one single-channel picture of signed distances to the glyph outlines,
// with the metrics to lay text out. Distances stay crisp when scaled, and an outline is only a second
// threshold, so one atlas serves every size and outline. Made on the CPU; the renderer uploads it.

#include <cstdint>
#include <string>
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

    // Reads the font and makes the atlas: printable ASCII, Latin-1 and a few typographic signs.
    // False with a logged error naming the file when it cannot.
    bool load(const std::string& fontPath);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // A letter the atlas lacks draws as '?'.
    const Glyph& glyph(char32_t codepoint) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    Glyph latin_[256];
    std::vector<std::pair<char32_t, Glyph>> extra_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};
