/*
 * Turns font outlines into distance-field cells packed into one CPU-side picture, each made when a
 * text first asks for it. load() must succeed first: it resets the picture, the caches and the
 * packing position together. glyph() then looks up a per-letter state and calls make() once, which
 * takes distances from draw(), or those drawAhead() left waiting, and copies them into the next
 * free place. The const calls change these shared caches without a lock, so they belong on one
 * thread.
 */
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
// Room for every glyph the atlas makes at the base size, whichever come first.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 1024;

bool isLatin1(char32_t cp) {
    return cp < 256;
}
// Control characters and what no font draws (surrogates, beyond Unicode) stand as '?'.
bool drawable(char32_t cp) {
    return cp >= 32 && !(cp >= 127 && cp < 160) && !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF;
}
}  // namespace

// The parsed info points into bytes, so the two live and die together and bytes must not change
// after parsing. Moving the owning pointer leaves both where they are.
struct GlyphAtlas::Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

GlyphAtlas::GlyphAtlas() = default;
// Defined here because the header only declares Font, and unique_ptr needs the complete type to
// delete it.
GlyphAtlas::~GlyphAtlas() = default;

std::string GlyphAtlas::defaultFontPath() {
    // The bold cut of DejaVu Sans reads best over the board with an outline; the regular one will do.
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates) {
        if (FileSystem::exists(path)) return path;
    }
    // With neither file present this still returns a path, so load() fails with a file name in its
    // log.
    return candidates[1];
}

bool GlyphAtlas::load(const std::string& fontPath) {
    std::string reason;
    auto bytes = FileSystem::readBytes(fontPath, &reason);
    if (!bytes) {
        Log::error(fontPath + ": cannot read the UI font: " + reason);
        return false;
    }
    auto font = std::make_unique<Font>();
    font->bytes.assign(bytes->begin(), bytes->end());
    if (!stbtt_InitFont(&font->info, font->bytes.data(),
                        stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
        Log::error(fontPath + ": not a TrueType font");
        return false;
    }
    font->scale = stbtt_ScaleForPixelHeight(&font->info, kBasePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * font->scale;
    descent_ = float(descent) * font->scale;
    lineGap_ = float(gap) * font->scale;
    // The members change only after parsing has succeeded, so a failed load keeps the earlier font
    // and glyphs.
    font_ = std::move(font);

    width_ = kAtlasWidth;
    height_ = kAtlasHeight;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);
    for (auto& g : latin_) g = Glyph{};
    for (auto& st : latinState_) st = State::NotMade;
    others_.clear();
    drawnAhead_.fill(Drawn{});
    packX_ = packY_ = 1;
    rowHeight_ = 0;
    dirtyTop_ = dirtyBottom_ = 0;
    // What stands in for every missing letter is there from the start.
    glyph(U'?');
    return true;
}

void GlyphAtlas::clearDirty() const {
    dirtyTop_ = dirtyBottom_ = 0;
}

GlyphAtlas::Drawn GlyphAtlas::draw(char32_t cp) const {
    Drawn d;
    d.done = true;
    const stbtt_fontinfo& font = font_->info;
    // Glyph index 0 is the font's missing-glyph box. The space passes regardless, since its
    // advance is all that is needed.
    d.inFont = cp == U' ' || stbtt_FindGlyphIndex(&font, int(cp)) != 0;
    if (!d.inFont) return d;
    // The outline is stored as 128 and each pixel adds or takes 16, so 8 pixels outside gives 128
    // - 8 * 16 = 0: the distances run out just where the padding ends.
    unsigned char* sdf = stbtt_GetCodepointSDF(&font, font_->scale, int(cp), kPadding, 128,
                                               255.0f * kDistancePerPixel, &d.w, &d.h, &d.xoff, &d.yoff);
    if (sdf) {
        d.sdf.assign(sdf, sdf + std::size_t(d.w) * std::size_t(d.h));
        stbtt_FreeSDF(sdf, nullptr);
    }
    return d;
}

void GlyphAtlas::drawAhead(char32_t cp) const {
    if (!font_ || cp >= drawnAhead_.size() || !drawable(cp)) return;
    Drawn& d = drawnAhead_[cp];
    if (!d.done && latinState_[cp] == State::NotMade) d = draw(cp);
}

bool GlyphAtlas::make(char32_t cp, Glyph& slot) const {
    if (!font_) return false;
    Drawn d;
    if (cp < drawnAhead_.size() && drawnAhead_[cp].done) {
        d = std::move(drawnAhead_[cp]);
        // The distances are used up, but done stays true. This entry is not read again before
        // load() resets it, because glyph() records the outcome of this call.
        drawnAhead_[cp] = Drawn{true, false, {}, 0, 0, 0, 0};
    } else {
        d = draw(cp);
    }
    if (!d.inFont) return false;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, int(cp), &advance, &bearing);
    const int w = d.w, h = d.h, xoff = d.xoff, yoff = d.yoff;
    const std::uint8_t* sdf = d.sdf.empty() ? nullptr : d.sdf.data();
    Glyph g;
    g.advance = float(advance) * font_->scale;
    if (sdf) {
        // Shelves: left to right, a new row when one is full.
        if (packX_ + w + 1 > width_) {
            // For example, a cell 40 wide at packX_ 990 would need 1031 of 1024 pixels, so it
            // starts a new row; after a row 50 high at packY_ 1, that row begins at 52.
            packX_ = 1;
            packY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (packY_ + h + 1 > height_) return false;
        const glm::ivec2 at(packX_, packY_);
        packX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        for (int row = 0; row < h; ++row) {
            std::copy_n(sdf + std::size_t(row) * std::size_t(w), w,
                        pixels_.begin() + std::ptrdiff_t(at.y + row) * width_ + at.x);
        }
        g.uvMin = glm::vec2(at) / glm::vec2(width_, height_);
        g.uvMax = glm::vec2(at + glm::ivec2(w, h)) / glm::vec2(width_, height_);
        // The font library's yoff grows downwards, so a top edge 40 pixels above the baseline
        // comes as -40 and is stored as 40.
        g.offset = glm::vec2(float(xoff), float(-yoff));
        g.size = glm::vec2(float(w), float(h));
        // After clearDirty() the top is 0, and a plain minimum would stretch the range up to the
        // first row.
        dirtyTop_ = dirty() ? std::min(dirtyTop_, at.y) : at.y;
        dirtyBottom_ = std::max(dirtyBottom_, at.y + h);
    }
    slot = g;
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codepoint) const {
    const Glyph& missing = latin_[static_cast<unsigned char>('?')];
    if (!drawable(codepoint)) return missing;
    Glyph* slot = nullptr;
    State* state = nullptr;
    if (isLatin1(codepoint)) {
        slot = &latin_[codepoint];
        state = &latinState_[codepoint];
    } else {
        // References into the map survive its growth, so a returned glyph stays valid until load()
        // clears the map.
        Other& other = others_[codepoint];
        slot = &other.glyph;
        state = &other.state;
    }
    // Failure is remembered too: a letter that the font lacks or that found no room is not tried
    // again until the next load().
    if (*state == State::NotMade) *state = make(codepoint, *slot) ? State::Made : State::Missing;
    if (*state == State::Made) return *slot;
    return missing;
}
