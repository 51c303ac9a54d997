/*
 * Checks the SHA-256 digest of known texts against published values, compared as lowercase hex.
 */
#include "platform/storage/Sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
    std::string out;
    for (auto byte : digest) {
        // Two hex digits and the terminating zero.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        out += pair;
    }
    return out;
}

TEST(Sha256Test, MatchesPublishedVectors) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // The 56-byte text needs a second 64-byte block, as 56 + 1 + 8 bytes of padding and length
    // make 65. The million bytes fill exactly 15625 blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(Sha256::digest(c.text)), c.digest) << c.text.substr(0, 20);
}

}  // namespace
