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
    LinkOpener::setAllowedHosts({"store.example"});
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

// Links a settings file or a download could carry; none may reach the opener.
TEST(LinkOpenerTest, HostileLinksNeverReachTheOpener) {
    Engine engine;
    LogCapture log;
    LinkOpener::setAllowedHosts({"good.com", "play.google.com"});
    std::vector<std::string> opened;
    LinkOpener::setBackend([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    const std::string hostile[] = {
        "javascript:alert(document.cookie)",
        "JAVASCRIPT://good.com/%0aalert(1)",
        "file:///etc/passwd",
        "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
        "http://good.com/page",
        "HTTPS://good.com/page",
        "https://good.com@evil.com/page",
        "https://good.com:pass@evil.com",
        "https://evil.com#@good.com",
        "https://good.com.evil.com/",
        "https://evil.com/?https://good.com",
        "https://g\xd0\xbe\xd0\xbe"
        "d.com/",                    // Cyrillic o's
        "https://xn--gd-ucaa.com/",  // the same look-alike, spelt for DNS
        "https://good.com/" + std::string(LinkOpener::kMaxLinkBytes, 'a'),
        "https://good.com/\r\nLocation: https://evil.com",
        std::string("https://good.com/\0evil", 22),
        "https://good.com/$(rm -rf ~)",
        "https://good.com/;reboot",
        "https://good.com/`id`|sh",
        "https://good.com:8080/",
        "https://good.com\\@evil.com/",
        "https://.good.com/",
    };
    for (const std::string& url : hostile) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(LinkOpener::open(url));
        EXPECT_FALSE(LinkOpener::refusal(url).empty());
    }
    EXPECT_THAT(opened, ::testing::IsEmpty());
    EXPECT_TRUE(Device::openedUrls().empty());
    EXPECT_EQ(
        log.count("LinkOpener: refused \"https://good.com@evil.com/page\": it names a user before its host"),
        1u);
    EXPECT_TRUE(
        log.contains("LinkOpener: refused \"https://good.com/\\x0d\\x0aLocation: https://evil.com\": only "
                     "https links are opened"));

    // The allowed ones still open, host matched without regard to case, port 443 allowed.
    for (const char* url : {"https://good.com/", "https://Play.Google.com/store/apps/details?id=a.b&hl=en",
                            "https://good.com:443/x"}) {
        EXPECT_TRUE(LinkOpener::open(url)) << url;
    }
    EXPECT_EQ(opened.size(), 3u);
}

TEST(LinkOpenerTest, WithNoAllowedHostsNothingOpens) {
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(LinkOpener::open("https://store.example/tanks"));
    EXPECT_TRUE(
        log.contains("LinkOpener: refused \"https://store.example/tanks\": the host \"store.example\" is "
                     "not among the allowed ones"));
    EXPECT_TRUE(Device::openedUrls().empty());
}

}  // namespace
