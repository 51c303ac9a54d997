#pragma once
// PngDecoder: PNG bytes to 8-bit RGBA pixels, safe on pictures from the network or a damaged cache.
// Needs: a hostile file (a header claiming 65535 x 65535, a chunk claiming gigabytes, a cut-off stream)
//   is refused before anything large is allocated.
// How: libpng with user limits on width, height and chunk size, and our own pixel cap checked on the
//   header before the pixel buffer exists; every format (palette, grey, 16-bit, interlaced) is turned
//   into RGBA by libpng's transforms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PngLimits {
    std::uint32_t maxSide = 8192;           // pixels, either side
    std::size_t maxPixels = 4096u * 4096u;  // width times height
    std::size_t maxChunkBytes = 8u << 20;   // any one chunk (text, profile, compressed data)
};

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, 4 bytes a pixel
    std::string error;               // empty on success: "not a PNG", "cut short", "65535 x 65535 pixels ..."
    std::size_t bytesAllocated = 0;  // all that decoding asked for, libpng's own and the pixels
    bool ok() const { return error.empty(); }
};

class PngDecoder {
public:
    static DecodedPng decode(std::span<const std::uint8_t> bytes, const PngLimits& limits = {});
};
