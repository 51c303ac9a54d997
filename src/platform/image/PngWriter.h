#pragma once
// PngWriter: encodes 8-bit RGB or RGBA pixels as a PNG (screenshots, cached pictures) and writes the
// file atomically, so a crash never leaves half a picture behind.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PngWriter {
public:
    // `pixels` holds `height` rows of `width` pixels, the top row first, `channels` (3 or 4) bytes each.
    // Nothing (with a logged error) when the sizes do not match the data.
    static std::optional<std::vector<std::uint8_t>> encode(int width, int height, int channels,
                                                           std::span<const std::uint8_t> pixels);
    // Encodes and writes; false with a logged error naming the file when it cannot.
    static bool write(const std::string& path, int width, int height, int channels,
                      std::span<const std::uint8_t> pixels);
};
