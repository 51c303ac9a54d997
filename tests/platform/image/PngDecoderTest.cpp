/*
 * Checks a PNG decoder against pictures made by the matching encoder, and against broken or
 * oversized input. The good cases encode pixels made by a formula, decode them and compare the
 * result with that formula. The bad cases expect a piece of the error text, no pixels and little
 * memory taken. The last test goes through a texture, whose picture has to survive a failed load
 * and a round trip through its own encoder.
 */
#include "platform/image/PngDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LoopbackHttpsServer.h"
#include "platform/image/PngWriter.h"
#include "platform/image/Texture2D.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Byte i of the pixels is (i * 37) % 251, so byte 7 is 259 % 251 = 8. The limits test computes the
// same formula for its last pixel, so the two must change together. The writer has to accept the
// size given, as its result is dereferenced directly.
std::vector<std::uint8_t> checkerPng(int w, int h, int channels) {
    std::vector<std::uint8_t> pixels(std::size_t(w * h * channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 37) % 251);
    return *PngWriter::encode(w, h, channels, pixels);
}

TEST(PngDecoderTest, DecodesWhatTheWriterWroteIntoRgba) {
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        std::vector<std::uint8_t> pixels(std::size_t(5 * 3 * channels));
        // The cast wraps past 255: with four channels the last byte is 59 * 7 = 413, stored as
        // 157.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7);
        auto png = PngWriter::encode(5, 3, channels, pixels);
        ASSERT_TRUE(png);
        DecodedPng d = PngDecoder::decode(*png);
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.width, 5);
        ASSERT_EQ(d.height, 3);
        for (std::size_t p = 0; p < 15; ++p) {
            for (int c = 0; c < channels; ++c) {
                // The decoded picture has four bytes a pixel whatever the source had, so the two
                // strides differ: for three channels, the green of pixel 2 is byte 9 of rgba but
                // byte 7 of pixels.
                EXPECT_EQ(d.rgba[p * 4 + std::size_t(c)], pixels[p * std::size_t(channels) + std::size_t(c)]);
            }
            if (channels == 3) {
                EXPECT_EQ(d.rgba[p * 4 + 3], 255);
            }
        }
    }
}

TEST(PngDecoderTest, RefusesHostilePicturesBeforeAllocatingTheirPixels) {
    const std::vector<std::uint8_t> good = checkerPng(64, 64, 4);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // The last case gives its length, 41, because the literal holds zero bytes, and a string made
    // without a length would end at the first of them.
    const Case cases[] = {
        {"empty", {}, "not a PNG"},
        {"text", bytesOf("{\"gameName\":\"x\"}"), "not a PNG"},
        {"cut in half", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}, "cut short"},
        {"65535 x 65535 header", bytesOf(LoopbackHttpsServer::pngHeaderOnly(65535, 65535)),
         "exceeds user limit"},
        {"5000 x 5000 header, over the pixel cap", bytesOf(LoopbackHttpsServer::pngHeaderOnly(5000, 5000)),
         "is more than"},
        {"zero width", bytesOf(LoopbackHttpsServer::pngHeaderOnly(0, 10)), "Invalid"},
        // Found by fuzzing: a 4 x 2 picture whose next chunk claims 2 GB made libpng ask for 2 GB.
        {"a chunk claiming 2 GB",
         bytesOf(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x02\x08\x03\0\0\0Hv\x8dQ"
                             "~\0\0]sPLT",
                             41)),
         "sPLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No limits are passed, so it is the decoder's defaults that have to refuse the 5000 x
        // 5000 header.
        DecodedPng d = PngDecoder::decode(c.bytes);
        EXPECT_FALSE(d.ok());
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
        EXPECT_TRUE(d.rgba.empty());
        // The pixels of the 5000 x 5000 picture alone would take 100,000,000 bytes as RGBA, so
        // staying under 1 MiB shows that the refusal came before them.
        EXPECT_LT(d.bytesAllocated, 1u << 20);
    }
}

// Every picture within the limits decodes, however close to them; one pixel past either is refused. The
// limits are the promotion's: 4096 a side, 2048 x 2048 in all, 4 MiB a chunk.
TEST(PngDecoderTest, DecodesUpToTheLimitsAndRefusesPastThem) {
    const PngLimits limits{.maxSide = 4096, .maxPixels = 2048u * 2048u, .maxChunkBytes = 4u << 20};
    struct Case {
        int width, height, channels;
        const char* error;  // empty: decoded
    };
    // 2048 x 2048 and 4096 x 1024 both hold exactly 4,194,304 pixels, the most allowed. Each
    // refused case breaks one limit only: 4097 x 1 has few pixels but too long a side, and 2048 x
    // 2049 has allowed sides but 2048 pixels too many.
    const Case cases[] = {
        {1450, 1450, 4, ""},
        {1500, 1500, 3, ""},
        {2048, 2048, 4, ""},
        {2048, 2048, 3, ""},
        {4096, 1024, 4, ""},
        {1, 4096, 3, ""},
        {4097, 1, 4, "exceeds user limit"},
        {2048, 2049, 4, "is more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                     std::to_string(c.channels));
        const std::vector<std::uint8_t> png = checkerPng(c.width, c.height, c.channels);
        DecodedPng d = PngDecoder::decode(png, limits);
        if (*c.error) {
            EXPECT_FALSE(d.ok());
            EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
            EXPECT_LT(d.bytesAllocated, 1u << 20) << "refused before its pixels";
            continue;
        }
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        // The last pixel, which only a whole decode reaches.
        const std::size_t last = std::size_t(c.width) * std::size_t(c.height) - 1;
        // For 1 x 4096 x 3, last is 4095: its red is source byte 12285, so 12285 * 37 % 251 = 235
        // is expected at byte 16380 of rgba.
        for (int k = 0; k < c.channels; ++k) {
            EXPECT_EQ(d.rgba[last * 4 + std::size_t(k)],
                      std::uint8_t(((last * std::size_t(c.channels) + std::size_t(k)) * 37) % 251));
        }
    }
}

TEST(PngDecoderTest, TextureKeepsItsPictureWhenNewBytesAreBad) {
    Texture2D texture(2, 2);
    ASSERT_TRUE(texture.loadImage(checkerPng(8, 4, 3)));
    EXPECT_EQ(texture.width(), 8);
    EXPECT_EQ(texture.height(), 4);
    // A copy, so that a failed load that touched the texture's own pixels would show as a
    // difference.
    const std::vector<std::uint8_t> before = texture.pixels();
    std::string why;
    EXPECT_FALSE(texture.loadImage(bytesOf("not a picture"), &why));
    EXPECT_EQ(why, "not a PNG");
    EXPECT_EQ(texture.pixels(), before);
    // Encoding and decoding again gives the same pixels.
    Texture2D again(2, 2);
    ASSERT_TRUE(again.loadImage(texture.encodeToPng()));
    EXPECT_EQ(again.pixels(), before);
}

}  // namespace
