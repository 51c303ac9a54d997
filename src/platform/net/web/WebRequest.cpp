// WebRequest in a browser: the page's fetch() makes the request, on the browser's own network thread, and
// its answer comes back to the main thread between two frames; nothing here blocks or needs a thread.
// The rules are the desktop's where a page can keep them: https only (plain http to a loopback address
// where the run allows it), the byte cap counted on the body as it arrives (after the browser's own
// decoding), one timeout for the whole transfer, no cookies or credentials sent. The browser checks the
// certificates and follows the redirects itself (a redirect that leaves https fails the request); the
// other server must allow the page's origin (CORS), or the request fails as a connection error.

#include <emscripten.h>

#include <cstdint>
#include <span>
#include <unordered_map>

#include "platform/core/RunContext.h"
#include "platform/net/WebRequest.h"

namespace {

// What the page's fetch tells of a transfer that ended.
enum class Outcome { Body = 0, Failed = 1, TimedOut = 2, TooBig = 3, LeftHttps = 4 };

}  // namespace

// The requests on their way, by the number the page knows them by.
struct BrowserFetch {
    struct Pending {
        WebRequest* request;
        std::size_t maxBytes;
        double timeoutSeconds;
        PngLimits pictureLimits;
    };
    static std::unordered_map<int, Pending>& pending() {
        static std::unordered_map<int, Pending> all;
        return all;
    }
    static int start(WebRequest& request, const WebRequestSettings& settings);
    static char* room(int id, int size);
    static void answer(int id, Outcome outcome, long status);
    static void forget(const WebRequest& request);
};

extern "C" {

// The page asks for room for a body of `size` bytes; 0 when the request is gone.
EMSCRIPTEN_KEEPALIVE char* waymark_fetch_room(int id, int size) {
    return BrowserFetch::room(id, size);
}

EMSCRIPTEN_KEEPALIVE void waymark_fetch_answer(int id, int outcome, int status) {
    BrowserFetch::answer(id, Outcome(outcome), status);
}

}  // extern "C"

int BrowserFetch::start(WebRequest& request, const WebRequestSettings& settings) {
    static int next = 0;
    const int id = ++next;
    pending()[id] = {&request, settings.maxBytes, settings.totalTimeoutSeconds, settings.pictureLimits};
    // No commas outside parentheses and no backslashes in the script: the macro would take them for its own;
    // no === and no regular expressions either, which the formatter splits.
    EM_ASM(
        {
            var id = $0;
            var url = UTF8ToString($1);
            var maxBytes = $2;
            var all = Module.waymarkFetches || (Module.waymarkFetches = {});
            var stop = new AbortController();
            var timedOut = false;
            var timer = setTimeout(
                function() {
                    timedOut = true;
                    stop.abort();
                },
                Math.max(1, $3 * 1000));
            all[id] = stop;
            function answer(outcome, status, bytes) {
                clearTimeout(timer);
                if (all[id] != stop) return;  // dropped by the game, or answered already
                delete all[id];
                var room = bytes ? _waymark_fetch_room(id, bytes.length) : 0;
                if (room) HEAPU8.set(bytes, room);
                _waymark_fetch_answer(id, outcome, status);
            }
            var options = {};
            options.signal = stop.signal;
            options.credentials = "omit";
            options.cache = "no-cache";
            fetch(url, options)
                .then(function(r) {
                    if (r.redirected && r.url.toLowerCase().indexOf("https:") != 0)
                        return answer(4, r.status, null);
                    if (r.status >= 400) {
                        stop.abort();
                        return answer(0, r.status, null);
                    }
                    var reader = r.body.getReader();
                    var parts = [];
                    var total = 0;
                    function pump() {
                        return reader.read().then(function(chunk) {
                            if (chunk.done) {
                                var body = new Uint8Array(total);
                                var at = 0;
                                parts.forEach(function(p) {
                                    body.set(p, at);
                                    at += p.length;
                                });
                                return answer(0, r.status, body);
                            }
                            total += chunk.value.length;
                            if (total > maxBytes) {
                                stop.abort();
                                return answer(3, r.status, null);
                            }
                            parts.push(chunk.value);
                            return pump();
                        });
                    }
                    return pump();
                })
                .catch(function() { answer(timedOut ? 2 : 1, 0, null); });
        },
        id, request.url_.c_str(), double(settings.maxBytes), settings.totalTimeoutSeconds);
    return id;
}

char* BrowserFetch::room(int id, int size) {
    auto found = pending().find(id);
    if (found == pending().end() || size < 0) return nullptr;
    std::string& body = found->second.request->body_;
    body.assign(std::size_t(size), '\0');
    return body.data();
}

void BrowserFetch::answer(int id, Outcome outcome, long status) {
    auto found = pending().find(id);
    if (found == pending().end()) return;
    const Pending p = found->second;
    pending().erase(found);
    WebRequest& r = *p.request;
    r.status_ = status;
    if (outcome == Outcome::TooBig) {
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "body larger than " + std::to_string(p.maxBytes) + " bytes";
    } else if (outcome == Outcome::TimedOut) {
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "the transfer timed out after " + std::to_string(int(p.timeoutSeconds)) + " s";
    } else if (outcome == Outcome::LeftHttps) {
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "a redirect left https";
    } else if (outcome != Outcome::Body) {
        // The page is told no more than this: a refused connection, a bad certificate and a server that
        // does not allow this page look the same to it.
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "the browser could not fetch it (no connection, a refused certificate, or no CORS)";
    } else if (status >= 400) {
        r.result_ = WebRequest::Result::ProtocolError;
        r.error_ = "HTTP " + std::to_string(status);
    } else {
        r.result_ = WebRequest::Result::Success;
    }
    if (r.result_ != WebRequest::Result::Success) r.body_.clear();
    if (r.result_ == WebRequest::Result::Success && r.kind_ == WebRequest::Kind::Texture) {
        auto texture = std::make_shared<Texture2D>(2, 2);
        std::string why;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.body_.data());
        if (texture->loadImage(std::span(bytes, r.body_.size()), &why, p.pictureLimits)) {
            r.texture_ = std::move(texture);
        } else {
            r.result_ = WebRequest::Result::DataProcessingError;
            r.error_ = "picture: " + why;
            r.body_.clear();
        }
    }
    r.done_.store(true, std::memory_order_release);
}

void BrowserFetch::forget(const WebRequest& request) {
    for (auto it = pending().begin(); it != pending().end(); ++it) {
        if (it->second.request != &request) continue;
        EM_ASM(
            {
                var all = Module.waymarkFetches || {};
                var stop = all[$0];
                delete all[$0];
                if (stop) stop.abort();
            },
            it->first);
        pending().erase(it);
        return;
    }
}

WebRequestSettings& WebRequestSettings::current() {
    return RunContext::current().get<WebRequestSettings>();
}

std::optional<std::string> WebRequest::refusal(const std::string& url, const WebRequestSettings& settings) {
    if (url.empty()) return "no address";
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return "the address holds a space or a control character";
    }
    // The browser's own reading of the address: 0 fetched, 1 not a web address, 2 not https.
    const int verdict = EM_ASM_INT(
        {
            var u;
            try {
                u = new URL(UTF8ToString($0));
            } catch (e) {
                return 1;
            }
            if ((u.protocol != "https:" && u.protocol != "http:") || !u.hostname) return u.hostname ? 2 : 1;
            if (u.protocol == "https:") return 0;
            // 127.0.0.0/8 as an address (not a name that starts with "127."), localhost and [::1].
            var host = u.hostname.toLowerCase();
            var parts = host.split(".");
            var address = parts.length == 4 && parts[0] == "127";
            parts.forEach(function(p) { address = address && String(Number(p)) == p && Number(p) <= 255; });
            var loopback = host == "localhost" || host == "[::1]" || address;
            return $1 && loopback ? 0 : 2;
        },
        url.c_str(), settings.allowLoopbackHttp ? 1 : 0);
    if (verdict == 1) return "not a web address";
    if (verdict == 2) return "only https addresses are fetched";
    return std::nullopt;
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, Kind kind) {
    return get(std::move(url), kind, WebRequestSettings::current());
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, Kind kind, const WebRequestSettings& settings) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), kind));
    if (auto why = refusal(request->url_, settings)) {
        request->result_ = Result::ConnectionError;
        request->error_ = *why;
        request->done_.store(true, std::memory_order_release);
        return request;
    }
    request->run(settings);
    return request;
}

WebRequest::WebRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

WebRequest::~WebRequest() {
    abandoned_.store(true, std::memory_order_relaxed);
    BrowserFetch::forget(*this);
}

void WebRequest::run(const WebRequestSettings& settings) {
    BrowserFetch::start(*this, settings);
}
