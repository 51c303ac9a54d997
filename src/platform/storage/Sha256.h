#pragma once
// Sha256: the SHA-256 digest of a text's bytes (a std::string holds UTF-8, so no re-encoding is needed).

#include <array>
#include <cstdint>
#include <string_view>

class Sha256 {
public:
    static std::array<std::uint8_t, 32> digest(std::string_view utf8);
};
