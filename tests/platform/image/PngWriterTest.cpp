/*
 * Writes generated pictures to a temporary folder, reads them back with readPng and compares each
 * channel with the source bytes. The second test feeds encode sizes and channel counts that do not
 * fit and gives write a path in a folder that does not exist, then looks in the captured log for
 * the reasons.
 */
#include "platform/image/PngWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/PngFile.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"

using ::testing::HasSubstr;

namespace {

// A picture whose every pixel differs from its neighbours, so any mix-up of rows or channels shows.
std::vector<std::uint8_t> pattern(int w, int h, int channels) {
    std::vector<std::uint8_t> p(std::size_t(w * h * channels));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The steps 7, 31 and 85 set columns, rows and channels apart, and the sum wraps at
            // 256. For x = 1, y = 2, c = 1 it is 7 + 62 + 85 = 154.
            for (int c = 0; c < channels; ++c)
                p[std::size_t((y * w + x) * channels + c)] = std::uint8_t((x * 7 + y * 31 + c * 85) & 0xff);
        }
    }
    return p;
}

// Owns its folder: the destructor removes it with its contents, also when a failed ASSERT returns
// early from the test.
struct TempFolder {
    std::string path = *FileSystem::createTempDirectory("waymark-png");
    ~TempFolder() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(PngWriterTest, WritesPicturesThatReadBackPixelForPixel) {
    TempFolder dir;
    struct Case {
        int w, h, channels;
    };
    for (Case c : {Case{1, 1, 3}, Case{13, 7, 3}, Case{64, 33, 4}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " x " + std::to_string(c.channels));
        auto pixels = pattern(c.w, c.h, c.channels);
        // The same name serves each case, so a later write also has to replace the earlier
        // picture.
        std::string file = dir.path + "/p.png";
        ASSERT_TRUE(PngWriter::write(file, c.w, c.h, c.channels, pixels));
        auto img = readPng(file);
        ASSERT_TRUE(img.has_value());
        ASSERT_EQ(img->width, c.w);
        ASSERT_EQ(img->height, c.h);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                auto px = img->at(x, y);
                for (int k = 0; k < c.channels; ++k) {
                    ASSERT_EQ(px[std::size_t(k)], pixels[std::size_t((y * c.w + x) * c.channels + k)])
                        << x << "," << y;
                }
                if (c.channels == 3) {
                    // readPng gives a fourth channel even for RGB files, and it must be opaque.
                    ASSERT_EQ(px[3], 255);
                }
            }
        }
    }
}

TEST(PngWriterTest, RefusesPicturesThatDoNotAddUpAndFilesThatCannotBeWritten) {
    LogCapture log;
    std::vector<std::uint8_t> few(10);
    EXPECT_FALSE(PngWriter::encode(4, 4, 3, few).has_value());
    EXPECT_FALSE(PngWriter::encode(0, 4, 3, {}).has_value());
    // Eight bytes are right for 2 x 2 x 2, so it is the channel count of 2 that gets refused here,
    // not the buffer size.
    EXPECT_FALSE(PngWriter::encode(2, 2, 2, std::vector<std::uint8_t>(8)).has_value());
    auto ok = pattern(4, 4, 3);
    EXPECT_FALSE(PngWriter::write("/nonexistent-folder/shot.png", 4, 4, 3, ok));
    std::string all;
    // Joined into one text, so the checks do not depend on which line holds which message.
    for (const LogLine& l : log.lines()) all += l.text + "\n";
    EXPECT_THAT(all, HasSubstr("needs 48 bytes, got 10"));
    EXPECT_THAT(all, HasSubstr("/nonexistent-folder/shot.png"));
}
