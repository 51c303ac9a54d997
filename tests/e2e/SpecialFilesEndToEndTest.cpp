// Files named on the command line that are no regular file: a FIFO nobody writes or reads would hold a
// plain open() for ever, before the game starts or as it ends. Each run here is bounded, so a hang shows
// as a failure (the kill's status) and not as a stuck test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/RunBinary.h"

using ::testing::HasSubstr;

namespace {

TEST(SpecialFilesEndToEndTest, AFifoForAnyFileFlagIsRefusedAndNothingWaitsOnIt) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string flags;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"trace", "--trace " + shellQuote(fifo), 2, "--trace: "},
        {"script", "--script " + shellQuote(fifo), 2, "cannot be read (not a regular file)"},
        {"dump", "--dump " + shellQuote(fifo), 1, "--dump: cannot write"},
        // The promotion's request thread reads the certificates; the exit waits for that thread.
        {"promotion certificates",
         "--promo-ca " + shellQuote(fifo) + " --promo https://127.0.0.1:9/promo.json --open promo", 0,
         "the certificate file " + fifo + ": not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = (dir.path / c.name).string();
        RunResult r = runWaymark("--headless --seconds 5 --data-dir " + shellQuote(data) + " " + c.flags,
                                 "timeout -s KILL 30");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.says));
        if (c.status == 2) {
            EXPECT_THAT(r.output, HasSubstr("not a regular file"));
        }
    }
}

}  // namespace
