#include "platform/device/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/MainThread.h"
#include "platform/core/RunContext.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/ScreenNotice.h"

// POSIX leaves this declaration to the program; it is passed on so the opener gets this process's
// environment.
extern char** environ;

namespace {

struct RunLinkOpener {
    LinkOpener::Backend backend;
    std::vector<std::string> hosts;
};

RunLinkOpener& state() {
    return RunContext::current().get<RunLinkOpener>();
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameHost(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// What a link may not hold, and why: controls and space, non-ASCII (look-alike letters), and the letters
// of RFC 3986 that a shell or a quoted command line would read as its own (quotes, backslash, $, `, ;, |,
// <, >, braces, parentheses, ^). Empty when the character may stand in a link.
std::string charRefusal(unsigned char c) {
    if (c <= ' ' || c == 0x7f) return "it holds a space or a control character";
    if (c >= 0x80) return "it holds a character that is not ASCII";
    constexpr std::string_view kRefused = "\"'`\\$;|<>{}()^";
    if (kRefused.find(static_cast<char>(c)) != std::string_view::npos)
        return std::string("it holds ") + char(c) + ", a quoting or shell character";
    return {};
}

// Desktop openers whose end has not been heard yet, in every run.
std::atomic<int> openersRunning{0};

// An opener that fails later than this has opened something (a browser it waited for) and says no
// more to the player.
constexpr auto kOpenerAnswerSeconds = std::chrono::seconds(10);

void tellThePlayer() {
    ScreenNotice::show(LinkOpener::kNotOpenedNotice);
}

bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string LinkOpener::refusal(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.substr(0, kScheme.size()) != kScheme) return "only https links are opened";
    if (url.size() > kMaxLinkBytes) return "longer than " + std::to_string(kMaxLinkBytes) + " bytes";
    for (char c : url) {
        if (std::string why = charRefusal(static_cast<unsigned char>(c)); !why.empty()) return why;
    }
    std::string_view rest = url.substr(kScheme.size());
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "it names a user before its host";
    // An address in brackets ([::1]) has colons of its own: no port is read out of it.
    if (!authority.empty() && authority.front() == '[') return "its host is not a plain host name";
    std::string_view host = authority;
    if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        std::string_view port = authority.substr(colon + 1);
        if (port != "443") return "only the https port is opened";
    }
    if (host.empty()) return "it names no host";
    if (!std::all_of(host.begin(), host.end(), hostChar) || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string_view::npos)
        return "its host is not a plain host name";
    const auto& hosts = state().hosts;
    if (std::none_of(hosts.begin(), hosts.end(), [&](const std::string& h) { return sameHost(h, host); }))
        return "the host \"" + std::string(host) + "\" is not among the allowed ones";
    return {};
}

bool LinkOpener::open(std::string_view url) {
    if (std::string why = refusal(url); !why.empty()) {
        // The refused text may be anything: its controls are shown escaped, and it is cut short.
        std::string shown;
        for (unsigned char c : url.substr(0, 200)) {
            if (c < ' ' || c == 0x7f) {
                shown += "\\x";
                shown += "0123456789abcdef"[c >> 4];
                shown += "0123456789abcdef"[c & 15];
            } else {
                shown += static_cast<char>(c);
            }
        }
        if (url.size() > 200) shown += "...";
        Log::error("LinkOpener: refused \"" + shown + "\": " + why);
        tellThePlayer();
        return false;
    }
    auto& backend = state().backend;
    const bool opened = backend ? backend(url) : Device::openUrl(url);
    if (!opened) tellThePlayer();
    return opened;
}

int LinkOpener::openersRunning() {
    return ::openersRunning.load();
}

void LinkOpener::setBackend(Backend backend) {
    state().backend = std::move(backend);
}

void LinkOpener::setAllowedHosts(std::vector<std::string> hosts) {
    state().hosts = std::move(hosts);
}

const std::vector<std::string>& LinkOpener::allowedHosts() {
    return state().hosts;
}

LinkOpener::Backend LinkOpener::desktopOpener() {
    return [](std::string_view url) {
        std::string program = "xdg-open";
        std::string link(url);
        char* argv[] = {program.data(), link.data(), nullptr};
        pid_t pid = 0;
        // A program that is not on the machine fails here: the exec's fault comes back from the spawn.
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            Log::error("LinkOpener: xdg-open could not be started for " + link);
            return false;
        }
        Log::info("Opening " + link);
        // The opener hands the link on and ends; its answer comes later, on a thread that collects it.
        // One that gives up (no browser, a refused link) soon is told in the frame after.
        ++::openersRunning;
        std::thread waiter = MainThread::startWorker([pid, link] {
            const auto started = std::chrono::steady_clock::now();
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            if (failed && std::chrono::steady_clock::now() - started < kOpenerAnswerSeconds) {
                const std::string how = WIFEXITED(status)
                                            ? "exit status " + std::to_string(WEXITSTATUS(status))
                                            : std::string("it was stopped");
                MainThread::post([link, how] {
                    Log::error("LinkOpener: xdg-open could not open " + link + " (" + how + ")");
                    tellThePlayer();
                });
            }
            --::openersRunning;
        });
        waiter.detach();
        return true;
    };
}
