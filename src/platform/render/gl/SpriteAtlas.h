#pragma once
// SpriteAtlas: the UI's sprites in one RGBA picture. A game registers the image of each sprite name
// (add) and what any other name shows (setDefault); the atlas paints a name's image into a cell of its
// own on first use, and the renderer uploads the picture again when it has changed. Without a default an
// unknown name shows a plain white cell.
// A sprite made from a picture (SpriteTextures) is copied, scaled to 256 x 256, into one of the four
// picture slots of the bottom quarter; a fifth picture takes the slot of the oldest.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

class SpriteAtlas {
public:
    struct Sprite {
        glm::vec2 uvMin{0.0f};  // top-left, 0..1
        glm::vec2 uvMax{0.0f};
        // Share of each side kept unstretched when drawn into a rectangle of another shape (rounded
        // corners); 0 stretches the whole picture.
        float border = 0.0f;
        // A picture with a border: the share of the cell from each side beyond which the bands between
        // the corners are opaque to the last bit (filtered too), so that what it covers there cannot show;
        // 0 when they are not.
        float solidEdge = 0.0f;
    };

    static constexpr int kCell = 128;
    static constexpr int kSize = 1024;
    static constexpr int kPictureSide = 256;
    static constexpr int kPictureSlots = kSize / kPictureSide;

    // What a sprite name shows: `paint` draws it into its cell, kCell pixels square and clear when
    // called, given its top-left pixel and the bytes from one row to the next; `border` as in Sprite.
    struct Image {
        std::function<void(std::uint8_t* cell, std::size_t rowBytes)> paint;
        float border = 0.0f;
    };
    // Registers the image of a sprite name, for every atlas; a name registered again keeps its first
    // image (false). Register before the first frame is drawn: an atlas paints each name once.
    static bool add(std::string name, Image image);
    // What a name not registered shows.
    static void setDefault(Image image);
    // Paints the next registered image (the default last) that has not been painted yet into a store
    // every atlas shares, so that a sprite first drawn later is copied into its cell instead of painted
    // in that frame; the cells are still taken in the order the names are first drawn. False once every
    // image is in the store.
    static bool paintAhead();

    SpriteAtlas();

    // Paints the sprite on first use. When the atlas is full, new names share the first sprite.
    const Sprite& find(std::string_view name);

    int width() const { return kSize; }
    int height() const { return kSize; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Set when a sprite was painted since the last clearDirty(), with the rows it changed, top
    // (inclusive) to bottom (exclusive): the renderer uploads those rows, not the whole picture.
    bool dirty() const { return dirtyTop_ < dirtyBottom_; }
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void clearDirty() { dirtyTop_ = dirtyBottom_ = 0; }

private:
    const Sprite& paint(std::string_view name);
    const Sprite& copyPicture(std::string_view name, const std::uint8_t* rgba, int width, int height);

    std::vector<std::uint8_t> pixels_;
    std::vector<std::pair<std::string, Sprite>> sprites_;
    std::size_t lastHit_ = 0;
    int nextCell_ = 0;
    int nextPicture_ = 0;
    std::string pictureInSlot_[kPictureSlots];
    int dirtyTop_ = 0, dirtyBottom_ = kSize;
    void markDirty(int top, int bottom);
};
