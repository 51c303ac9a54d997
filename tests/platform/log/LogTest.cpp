// The development log itself: the recent lines it keeps, and what its sinks see.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"

using ::testing::ElementsAre;

namespace {

// Logs a line of its own from inside its first write, as a sink that reports its own trouble would.
struct EchoingSink : LogSink {
    std::vector<std::string> seen;
    void write(const LogLine& line) override {
        seen.push_back(line.text);
        if (seen.size() == 1) Log::warning("echo of " + line.text);
        seen.push_back("after " + line.text);  // the line it was given is still the same
    }
};

}  // namespace

TEST(LogTest, RecentKeepsTheLastLinesInOrderWithTheirLevels) {
    const std::size_t total = Log::kRecentLines * 2 + 5;
    const std::string long_(300, 'x');  // longer than any line's room made ahead
    for (std::size_t i = 0; i < total; ++i) {
        const std::string text = "line " + std::to_string(i) + (i % 7 == 0 ? long_ : "");
        if (i % 2) {
            Log::info(text);
        } else {
            Log::error(text);
        }
    }
    const std::vector<LogLine> recent = Log::recent();
    ASSERT_EQ(recent.size(), Log::kRecentLines);
    for (std::size_t k = 0; k < recent.size(); ++k) {
        const std::size_t i = total - Log::kRecentLines + k;
        SCOPED_TRACE(i);
        EXPECT_EQ(recent[k].text, "line " + std::to_string(i) + (i % 7 == 0 ? long_ : ""));
        EXPECT_EQ(recent[k].level, i % 2 ? LogLevel::Info : LogLevel::Error);
    }
}

TEST(LogTest, ASinkThatLogsSeesItsOwnLineWithoutLosingTheOneItWasGiven) {
    auto sink = std::make_shared<EchoingSink>();
    Log::addSink(sink);
    LogCapture capture;
    Log::info("first");
    Log::removeSink(sink);
    Log::info("not seen by the removed sink");
    EXPECT_THAT(sink->seen, ElementsAre("first", "echo of first", "after echo of first", "after first"));
    // A later sink gets the echo first: it is written out while the first sink still has the line.
    EXPECT_THAT(capture.texts(), ElementsAre("echo of first", "first", "not seen by the removed sink"));
    const std::vector<LogLine> recent = Log::recent();
    ASSERT_GE(recent.size(), 3u);
    EXPECT_EQ(recent[recent.size() - 3].text, "first");
    EXPECT_EQ(recent[recent.size() - 2].text, "echo of first");
    EXPECT_EQ(recent[recent.size() - 1].text, "not seen by the removed sink");
}
