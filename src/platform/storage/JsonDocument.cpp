#include "platform/storage/JsonDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonText.h"

namespace {

// Fields named in a fault are cut to this many characters, keeping the innermost part.
constexpr std::size_t kMaxFieldChars = 200;

std::string bytes(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

JsonDocument::JsonDocument(JsonValue value, std::string file)
    : value_(std::move(value)), file_(std::move(file)) {}

JsonDocument JsonDocument::parse(std::string_view text, const JsonLimits& limits, std::string file) {
    JsonDocument document(JsonValue(), std::move(file));
    if (text.size() > limits.maxBytes) {
        document.addError("", "expected at most " + bytes(limits.maxBytes) + ", got " + bytes(text.size()));
        return document;
    }
    JsonText::Parsed parsed = JsonText::parse(text, limits);
    if (parsed.ok) {
        document.value_ = std::move(parsed.value);
    } else {
        document.addError(parsed.faultField, parsed.fault);
    }
    return document;
}

std::optional<std::string> JsonDocument::readFile(const std::string& path, std::size_t maxBytes,
                                                  std::string* fault) {
    auto fail = [&](std::string what) -> std::optional<std::string> {
        if (fault) *fault = std::move(what);
        return std::nullopt;
    };
    auto osFault = [&](int err) { return fail(std::string("cannot be read (") + std::strerror(err) + ")"); };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return osFault(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail("expected at most " + bytes(maxBytes) + ", got " +
                    bytes(static_cast<std::size_t>(info.st_size)));
    }
    // Read at most one byte past the limit, so a file that grows or has no size (a pipe) stays bounded.
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= maxBytes) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - text.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return osFault(err);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > maxBytes) return fail("expected at most " + bytes(maxBytes) + ", got more");
    return text;
}

const std::string& JsonDocument::error() const {
    static const std::string none;
    return errors_.empty() ? none : errors_.front();
}

JsonReader JsonDocument::root() const {
    return JsonReader(*this, &value_, "");
}

void JsonDocument::addError(const std::string& field, std::string_view message) const {
    std::string line = file_.empty() ? "" : file_ + ": ";
    if (field.size() > kMaxFieldChars) {
        std::size_t cut = field.size() - (kMaxFieldChars - 3);
        while (cut < field.size() && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) ++cut;
        line += "..." + field.substr(cut) + ": ";
    } else if (!field.empty()) {
        line += field + ": ";
    }
    line += message;
    errors_.push_back(std::move(line));
}
