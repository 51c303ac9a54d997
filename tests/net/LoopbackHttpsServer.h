/*
 * Runs an httplib server on its own thread, so a test can act as the client from the thread it is
 * already on. The constructor writes the certificate, binds a port, starts listening and returns
 * once the server is running, so the port and URLs can be used from then on. The route helpers
 * register GET handlers that own copies of what they send; the stalling one also watches a stop
 * flag in the object, which the destructor raises before it stops the server and joins the thread.
 * The gzip and PNG builders are static and need no server.
 */
#pragma once
// LoopbackHttpsServer: a real HTTPS server on 127.0.0.1 for the tests, with a certificate it makes for
// itself (so the client trusts it only when told to), started by the constructor and stopped by the
// destructor. Routes are added with serve() or on server() directly.
// Also makes the hostile bodies the tests serve: a gzip bomb and a PNG header of any size.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpsServer {
public:
    LoopbackHttpsServer() {
        char pattern[] = "/tmp/waymark-https-XXXXXX";
        // mkdtemp writes the real name over the six X's, so the pattern must be a writable array.
        // Each server gets a folder of its own.
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        writeCertificate(dir_ + "/cert.pem", dir_ + "/key.pem");
        server_ =
            std::make_unique<httplib::SSLServer>((dir_ + "/cert.pem").c_str(), (dir_ + "/key.pem").c_str());
        if (!server_->is_valid()) throw std::runtime_error("the test server cannot use its certificate");
        // The system picks a free port. Binding here, before the thread starts, means the port
        // number is already stored when listening begins.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackHttpsServer() {
        // The flag goes up first so that a stalling handler leaves at its next 20 ms check;
        // otherwise the join could last as long as the stall. The folder is removed when the
        // thread has ended.
        stopping_ = true;
        server_->stop();
        thread_.join();
        std::filesystem::remove_all(dir_);
    }

    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    httplib::SSLServer& server() { return *server_; }
    const std::string& caFile() const { return caFile_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    void serve(const std::string& path, std::string body,
               const std::string& type = "application/octet-stream", int status = 200) {
        server_->Get(path,
                     [body = std::move(body), type, status](const httplib::Request&, httplib::Response& res) {
                         res.status = status;
                         res.set_content(body, type.c_str());
                     });
    }
    // Answers nothing for up to `seconds`, or until the server stops.
    void stall(const std::string& path, double seconds) {
        server_->Get(path, [this, seconds](const httplib::Request&, httplib::Response& res) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!stopping_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("late", "text/plain");
        });
    }
    void redirect(const std::string& path, const std::string& to) {
        server_->Get(path, [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
    }
    // `decodedBytes` zeros, gzip-compressed, sent as a gzip-encoded body.
    void gzipBomb(const std::string& path, std::size_t decodedBytes) {
        // The zeros exist in memory in full while they are packed, but the handler keeps only the
        // small packed form.
        std::string packed = gzip(std::string(decodedBytes, '\0'));
        server_->Get(path, [packed](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(packed, "application/json");
        });
    }

    static std::string gzip(const std::string& data) {
        z_stream z{};
        // Window bits of 31 are 15, the largest window, plus 16, which asks zlib for a gzip
        // wrapper instead of its own.
        deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
        // deflateBound gives the largest size the output can reach, so a single deflate call with
        // Z_FINISH completes the stream. The string is cut to the real length afterwards.
        std::string out(deflateBound(&z, data.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    // A PNG signature and header claiming width x height RGBA pixels, with an empty image stream.
    static std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        std::string ihdr;
        auto be32 = [](std::string& s, std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
        };
        be32(ihdr, width);
        be32(ihdr, height);
        // The length is passed explicitly because the bytes include zeros, at which a plain C
        // string would end. With the two sizes this makes 4 + 4 + 5 = 13 bytes.
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        chunk(png, "IHDR", ihdr);
        chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
        chunk(png, "IEND", "");
        return png;
    }

private:
    // The length field counts the data alone, while the checksum covers type and data. For IHDR
    // the length is 13 and the checksum runs over 17 bytes; for the empty IEND they are 0 and 4.
    // The type must have four characters.
    static void chunk(std::string& png, const char* type, const std::string& data) {
        auto be32 = [](std::string& s, std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
        };
        be32(png, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        png += body;
        be32(png, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    }

    void writeCertificate(const std::string& certPath, const std::string& keyPath) {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // X.509 versions count from zero, so 2 means version 3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same, which makes the certificate self-signed. The name is
        // copied, so its entry has to be added before this call.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative names are what a client compares with the host it connects to. The CA
        // entries let the same certificate serve as the trusted root, which is why caFile_ points
        // to it.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // The signature covers the fields and extensions, so signing comes after the last of them
        // is set.
        X509_sign(cert, key, EVP_sha256());
        FILE* f = std::fopen(certPath.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        f = std::fopen(keyPath.c_str(), "w");
        // No cipher is given, so the key is stored unencrypted and the server can load it without
        // a passphrase.
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(cert);
        EVP_PKEY_free(key);
        caFile_ = certPath;
    }

    std::string dir_;
    std::string caFile_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
    // Atomic because the destructor sets it while handlers read it on the server's threads.
    std::atomic<bool> stopping_{false};
};
