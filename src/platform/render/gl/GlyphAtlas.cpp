#include "platform/render/gl/GlyphAtlas.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace {
constexpr int kAtlasWidth = 1024;
constexpr char32_t kTypographic[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                     0x201D, 0x2022, 0x2026, 0x20AC, 0x2122};

// Rows of cells, left to right, a new row when one is full.
struct ShelfPacker {
    int x = 1, y = 1, rowHeight = 0;
    glm::ivec2 place(int w, int h) {
        if (x + w + 1 > kAtlasWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        glm::ivec2 at(x, y);
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
        return at;
    }
};
}  // namespace

std::string GlyphAtlas::defaultFontPath() {
    // The bold cut of DejaVu Sans reads best over the board with an outline; the regular one will do.
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates) {
        if (FileSystem::exists(path)) return path;
    }
    return candidates[1];
}

bool GlyphAtlas::load(const std::string& fontPath) {
    std::string reason;
    auto bytes = FileSystem::readBytes(fontPath, &reason);
    if (!bytes) {
        Log::error(fontPath + ": cannot read the UI font: " + reason);
        return false;
    }
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, bytes->data(), stbtt_GetFontOffsetForIndex(bytes->data(), 0))) {
        Log::error(fontPath + ": not a TrueType font");
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, kBasePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    ascent_ = float(ascent) * scale;
    descent_ = float(descent) * scale;
    lineGap_ = float(gap) * scale;

    struct Baked {
        char32_t codepoint;
        unsigned char* sdf;
        int w, h, xoff, yoff;
        float advance;
    };
    std::vector<Baked> baked;
    auto bake = [&](char32_t cp) {
        if (cp != U' ' && stbtt_FindGlyphIndex(&font, int(cp)) == 0) return;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, int(cp), &advance, &bearing);
        Baked b{cp, nullptr, 0, 0, 0, 0, float(advance) * scale};
        b.sdf = stbtt_GetCodepointSDF(&font, scale, int(cp), kPadding, 128, 255.0f * kDistancePerPixel, &b.w,
                                      &b.h, &b.xoff, &b.yoff);
        baked.push_back(b);
    };
    for (char32_t cp = 32; cp < 127; ++cp) bake(cp);
    for (char32_t cp = 160; cp < 256; ++cp) bake(cp);
    for (char32_t cp : kTypographic) bake(cp);

    ShelfPacker packer;
    std::vector<glm::ivec2> places;
    places.reserve(baked.size());
    for (const Baked& b : baked) places.push_back(b.sdf ? packer.place(b.w, b.h) : glm::ivec2(0));
    width_ = kAtlasWidth;
    height_ = 64;
    while (height_ < packer.y + packer.rowHeight + 1) height_ *= 2;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);

    for (auto& g : latin_) g = Glyph{};
    extra_.clear();
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        Glyph g;
        g.advance = b.advance;
        if (b.sdf) {
            glm::ivec2 at = places[i];
            for (int row = 0; row < b.h; ++row) {
                std::copy_n(b.sdf + std::size_t(row) * std::size_t(b.w), b.w,
                            pixels_.begin() + std::ptrdiff_t(at.y + row) * width_ + at.x);
            }
            g.uvMin = glm::vec2(at) / glm::vec2(width_, height_);
            g.uvMax = glm::vec2(at + glm::ivec2(b.w, b.h)) / glm::vec2(width_, height_);
            g.offset = glm::vec2(float(b.xoff), float(-b.yoff));
            g.size = glm::vec2(float(b.w), float(b.h));
            stbtt_FreeSDF(b.sdf, nullptr);
        }
        if (b.codepoint < 256) {
            latin_[b.codepoint] = g;
        } else {
            extra_.emplace_back(b.codepoint, g);
        }
    }
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codepoint) const {
    if (codepoint < 256) {
        const Glyph& g = latin_[codepoint];
        if (g.advance > 0.0f || codepoint == U'?') return g;
    } else {
        for (const auto& [cp, g] : extra_) {
            if (cp == codepoint) return g;
        }
    }
    return latin_[static_cast<unsigned char>('?')];
}
