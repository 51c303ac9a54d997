#pragma once
// LinkOpener: the one door for outward links that come from settings or downloads (a promoted game's
// store page). Only https links go through; anything else is refused with one error line, since such a
// link may come from a file on a server. What opens an accepted link is the run's backend: by default
// the device's browser hand-off (Device::openUrl, which records and logs it); a platform shell can give
// its own.

#include <functional>
#include <string_view>

class LinkOpener {
public:
    using Backend = std::function<bool(std::string_view url)>;

    // True when the link was handed on.
    static bool open(std::string_view url);
    // An empty function goes back to Device::openUrl.
    static void setBackend(Backend backend);
};
