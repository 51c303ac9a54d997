#include "platform/storage/Sha256.h"

#include <openssl/evp.h>

#include "platform/log/Log.h"

std::array<std::uint8_t, 32> Sha256::digest(std::string_view utf8) {
    std::array<std::uint8_t, 32> out{};
    unsigned int length = 0;
    // EVP_Digest only fails when OpenSSL cannot allocate its context.
    if (EVP_Digest(utf8.data(), utf8.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size()) {
        Log::error("Sha256::digest: OpenSSL could not compute the digest");
        out.fill(0);
    }
    return out;
}
