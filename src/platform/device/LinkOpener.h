#pragma once
// LinkOpener: the one door for outward links (rate us, the privacy policy, a promoted game's store
// page). Links come from settings and downloaded files, so each is checked before anything sees it:
// only an https link, printable ASCII without shell or quoting characters, at most kMaxLinkBytes, with no
// user-info, whose host is in the run's allowlist (the kit settings' "LinkHosts"). Anything else is
// refused with one error line. What opens an accepted link is the run's backend: by default the
// device's hand-off (Device::openUrl, which records and logs it, as a headless run does); a window
// installs the desktop's opener (desktopOpener()). A link refused, or one its opener could not open,
// also tells the player so in one short line on the screen (kNotOpenedNotice); nothing else changes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LinkOpener {
public:
    using Backend = std::function<bool(std::string_view url)>;

    // True when the link was handed on.
    static bool open(std::string_view url);
    // An empty function goes back to Device::openUrl.
    static void setBackend(Backend backend);

    // Hosts a link may lead to, matched whole and without regard to letter case. An empty list
    // (the default) opens nothing.
    static void setAllowedHosts(std::vector<std::string> hosts);
    static const std::vector<std::string>& allowedHosts();

    // Why the link may not be opened, or empty when it may.
    static std::string refusal(std::string_view url);

    // Starts the desktop's opener (xdg-open) with the link as its one argument: no shell is involved.
    // False when it cannot be started; when it ends with a fault soon after, the player is told in the
    // next frame (its end is waited for on a thread of its own).
    static Backend desktopOpener();
    // Desktop openers started and not yet ended.
    static int openersRunning();

    static constexpr const char* kNotOpenedNotice = "THE PAGE COULD NOT BE OPENED";
    static constexpr std::size_t kMaxLinkBytes = 2048;
};
