#include "platform/storage/FileSystem.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log/Log.h"

namespace {

// With a test fault set, data goes out in pieces this small so the fault can cut a file almost anywhere.
constexpr std::size_t kFaultChunkBytes = 16;

std::function<bool(std::size_t)>& writeFault() {
    static std::function<bool(std::size_t)> fault;
    return fault;
}

std::string osError(int err) {
    return std::strerror(err);
}

template <class Container>
std::optional<Container> readWhole(const std::string& path, std::string* error) {
    auto fail = [&](int err) -> std::optional<Container> {
        if (error) *error = osError(err);
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    Container out;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail(err);
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> FileSystem::readText(const std::string& path, std::string* error) {
    return readWhole<std::string>(path, error);
}

std::optional<std::vector<std::uint8_t>> FileSystem::readBytes(const std::string& path, std::string* error) {
    return readWhole<std::vector<std::uint8_t>>(path, error);
}

bool FileSystem::exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileSystem::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno != ENOENT) Log::error(path + ": cannot delete: " + osError(errno));
    return false;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    Log::error(from + ": cannot rename to " + to + ": " + osError(errno));
    return false;
}

bool FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) return true;
    Log::error(path + ": cannot create the folder: " + (ec ? ec.message() : std::string("not a folder")));
    return false;
}

std::string FileSystem::join(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    if (a.empty() || b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

bool FileSystem::writeAtomic(const std::string& path, std::string_view contents) {
    // The file already holds exactly these bytes (a save with nothing changed): leave it as it is,
    // which costs a read instead of two trips to the disk.
    if (!writeFault()) {
        if (auto current = readText(path); current && *current == contents) return true;
    }
    std::string tempPath = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::error(path + ": cannot create a temporary file beside it: " + osError(errno) +
                   "; the old contents are kept");
        return false;
    }
    auto fail = [&](const char* what) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tempPath.c_str());
        Log::error(path + ": " + what + ": " + osError(err) + "; the old contents are kept");
        return false;
    };
    // mkstemp makes the file private; give it the mode an ordinary new file would have.
    if (::fchmod(fd, 0644) != 0) return fail("cannot set the temporary file's mode");

    const auto& fault = writeFault();
    std::size_t written = 0;
    while (written < contents.size()) {
        std::size_t chunk = contents.size() - written;
        if (fault) chunk = std::min(chunk, kFaultChunkBytes);
        ssize_t n = ::write(fd, contents.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
        if (fault && fault(written)) {
            // A killed process cleans nothing up and says nothing: leave the partial temporary behind.
            ::close(fd);
            return false;
        }
    }
    if (::fsync(fd) != 0) return fail("cannot flush to disk");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close the temporary file");
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("cannot replace the file");

    // The rename lives in the folder's entry; sync it so the new name survives a power cut too.
    const std::string folder = folderOf(path);
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = dirFd >= 0 && (::fsync(dirFd) == 0 || errno == EINVAL);  // EINVAL: no folder sync here
    int err = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!synced) {
        Log::error(path + ": written, but its folder could not be synced: " + osError(err) +
                   "; the change may not survive a power cut");
        return false;
    }
    return true;
}

bool FileSystem::keepRejected(const std::string& path, const std::optional<std::string>& contents,
                              std::string_view fault, std::string_view outcome) {
    const std::string kept = path + ".rejected";
    const bool ok = contents ? writeAtomic(kept, *contents) : rename(path, kept);
    const std::string name = kept.substr(kept.find_last_of('/') + 1);
    Log::warning(path + ": " + std::string(fault) + (ok ? "; kept as " + name : "; no copy could be kept") +
                 "; " + std::string(outcome));
    return ok;
}

std::optional<std::string> FileSystem::createTempDirectory(std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        Log::error(pattern + ": cannot create a temporary folder: " + osError(errno));
        return std::nullopt;
    }
    return pattern;
}

void FileSystem::setWriteFaultForTests(std::function<bool(std::size_t bytesWritten)> fault) {
    writeFault() = std::move(fault);
}
