/*
 * Fetches one web address on a worker thread and hands the finished answer to the thread that
 * polls for it. The address is vetted on the caller's thread first, so a refused request comes
 * back already finished and without a thread. Otherwise the worker drives libcurl, whose callbacks
 * gather the body and watch for abandonment, and then sorts the outcome into result, error, body
 * and picture. Those fields are plain: the worker alone writes them until it sets the done flag,
 * and readers must see that flag before touching them.
 */
#include "platform/net/WebRequest.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>
#include <mutex>
#include <span>

#include "platform/core/RunContext.h"
#include "platform/net/Curl.h"
#include "platform/storage/FileSystem.h"

namespace {

struct Transfer {
    std::string* body;
    std::size_t maxBytes;
    bool overCap = false;
    const std::atomic<bool>* abandoned;
};

// Anything but the full byte count makes libcurl end the transfer; run() then tells the cap from
// other write failures by overCap.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The subtraction cannot wrap, because the body starts empty and grows only past this test.
    // With a cap of 65536 and 60000 bytes held, 5536 more fit and a chunk of 6000 is refused
    // whole.
    if (n > t->maxBytes - t->body->size()) {
        t->overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body->append(data, n);
    return n;
}

// A nonzero return makes libcurl abort the transfer. Relaxed order is enough, since the flag
// publishes no other data.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abandoned->load(std::memory_order_relaxed) ? 1 : 0;
}

// 127.0.0.0/8 as an address (not a name that starts with "127."), localhost and [::1].
bool isLoopbackHost(std::string host) {
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// A certificate file of ours is a few kilobytes; a system bundle about two hundred.
constexpr std::size_t kMostCertificateBytes = 4u << 20;

// Zero or a negative setting becomes 1 ms, because libcurl reads a timeout of 0 as its default,
// not as no time at all; 2.5 gives 2500.
long millis(double seconds) {
    return seconds <= 0.0 ? 1L : long(seconds * 1000.0);
}

}  // namespace

WebRequestSettings& WebRequestSettings::current() {
    return RunContext::current().get<WebRequestSettings>();
}

// An empty optional means the address may be fetched.
std::optional<std::string> WebRequest::refusal(const std::string& url, const WebRequestSettings& settings) {
    if (url.empty()) return "no address";
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return "the address holds a space or a control character";
    }
    const Curl* curl = Curl::get();
    if (!curl) return std::string(Curl::kMissing);
    CURLU* parsed = curl->url();
    std::optional<std::string> why;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl->url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl->url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        why = "not a web address";
    } else {
        const std::string kind(scheme);
        const bool web = kind == "https" || kind == "http";
        const bool hasHost = web && curl->url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
        const bool httpAllowed = settings.allowLoopbackHttp && hasHost && isLoopbackHost(host);
        if (!web || (kind == "http" && !httpAllowed)) {
            why = "only https addresses are fetched";
        } else if (!hasHost) {
            why = "not a web address";
        }
    }
    // libcurl allocated these strings, so its own free releases them; one that was never filled is
    // still null, which it accepts.
    curl->free(scheme);
    curl->free(host);
    curl->url_cleanup(parsed);
    return why;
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
    // The thread holds the request by a plain pointer: the destructor joins it before anything goes.
    WebRequest* self = request.get();
    // The settings are captured by value, so the worker never reads the caller's object, which may
    // change or go away meanwhile.
    request->thread_ = std::thread([self, settings] { self->run(settings); });
    return request;
}

WebRequest::WebRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

WebRequest::~WebRequest() {
    // Set before the join, or the join would wait out the whole transfer. A refused request has no
    // thread to join.
    abandoned_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void WebRequest::run(const WebRequestSettings& settings) {
    // get() checked the address, which loaded the library.
    const Curl& api = *Curl::get();
    CURL* curl = api.easy_init();
    Transfer transfer{&body_, settings.maxBytes, false, &abandoned_};
    char curlError[CURL_ERROR_SIZE] = {};
    const char* protocols = settings.allowLoopbackHttp ? "http,https" : "https";
    api.easy_setopt(curl, CURLOPT_URL, url_.c_str());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // refusal() saw only the first address, so this is what holds redirects to https, even when
    // the first request was loopback http.
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, settings.maxRedirects);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The certificates are read here, not by the web library: a FIFO or a device named as the file would
    // hold its open() for ever, and the game's exit waits for this thread.
    std::optional<std::string> certificates;
    if (!settings.caFile.empty()) {
        std::string why;
        certificates = FileSystem::readText(settings.caFile, &why, kMostCertificateBytes);
        if (!certificates) {
            api.easy_cleanup(curl);
            result_ = Result::ConnectionError;
            error_ = "the certificate file " + settings.caFile + ": " + why;
            done_.store(true, std::memory_order_release);
            return;
        }
        // CURL_BLOB_COPY gives libcurl its own copy, so the blob can leave scope before the
        // transfer.
        curl_blob blob{certificates->data(), certificates->size(), CURL_BLOB_COPY};
        api.easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(settings.connectTimeoutSeconds));
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis(settings.totalTimeoutSeconds));
    // Keeps libcurl from using signals for timeouts, which is unsuited to a process with several
    // threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl leaves the progress callback uncalled unless this is 0, and abandoning a request
    // depends on it.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    // Lets libcurl refuse a declared length over the cap before the body arrives. A cap too large
    // for the signed curl_off_t skips this, and onData still counts.
    if (std::uint64_t(settings.maxBytes) < std::uint64_t(1) << 62)
        api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxBytes));

    const CURLcode code = api.easy_perform(curl);
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
    // Tested first, because a body stopped by onData otherwise shows up as a mere write error.
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result_ = Result::ConnectionError;
        error_ = "body larger than " + std::to_string(settings.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result_ = Result::ConnectionError;
        error_ = curlError[0] ? curlError : api.easy_strerror(code);
    } else if (status_ >= 400) {
        result_ = Result::ProtocolError;
        error_ = "HTTP " + std::to_string(status_);
    } else {
        result_ = Result::Success;
    }
    api.easy_cleanup(curl);
    // Drops partial bodies and error pages, so text() is empty after a failure.
    if (result_ != Result::Success) body_.clear();

    // Decoding happens here on the worker, before done is set; texture_ stays null unless it
    // succeeds.
    if (result_ == Result::Success && kind_ == Kind::Texture) {
        auto texture = std::make_shared<Texture2D>(2, 2);
        std::string why;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(body_.data());
        if (texture->loadImage(std::span(bytes, body_.size()), &why, settings.pictureLimits)) {
            texture_ = std::move(texture);
        } else {
            result_ = Result::DataProcessingError;
            error_ = "picture: " + why;
            body_.clear();
        }
    }
    // Must stay the last write: the release pairs with the acquire in isDone() and makes every
    // field above visible to the reader.
    done_.store(true, std::memory_order_release);
}
