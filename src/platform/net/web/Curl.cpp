// Curl in a browser: there is no libcurl to load (and loading one would end the page), so every web
// request fails with the reason a desktop without the library gives, and the game plays on.

#include "platform/net/Curl.h"

#include <mutex>
#include <string>

#include "platform/log/Log.h"

const Curl* Curl::get() {
    static std::once_flag once;
    std::call_once(once, [] {
        Log::error(std::string("web: ") + kMissing + ": the browser build makes no web requests");
    });
    return nullptr;
}
