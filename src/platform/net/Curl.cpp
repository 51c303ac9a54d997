/*
 * Loads libcurl at run time and fills one table of its functions, shared by the whole process.
 * get() hands the table out only after each listed function was found and curl_global_init was
 * called; otherwise it returns null, on later calls too.
 */
#include "platform/net/Curl.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/log/Log.h"

namespace {

// F is deduced from the table's field, so the cast takes its signature from the curl header.
template <class F>
bool bind(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));  // NOLINT: the way to call into a loaded library
    return out != nullptr;
}

}  // namespace

const Curl* Curl::get() {
    static Curl api{};
    static const Curl* loaded = nullptr;
    static std::once_flag once;
    // Threads arriving together wait here until loading ends. A failure returns normally, which
    // counts as done, so it is not tried again.
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            Log::error(std::string("web: ") + kMissing + ": " + (why ? why : "not found"));
            return;
        }
        const bool all =
            bind(library, "curl_global_init", api.global_init) &&
            bind(library, "curl_easy_init", api.easy_init) &&
            bind(library, "curl_easy_setopt", api.easy_setopt) &&
            bind(library, "curl_easy_perform", api.easy_perform) &&
            bind(library, "curl_easy_getinfo", api.easy_getinfo) &&
            bind(library, "curl_easy_strerror", api.easy_strerror) &&
            bind(library, "curl_easy_cleanup", api.easy_cleanup) && bind(library, "curl_url", api.url) &&
            bind(library, "curl_url_set", api.url_set) && bind(library, "curl_url_get", api.url_get) &&
            bind(library, "curl_url_cleanup", api.url_cleanup) && bind(library, "curl_free", api.free);
        if (!all) {
            Log::error(std::string("web: ") + kMissing + ": a function is missing from it");
            return;  // the library stays loaded: nothing else would use it
        }
        // Runs inside call_once, before any caller can get the table and create a handle.
        api.global_init(CURL_GLOBAL_DEFAULT);
        loaded = &api;
    });
    return loaded;
}
