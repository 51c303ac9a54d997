#pragma once
// UiGeometry: turns the UI items of a draw list into one buffer of textured, coloured triangles in
// screen pixels: plain and sprite rectangles (rounded sprites keep their corners when stretched),
// fills cut horizontally, vertically or as a pie, and texts laid out from the glyph atlas with
// alignment, word wrap, rich-text colours and an outline, each fitted to its box. CPU only; the renderer
// draws the result with one call.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Rect.h"
#include "platform/render/DrawList.h"

class GlyphAtlas;
class SpriteAtlas;

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin bottom-left
    glm::vec2 uv;
    glm::vec4 color;    // straight alpha
    glm::vec4 outline;  // texts: the outline's colour
    // x: 0 plain colour, 1 sprite, 2 glyph; y: texts, where the outline ends in distance-field units.
    glm::vec2 mode;
};

class UiGeometry {
public:
    static constexpr float kPlain = 0.0f, kSprite = 1.0f, kGlyph = 2.0f;

    UiGeometry(const GlyphAtlas& glyphs, SpriteAtlas& sprites);

    void clear();
    void add(const DrawUi& item);
    // Adds items[first..] in order, then leaves out what a later opaque picture hides to the last bit (a
    // card over a screen's shade): an item wholly under it is not drawn, and a plain rectangle is drawn
    // only around it. The pixels are the same as with every item drawn; the atlases take what each item
    // needs as add() does.
    void addAll(const std::vector<DrawUi>& items, std::size_t first);
    // A plain rectangle (backdrops such as the stats overlay's).
    void addRect(const Rect& rect, const glm::vec4& color);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    // The size in pixels the text takes at that font size, wrapped to maxWidth (0: no wrapping).
    glm::vec2 measure(std::string_view text, float fontPixels, bool richText, float maxWidth = 0.0f);

    // A text is never smaller than this share of its own size: smaller than that it wraps instead.
    static constexpr float kFitFloorShare = 0.6f;
    // ... unless a word would be cut in two: then as small as this share before it is.
    static constexpr float kFitLastShare = 0.4f;
    // The font size a text is drawn at in its box, wrapped at the box's width: its own size times
    // `scale` when that fits; else shrunk on the lines it has, down to the floor; else wrapped, at the
    // largest size from its own down to the floor whose lines fit the box's height with no word cut;
    // else the largest below the floor, down to kFitLastShare, with no word cut; else the floor (and the
    // letters leave the box, or a word is cut). A longer translation, or larger text, stays in the
    // box this way.
    float fit(std::string_view text, float fontPixels, bool richText, const Rect& box, float scale = 1.0f);

private:
    struct Char {
        char32_t codepoint;
        glm::vec4 color;
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };

    void addImage(const DrawUi& item);
    void addText(const DrawUi& item);
    void addRadialFill(const Rect& rect, const glm::vec2& uvMin, const glm::vec2& uvMax, const DrawUi& item,
                       float mode);
    void addQuad(const Rect& rect, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const glm::vec4& color,
                 float mode);
    void decode(std::string_view text, bool richText, const glm::vec4& color);
    void breakLines(float scale, float maxWidth);
    // Whether the decoded text, broken at maxWidth, fits the box at this size with no word cut.
    bool fitsAt(float fontPixels, const Rect& box);

    // What one item of addAll() laid down, and the opaque rectangles it lays down over what is below.
    struct Span {
        std::uint32_t firstIndex = 0, indexEnd = 0;
        std::uint32_t firstVertex = 0, vertexEnd = 0;
        Rect solid[2];
        int solidCount = 0;
        bool drop = false;
        std::uint32_t firstPiece = 0, pieceEnd = 0;  // in pieceIndices_, when drawn in pieces
        bool pieces = false;
    };
    void noteSolid(const Rect& r, const glm::vec4& color, bool plain, float border, float solidEdge,
                   bool nineSliced);
    void leaveOutHidden();
    void keepHole(const Rect& hole);
    Rect bounds(const Span& s) const;
    // Lays down the plain quad of `s` less the holes, as quads whose indices go to pieceIndices_.
    void addAround(Span& s, const std::vector<Rect>& holes);

    const GlyphAtlas& glyphs_;
    SpriteAtlas& sprites_;
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    bool cutWord_ = false;  // the last breakLines() cut a word that was wider than the line
    std::vector<glm::vec4> colorStack_;
    std::vector<float> angles_;
    std::vector<Span> spans_;
    Span* current_ = nullptr;  // the item addAll() is adding
    std::vector<Rect> holes_;
    std::vector<Rect> cut_, cutNext_;
    std::vector<std::uint32_t> pieceIndices_;
    std::vector<std::uint32_t> keptIndices_;
};
