#include "platform/device/LinkOpener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/ScreenNotice.h"

namespace {

TEST(LinkOpenerTest, OpensHttpsLinksOnlyAndSaysWhyOtherwise) {
    Engine engine;
    LogCapture log;
    LinkOpener::setAllowedHosts({"store.example"});
    struct Case {
        const char* url;
        bool opened;
        const char* why = "only https links are opened";
    };
    const Case cases[] = {
        {"https://store.example/tanks", true},
        {"http://store.example/tanks", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false, "it names no host"},
        {"https://store.example/a b", false, "it holds a space or a control character"},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LinkOpener::open(c.url), c.opened);
        if (!c.opened) {
            EXPECT_TRUE(log.contains("LinkOpener: refused \"" + std::string(c.url) + "\": " + c.why))
                << ::testing::PrintToString(log.texts());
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

// Each refusal names what is wrong with the link, not a reason that only looks close.
TEST(LinkOpenerTest, EachRefusalNamesItsRealReason) {
    Engine engine;
    LinkOpener::setAllowedHosts({"good.com"});
    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {"https://good.com/$HOME", "it holds $, a quoting or shell character"},
        {"https://good.com/a|b", "it holds |, a quoting or shell character"},
        {"https://good.com/a>b", "it holds >, a quoting or shell character"},
        {"https://good.com/it's", "it holds ', a quoting or shell character"},
        {"https://good.com\\evil.com/", "it holds \\, a quoting or shell character"},
        {"https://good.com/caf\xc3\xa9", "it holds a character that is not ASCII"},
        {"https://good.com/a\tb", "it holds a space or a control character"},
        {"https://[::1]/x", "its host is not a plain host name"},
        {"https://[::1]:443/x", "its host is not a plain host name"},
        {"https://good.com:8080/", "only the https port is opened"},
        {"https:///x", "it names no host"},
        {"http://good.com/", "only https links are opened"},
        {"https://good.com/" + std::string(LinkOpener::kMaxLinkBytes, 'a'), "longer than 2048 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LinkOpener::refusal(c.url), c.why);
    }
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
    EXPECT_TRUE(log.contains(
        "LinkOpener: refused \"https://good.com/\\x0d\\x0aLocation: https://evil.com\": it holds "
        "a space or a control character"));

    // The allowed ones still open, host matched without regard to case, port 443 allowed.
    for (const char* url : {"https://good.com/", "https://Play.Google.com/store/apps/details?id=a.b&hl=en",
                            "https://good.com:443/x"}) {
        EXPECT_TRUE(LinkOpener::open(url)) << url;
    }
    EXPECT_EQ(opened.size(), 3u);
}

// The desktop's opener gets the link as its one argument, with no shell between: an ampersand in a
// store link's query is part of the link, not a second command.
TEST(LinkOpenerTest, DesktopOpenerPassesTheLinkAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("waymark-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "argv.txt";
    {
        std::ofstream fake(dir / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".part\"\n"
             << "mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    Engine engine;
    LinkOpener::setAllowedHosts({"play.google.com"});
    LinkOpener::setBackend(LinkOpener::desktopOpener());
    const std::string link = "https://play.google.com/store/apps/details?id=a.b&hl=en";
    EXPECT_TRUE(LinkOpener::open(link));
    // The opener runs on its own; it has written its record once the file is there.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", savedPath.c_str(), 1);
    std::ifstream in(record);
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, link);
    fs::remove_all(dir);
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

// A link that does not open tells the player so on the screen, whatever stopped it; one that opens
// tells nothing. The desktop's opener is a stand-in on PATH (or none at all).
TEST(LinkOpenerTest, ALinkThatCannotBeOpenedTellsThePlayerOnTheScreen) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* link;
        const char* opener;  // the stand-in xdg-open's script, or null for none on PATH
        bool notice;
        const char* logged;
    };
    const Case cases[] = {
        {"a refused link", "https://elsewhere.example/x", "#!/bin/sh\nexit 0\n", true,
         "is not among the allowed ones"},
        {"no opener on the machine", "https://store.example/x", nullptr, true,
         "xdg-open could not be started"},
        {"an opener that fails", "https://store.example/x", "#!/bin/sh\nexit 4\n", true,
         "xdg-open could not open https://store.example/x (exit status 4)"},
        {"a good link", "https://store.example/x", "#!/bin/sh\nexit 0\n", false,
         "Opening https://store.example/x"},
    };
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("waymark-notice-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.opener) {
            std::ofstream(dir / "xdg-open") << c.opener;
            fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        }
        // The stand-in alone, or nothing: the machine's own opener is never started.
        ::setenv("PATH", dir.c_str(), 1);
        {
            Engine engine;
            LogCapture log;
            LinkOpener::setAllowedHosts({"store.example"});
            LinkOpener::setBackend(LinkOpener::desktopOpener());
            LinkOpener::open(c.link);
            // The opener's end is heard on its own thread and told in a frame after it.
            for (int i = 0; i < 500 && LinkOpener::openersRunning() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine.tick(1.0f / 60.0f);
            ScreenNotice* notice = ScreenNotice::find();
            const bool shown = notice && notice->showing();
            EXPECT_EQ(shown, c.notice);
            if (c.notice && shown) {
                EXPECT_EQ(notice->line(), "THE PAGE COULD NOT BE OPENED");
            }
            EXPECT_THAT(log.texts(), ::testing::Contains(::testing::HasSubstr(c.logged)));
        }
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }
}

}  // namespace
