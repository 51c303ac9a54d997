// The flags of the recording, trace and snapshot tools: what they take and what they refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/AppOptions.h"

using ::testing::HasSubstr;

namespace {

TEST(AppOptionsTest, DumpAtTakesRisingTimesAndTraceAndRecordTakeAFile) {
    AppOptions o;
    auto error = AppOptions::parse(
        {"--dump", "d.json", "--dump-at", "0.25,1,2.5", "--trace", "t.jsonl", "--record", "r.json"}, o);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(o.dumpAt, (std::vector<double>{0.25, 1.0, 2.5}));
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.recordFile, "r.json");
}

struct BadFlags {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST(AppOptionsTest, RefusesWhatCannotWork) {
    const BadFlags kBad[] = {
        {"times going back", {"--dump", "d", "--dump-at", "2,1"}, "--dump-at: expected rising"},
        {"the same time twice", {"--dump", "d", "--dump-at", "1,1"}, "--dump-at: expected rising"},
        {"an empty time", {"--dump", "d", "--dump-at", "1,,2"}, "--dump-at: expected rising"},
        {"a time past a day", {"--dump", "d", "--dump-at", "90000"}, "--dump-at: expected rising"},
        {"a word", {"--dump", "d", "--dump-at", "soon"}, "--dump-at: expected rising"},
        {"no dump to name them after", {"--dump-at", "1"}, "give --dump too"},
        {"trace without a file", {"--trace", "--headless"}, "--trace needs a file name"},
        {"recording headless", {"--record", "r.json", "--headless"}, "cannot be used with --headless"},
        {"recording a script", {"--record", "r.json", "--script", "s.json"}, "cannot be used with --script"},
        {"recording autoplay", {"--record", "r.json", "--autoplay"}, "cannot be used with --autoplay"},
        {"tracing the level check", {"--check-levels", "--trace", "t"}, "cannot be used with --trace"},
    };
    for (const BadFlags& c : kBad) {
        SCOPED_TRACE(c.name);
        AppOptions o;
        auto error = AppOptions::parse(c.args, o);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, HasSubstr(c.message));
    }
}

}  // namespace
