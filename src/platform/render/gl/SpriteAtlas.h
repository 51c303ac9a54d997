#pragma once
// SpriteAtlas: the UI's sprites, painted in code. A sprite name picks an icon by the words in it
// ("retry", "key", "coin", "star", "play", "close", "sound", ...; a colour word such as "yellow" or
// "white" colours it), and any other name gets a rounded panel for its tint to colour. Each sprite is
// painted on first use into one RGBA picture; the renderer uploads it again when it has changed.
// A sprite made from a picture (SpriteTextures) is copied, scaled to 256 x 256, into one of the four
// picture slots of the bottom quarter; a fifth picture takes the slot of the oldest.

#include <cstdint>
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
    };

    static constexpr int kCell = 128;
    static constexpr int kSize = 1024;
    static constexpr int kPictureSide = 256;
    static constexpr int kPictureSlots = kSize / kPictureSide;

    SpriteAtlas();

    // Paints the sprite on first use. When the atlas is full, new names share the panel.
    const Sprite& find(std::string_view name);

    int width() const { return kSize; }
    int height() const { return kSize; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Set when a sprite was painted since the last clearDirty().
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // Which icon a name shows: exposed so tests can check the word matching.
    enum class Icon {
        Panel,
        Pill,
        Disc,
        Retry,
        Key,
        Coin,
        Star,
        Play,
        Next,
        Back,
        Home,
        Settings,
        Close,
        Check,
        Sound,
        SoundOff,
        Glyphs,
        GlyphsOff,
        Vibration,
        Video,
        Lock,
        Car,
        // The vehicles a player picks from, seen from the side.
        SportsCar,
        Pickup,
        Van,
        OffRoader,
        Estate,
        Racer,
        BubbleCar,
        MonsterTruck,
        Gift,
        Apps,
        Heart,
        Info,
        Shop
    };
    static Icon iconFor(std::string_view name);

private:
    const Sprite& paint(std::string_view name);
    const Sprite& copyPicture(std::string_view name, const std::uint8_t* rgba, int width, int height);

    std::vector<std::uint8_t> pixels_;
    std::vector<std::pair<std::string, Sprite>> sprites_;
    std::size_t lastHit_ = 0;
    int nextCell_ = 0;
    int nextPicture_ = 0;
    std::string pictureInSlot_[kPictureSlots];
    bool dirty_ = true;
};
