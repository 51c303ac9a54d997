#pragma once
// Curl: the web library, loaded the first time a web request or an address check needs it, so that a
// run that fetches nothing (headless play, most starts) does not load it and the dozen libraries it
// brings. Only platform/net .cpp files include this header.

#include <curl/curl.h>

struct Curl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_free) free;

    // The library, loaded and set up once; null (with one error line, logged once) when it cannot be
    // loaded, and then every request fails with that reason.
    static const Curl* get();
    static constexpr const char* kMissing = "the web library (libcurl.so.4) cannot be loaded";
};
