/*
 * Holds the pixel buffer and passes the PNG work to PngDecoder and PngWriter, keeping the buffer
 * at width x height x 4 bytes.
 */
#include "platform/image/Texture2D.h"

#include <algorithm>

#include "platform/image/PngWriter.h"

// Sides below 1 become 1, so 0 x 0 gives one opaque white pixel. The buffer size reads width_ and
// height_, which must stay declared before rgba_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      rgba_(std::size_t(width_) * std::size_t(height_) * 4, 0xff) {}

bool Texture2D::loadImage(std::span<const std::uint8_t> png, std::string* error, const PngLimits& limits) {
    // Decoding goes to a local first, so a failure leaves the members alone.
    DecodedPng decoded = PngDecoder::decode(png, limits);
    if (!decoded.ok()) {
        if (error) *error = decoded.error;
        return false;
    }
    width_ = decoded.width;
    height_ = decoded.height;
    rgba_ = std::move(decoded.rgba);
    return true;
}

std::vector<std::uint8_t> Texture2D::encodeToPng() const {
    auto bytes = PngWriter::encode(width_, height_, 4, rgba_);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}
