#pragma once
// WebRequest: one GET of a web address, run on a thread of its own so the frame loop goes on; a routine
// waits for it with `co_await waitUntil([&] { return request->isDone(); })`. Text requests keep the body;
// texture requests also decode it as a PNG.
// Needs: what comes from the network is untrusted: https only, certificates checked, a byte cap, a redirect
//   limit, timeouts for connecting and for the whole transfer, and a picture cap on decoding.
// How: libcurl with TLS verification on and https as the only protocol, also for redirects; the byte cap is
//   counted in the write callback on the bytes after any gzip decoding, so a small compressed body cannot
//   grow past it. Plain http is taken only for a loopback address, and only where the run allows it (tests).
// Dropping the request ends the transfer within a moment and waits for its thread.
// In a browser the page's fetch() makes the request, with no thread: the answer comes in a later frame.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/image/Texture2D.h"

struct WebRequestSettings {
    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;
    std::size_t maxBytes = 8u << 20;  // of the body, after decoding
    long maxRedirects = 3;
    std::string caFile;              // more certificates to trust (a test server's); empty: the system's
    bool allowLoopbackHttp = false;  // http to 127.0.0.0/8, localhost or [::1]: tests only
    PngLimits pictureLimits{};

    // The run's settings, which every request takes when it starts.
    static WebRequestSettings& current();
};

class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    enum class Kind { Text, Texture };

    static std::shared_ptr<WebRequest> get(std::string url, Kind kind = Kind::Text);
    static std::shared_ptr<WebRequest> get(std::string url, Kind kind, const WebRequestSettings& settings);
    static std::shared_ptr<WebRequest> getTexture(std::string url) {
        return get(std::move(url), Kind::Texture);
    }
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // The fields below are read once isDone() is true.
    Result result() const { return result_; }
    // What went wrong, for a log line: "connect timed out", "HTTP 404", "body larger than 65536 bytes".
    const std::string& error() const { return error_; }
    long responseCode() const { return status_; }
    const std::string& text() const { return body_; }
    // Texture requests: the decoded picture on success.
    const TexturePtr& texture() const { return texture_; }

    // Whether a request to `url` would be sent at all; the refusal's reason otherwise.
    static std::optional<std::string> refusal(const std::string& url, const WebRequestSettings& settings);

private:
    WebRequest(std::string url, Kind kind);
    void run(const WebRequestSettings& settings);
    friend struct BrowserFetch;  // the browser build's answers (platform/net/web/)

    std::string url_;
    Kind kind_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abandoned_{false};
    Result result_ = Result::InProgress;
    std::string error_;
    long status_ = 0;
    std::string body_;
    TexturePtr texture_;
    std::thread thread_;
};
