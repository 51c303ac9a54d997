/*
 * Fetches from a loopback HTTPS server and checks how each request ends: with text, with a decoded
 * picture, or with an error that names its reason. Requests run in the background, so a test
 * starts one, polls until it is done and only then reads the result. The shared fixture owns the
 * server and holds settings that trust its certificate and keep time and size limits small. The
 * cases cover redirects, oversized bodies, stalls, refused addresses, bad certificate files and
 * requests dropped halfway.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "net/LoopbackHttpsServer.h"
#include "platform/image/PngWriter.h"

namespace {

// Every request must end, one way or another, well within this.
constexpr auto kMostSeconds = std::chrono::seconds(15);

// Polls every 5 ms on the steady clock, which changes of the system time do not move. The answer
// comes from a last look at the request and not from how the loop ended, so one that finishes
// right at the deadline still counts as done.
bool waitFor(const WebRequest& request) {
    const auto deadline = std::chrono::steady_clock::now() + kMostSeconds;
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return request.isDone();
}

std::string smallPng() {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    auto png = PngWriter::encode(4, 4, 4, pixels);
    return {png->begin(), png->end()};
}

// The test framework builds a new fixture for each test, so paths served in one test do not exist
// in another.
class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() {
        settings.caFile = server.caFile();
        settings.connectTimeoutSeconds = 2.0;
        settings.totalTimeoutSeconds = 2.0;  // the stalled server's case
        // 1 MiB, which is the 1048576 that the size errors below quote; a change here has to be
        // made there too.
        settings.maxBytes = 1u << 20;
    }
    LoopbackHttpsServer server;
    WebRequestSettings settings;
};

TEST_F(WebRequestTest, FetchesTextAndPicturesFromATrustedServer) {
    server.serve("/promo.json", R"({"gameName":"Tiny Tanks"})", "application/json");
    server.serve("/a.png", smallPng(), "image/png");
    server.redirect("/moved.json", server.url("/promo.json"));
    // All three requests are started before the first wait, so they can be under way at the same
    // time.
    auto text = WebRequest::get(server.url("/promo.json"), WebRequest::Kind::Text, settings);
    auto moved = WebRequest::get(server.url("/moved.json"), WebRequest::Kind::Text, settings);
    auto picture = WebRequest::get(server.url("/a.png"), WebRequest::Kind::Texture, settings);
    for (auto* r : {text.get(), moved.get(), picture.get()}) {
        ASSERT_TRUE(waitFor(*r));
        EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->url() << ": " << r->error();
    }
    EXPECT_EQ(text->text(), R"({"gameName":"Tiny Tanks"})");
    EXPECT_EQ(moved->text(), text->text());
    ASSERT_TRUE(picture->texture());
    EXPECT_EQ(picture->texture()->width(), 4);
}

TEST_F(WebRequestTest, HostileServersFailCleanly) {
    // Ten times the fixture's maxBytes.
    server.serve("/big", std::string(10u << 20, 'x'));
    // A gzip body can be far smaller than what it unpacks to, so the size limit has to hold for
    // the unpacked bytes.
    server.gzipBomb("/bomb", 64u << 20);
    server.stall("/stall", 10.0);
    server.redirect("/to-file", "file:///etc/passwd");
    server.redirect("/to-http", "http://127.0.0.1:" + std::to_string(server.port()) + "/big");
    server.serve("/huge.png", LoopbackHttpsServer::pngHeaderOnly(65535, 65535), "image/png");
    server.serve("/missing", "gone", "text/plain", 404);
    // Six redirects in a row, from /loop0 to /loop6, and nothing is served at /loop6. The expected
    // error therefore needs the request to give up before it follows the sixth.
    for (int i = 0; i < 6; ++i)
        server.redirect("/loop" + std::to_string(i), server.url("/loop" + std::to_string(i + 1)));

    struct Case {
        const char* name;
        std::string url;
        WebRequest::Kind kind;
        bool trusted;
        WebRequest::Result result;
        const char* error;  // a part of the reason
    };
    // The result tells how far a request came: ConnectionError if it was refused or broken off,
    // ProtocolError if the server answered with an error status, DataProcessingError if the body
    // arrived but did not decode. The first case asks for /missing too, but must fail on the
    // certificate before any 404 is seen. "rotocol" leaves out its first letter to match both
    // "Protocol" and "protocol".
    const Case cases[] = {
        {"self-signed certificate not trusted", server.url("/missing"), WebRequest::Kind::Text, false,
         WebRequest::Result::ConnectionError, "certificate"},
        {"10 MB body", server.url("/big"), WebRequest::Kind::Text, true, WebRequest::Result::ConnectionError,
         "larger than 1048576 bytes"},
        {"gzip bomb", server.url("/bomb"), WebRequest::Kind::Text, true, WebRequest::Result::ConnectionError,
         "larger than 1048576 bytes"},
        {"stalled server", server.url("/stall"), WebRequest::Kind::Text, true,
         WebRequest::Result::ConnectionError, "timed out"},
        {"redirect to file://", server.url("/to-file"), WebRequest::Kind::Text, true,
         WebRequest::Result::ConnectionError, "rotocol"},
        {"redirect to http://", server.url("/to-http"), WebRequest::Kind::Text, true,
         WebRequest::Result::ConnectionError, "rotocol"},
        {"too many redirects", server.url("/loop0"), WebRequest::Kind::Text, true,
         WebRequest::Result::ConnectionError, "redirect"},
        {"65535 x 65535 picture", server.url("/huge.png"), WebRequest::Kind::Texture, true,
         WebRequest::Result::DataProcessingError, "exceeds user limit"},
        {"error status", server.url("/missing"), WebRequest::Kind::Text, true,
         WebRequest::Result::ProtocolError, "HTTP 404"},
        {"plain http", "http://127.0.0.1:" + std::to_string(server.port()) + "/missing",
         WebRequest::Kind::Text, true, WebRequest::Result::ConnectionError, "only https"},
        {"file address", "file:///etc/passwd", WebRequest::Kind::Text, true,
         WebRequest::Result::ConnectionError, "only https"},
        {"no address", "", WebRequest::Kind::Text, true, WebRequest::Result::ConnectionError, "no address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that taking away the certificate file for one case leaves it in place for the
        // others.
        WebRequestSettings s = settings;
        if (!c.trusted) s.caFile.clear();
        const auto started = std::chrono::steady_clock::now();
        auto request = WebRequest::get(c.url, c.kind, s);
        ASSERT_TRUE(waitFor(*request));
        EXPECT_LT(std::chrono::steady_clock::now() - started, kMostSeconds);
        EXPECT_EQ(request->result(), c.result) << request->error();
        EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
        // Holds for the 404 as well, though the server sends the body "gone" with it: a failed
        // request hands out no content.
        EXPECT_TRUE(request->text().empty());
        EXPECT_FALSE(request->texture());
    }
}

TEST_F(WebRequestTest, PlainHttpOnlyToLoopbackAndOnlyWhenAllowed) {
    // Default settings and not the fixture's. refusal() needs no request, and here a true value
    // means that the address is refused.
    WebRequestSettings s;
    EXPECT_TRUE(WebRequest::refusal("http://127.0.0.1:8080/a", s));
    s.allowLoopbackHttp = true;
    EXPECT_FALSE(WebRequest::refusal("http://127.0.0.1:8080/a", s));
    EXPECT_FALSE(WebRequest::refusal("http://localhost/a", s));
    EXPECT_FALSE(WebRequest::refusal("http://[::1]:9/a", s));
    EXPECT_TRUE(WebRequest::refusal("http://10.0.0.1/a", s));
    // The host only begins like the loopback address, so the whole host has to be compared and not
    // its start.
    EXPECT_TRUE(WebRequest::refusal("http://127.0.0.1.example.com/a", s));
    EXPECT_TRUE(WebRequest::refusal("ftp://127.0.0.1/a", s));
    // The space is what gets this address refused; the same kind of address without one passes on
    // the next line.
    EXPECT_TRUE(WebRequest::refusal("https://example.com/a b", s));
    EXPECT_FALSE(WebRequest::refusal("https://example.com/a", s));
}

// A certificate file that is no regular file is refused at once: a FIFO would hold the open for ever,
// and the game's exit with it, since it waits for the request's thread.
TEST_F(WebRequestTest, CertificatesThatAreNoFileFailTheRequestAtOnce) {
    server.serve("/promo.json", "{}", "application/json");
    // Placed beside the server's own certificate file, in a directory that is known to exist.
    const std::string fifo = std::filesystem::path(server.caFile()).parent_path() / "ca.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& ca : {fifo, server.caFile() + ".missing"}) {
        SCOPED_TRACE(ca);
        WebRequestSettings s = settings;
        s.caFile = ca;
        auto request = WebRequest::get(server.url("/promo.json"), WebRequest::Kind::Text, s);
        // waitFor() would allow 15 seconds, far too long for a refusal that has to come at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!request->isDone()) {
            // Let a reader stuck on the FIFO go, so that the failure is reported and not a hang.
            int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing fails at once if nobody is reading, so writer may be
            // -1. If a reader is waiting, the open lets it go on and the close gives it the end of
            // the file.
            if (writer >= 0) ::close(writer);
            // Records the failure without leaving the test, so the other path is still tried.
            ADD_FAILURE() << "the request still waits on its certificate file";
            continue;
        }
        EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError);
        EXPECT_NE(request->error().find("the certificate file " + ca + ": "), std::string::npos)
            << request->error();
    }
    // The certificates read into memory are still the ones trusted.
    auto trusted = WebRequest::get(server.url("/promo.json"), WebRequest::Kind::Text, settings);
    ASSERT_TRUE(waitFor(*trusted));
    EXPECT_EQ(trusted->result(), WebRequest::Result::Success) << trusted->error();
}

TEST_F(WebRequestTest, DroppingARequestEndsItsTransfer) {
    server.stall("/stall", 10.0);
    WebRequestSettings s = settings;
    // Longer than the server's stall of 10 seconds and than the 5 seconds allowed below, so that
    // no timeout can end the transfer in place of the drop.
    s.totalTimeoutSeconds = 30.0;
    const auto started = std::chrono::steady_clock::now();
    {
        auto request = WebRequest::get(server.url("/stall"), WebRequest::Kind::Text, s);
        // Gives the transfer time to get under way. The request is then dropped at the closing
        // brace, and whatever waiting that takes is part of the time measured below.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace
