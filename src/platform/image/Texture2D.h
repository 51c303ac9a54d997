#pragma once
// Texture2D: a picture in memory, 8-bit RGBA, rows top first. Made at a small size and given its real
// size by loadImage(), as pictures fetched from the network are.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/image/PngDecoder.h"

class Texture2D {
public:
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }

    // Decodes PNG bytes into this texture, which takes the picture's size. On a fault the texture is
    // unchanged and the result is false; `error` (if given) gets the decoder's reason.
    bool loadImage(std::span<const std::uint8_t> png, std::string* error = nullptr,
                   const PngLimits& limits = {});
    // The picture as PNG bytes; empty when it cannot be encoded.
    std::vector<std::uint8_t> encodeToPng() const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
};

using TexturePtr = std::shared_ptr<const Texture2D>;
