#include "platform/device/LinkOpener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {

TEST(LinkOpenerTest, OpensHttpsLinksOnlyAndSaysWhyOtherwise) {
    Engine engine;
    LogCapture log;
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example/tanks", true},
        {"http://store.example/tanks", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://store.example/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LinkOpener::open(c.url), c.opened);
        if (!c.opened) {
            EXPECT_TRUE(log.contains("LinkOpener: refused \"" + std::string(c.url) +
                                     "\": only https links are opened"));
        }
    }
    EXPECT_THAT(Device::openedUrls(), ::testing::ElementsAre("https://store.example/tanks"));

    std::vector<std::string> shell;
    LinkOpener::setBackend([&](std::string_view url) {
        shell.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(LinkOpener::open("https://store.example/other"));
    EXPECT_FALSE(LinkOpener::open("http://store.example/other"));
    EXPECT_THAT(shell, ::testing::ElementsAre("https://store.example/other"));
}

}  // namespace
