#pragma once
// Test helper: reads a PNG file the game wrote into RGBA pixels with the engine's own decoder.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/PngDecoder.h"
#include "platform/storage/FileSystem.h"

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    std::array<int, 4> at(int x, int y) const {
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline std::optional<PngImage> readPng(const std::string& path) {
    auto bytes = FileSystem::readBytes(path);
    if (!bytes) return std::nullopt;
    DecodedPng decoded = PngDecoder::decode(*bytes);
    if (!decoded.ok()) return std::nullopt;
    return PngImage{decoded.width, decoded.height, std::move(decoded.rgba)};
}
