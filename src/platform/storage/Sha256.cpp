#include "platform/storage/Sha256.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/log/Log.h"

namespace {

// Each thread keeps its digest context: made once, it serves every digest of that thread (the save
// writer hashes each save) without making one each time.
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
thread_local std::unique_ptr<EVP_MD_CTX, ContextFree> threadContext;

// Fetched once: naming the digest by EVP_sha256() at each start looks it up again.
const EVP_MD* sha256() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md ? md : EVP_sha256();
}

}  // namespace

std::array<std::uint8_t, 32> Sha256::digest(std::string_view utf8) {
    std::array<std::uint8_t, 32> out{};
    unsigned int length = 0;
    if (!threadContext) threadContext.reset(EVP_MD_CTX_new());
    EVP_MD_CTX* c = threadContext.get();
    // These only fail when OpenSSL cannot allocate.
    if (!c || EVP_DigestInit_ex(c, sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(c, utf8.data(), utf8.size()) != 1 ||
        EVP_DigestFinal_ex(c, out.data(), &length) != 1 || length != out.size()) {
        Log::error("Sha256::digest: OpenSSL could not compute the digest");
        out.fill(0);
    }
    return out;
}
