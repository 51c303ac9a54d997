#pragma once
// SpriteTextures: sprites made from pictures in memory (downloaded or read from a cache), known by a
// name as every sprite is ("texture:7"), so an Image shows one like any other and the renderer finds
// the pixels by that name. The run keeps the most recent kKept pictures; an older name draws as a
// plain panel.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/image/Texture2D.h"

class SpriteTextures {
public:
    static constexpr std::size_t kKept = 16;
    static constexpr std::string_view kPrefix = "texture:";

    // A sprite over the whole of the texture.
    static std::string create(TexturePtr texture);
    // The picture behind a sprite name, or nullptr.
    static TexturePtr find(std::string_view name);
};
