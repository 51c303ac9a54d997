#include "platform/core/Toolchain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string portableText(float value) {
    char buffer[64];
    auto written = toolchain::portable::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(written.ec, std::errc());
    return std::string(buffer, written.ptr);
}

std::string standardText(float value) {
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The browser build writes floats into save files and messages with the stand-in: it must write what the
// desktop writes, or a save moved between them would hash differently.
TEST(ToolchainTest, PortableFloatTextIsTheStandardShortestText) {
    const float kCases[] = {0.0f,           -0.0f,   1.0f,       -1.0f,       0.05f,           0.1f,
                            0.11f,          100.0f,  123456.0f,  1e10f,       1e-5f,           0.0001f,
                            3.4028235e+38f, -360.0f, 0.333333f,  16777216.0f, 1.17549435e-38f, 1e-45f,
                            0.99f,          2.5f,    1234567.0f, 0.001f};
    for (float value : kCases) {
        SCOPED_TRACE(standardText(value));
        EXPECT_EQ(portableText(value), standardText(value));
    }
    // And across the whole range of finite floats, by their bits.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const float value = std::bit_cast<float>(std::uint32_t(random()));
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(portableText(value), standardText(value)) << "bits " << std::bit_cast<std::uint32_t>(value);
    }
}

TEST(ToolchainTest, PortableFloatTextRefusesABufferTooSmall) {
    char buffer[4];
    auto written = toolchain::portable::to_chars(buffer, buffer + sizeof buffer, 0.333333f);
    EXPECT_EQ(written.ec, std::errc::value_too_large);
    EXPECT_EQ(written.ptr, buffer + sizeof buffer);
}

struct ReadCase {
    const char* text;
    std::errc error;
    double value;   // when read
    int charsRead;  // where the reading stopped
};

TEST(ToolchainTest, PortableDoubleReadingMatchesTheStandardOne) {
    const ReadCase kCases[] = {
        {"0.5", std::errc(), 0.5, 3},
        {"-360", std::errc(), -360.0, 4},
        {"1e3", std::errc(), 1000.0, 3},
        {"2.5seconds", std::errc(), 2.5, 3},
        {"0x10", std::errc(), 0.0, 1},
        {"+1", std::errc::invalid_argument, 7.0, 0},
        {" 1", std::errc::invalid_argument, 7.0, 0},
        {"", std::errc::invalid_argument, 7.0, 0},
        {"abc", std::errc::invalid_argument, 7.0, 0},
        {"1e999", std::errc::result_out_of_range, 7.0, 5},
    };
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        for (bool portable : {true, false}) {
            SCOPED_TRACE(portable ? "portable" : "standard");
            double value = 7.0;
            auto read = portable
                            ? toolchain::portable::from_chars(text.data(), text.data() + text.size(), value)
                            : std::from_chars(text.data(), text.data() + text.size(), value);
            EXPECT_EQ(read.ec, c.error);
            EXPECT_EQ(read.ptr - text.data(), c.charsRead);
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(ToolchainTest, PortableJoiningThreadJoinsWhenDestroyedOrReplaced) {
    std::atomic<int> finished{0};
    std::atomic<bool> secondMayEnd{false};
    {
        toolchain::portable::jthread first([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        first = toolchain::portable::jthread([&] {
            while (!secondMayEnd.load()) std::this_thread::yield();
            ++finished;
        });
        EXPECT_EQ(finished.load(), 1);  // the first had ended before it was replaced
        secondMayEnd = true;
    }
    EXPECT_EQ(finished.load(), 2);  // and the second before its owner went
}

}  // namespace
