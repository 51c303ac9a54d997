#include "platform/storage/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"
#include "platform/storage/FileOps.h"

namespace {

std::function<void()>& changeListener() {
    static std::function<void()> listener;
    return listener;
}

void changed() {
    if (changeListener()) changeListener()();
}

std::string osError(int err) {
    return std::strerror(err);
}

std::string bytes(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

template <class Container>
std::optional<Container> readWhole(const std::string& path, std::size_t maxBytes,
                                   FileSystem::ReadFault* fault) {
    auto fail = [&](std::string reason, bool tooLarge = false) -> std::optional<Container> {
        if (fault) *fault = {std::move(reason), tooLarge};
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(osError(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int err = errno;
        ::close(fd);
        return fail(osError(err));
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(osError(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail("expected at most " + bytes(maxBytes) + ", got " + bytes(info.st_size), true);
    }
    Container out;
    out.reserve(static_cast<std::size_t>(info.st_size));
    // Read at most one byte past the limit, so a file that grows while it is read stays bounded too.
    char buffer[64 * 1024];
    while (out.size() <= maxBytes) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail(osError(err));
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (out.size() > maxBytes) return fail("expected at most " + bytes(maxBytes) + ", got more", true);
    return out;
}

template <class Container>
std::optional<Container> readWithReason(const std::string& path, std::string* error, std::size_t maxBytes) {
    FileSystem::ReadFault fault;
    auto out = readWhole<Container>(path, maxBytes, &fault);
    if (!out && error) *error = std::move(fault.reason);
    return out;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The same into `out`, keeping its room.
void folderInto(const std::string& path, std::string& out) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        out.assign(1, '.');
    } else if (slash == 0) {
        out.assign(1, '/');
    } else {
        out.assign(path, 0, slash);
    }
}

// Whether the regular file at `path` holds exactly `contents`, read a piece at a time (no copy of it).
bool holdsExactly(const std::string& path, std::string_view contents) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uint64_t>(info.st_size) == contents.size();
    char buffer[4096];
    std::size_t compared = 0;
    while (same) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0 && compared == contents.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        same = compared + got <= contents.size() && std::memcmp(buffer, contents.data() + compared, got) == 0;
        compared += got;
    }
    ::close(fd);
    return same;
}

std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Writes `contents` to a temporary beside `path` and renames it over `path`; `refuse` says why not.
template <class Refuse>
bool replaceWhole(FileOps& ops, const std::string& path, std::string_view contents, const Refuse& refuse) {
    // Kept with its room: a writer thread saving again and again makes no allocation for it.
    thread_local std::string tempPath;
    tempPath.assign(path);
    tempPath += ".tmp.XXXXXX";
    int fd = ops.createUnique(tempPath);
    if (fd < 0) return refuse("cannot create a temporary file beside it: " + osError(errno));
    auto fail = [&](const char* what) {
        const int err = errno;
        if (fd >= 0) ops.close(fd);
        ops.unlink(tempPath);
        return refuse(std::string(what) + ": " + osError(err));
    };
    // Held until the file is closed or the process ends: removeStaleTemporaries leaves a locked one alone.
    // (Between the close and the rename it is not held; a second game on the same folder starting in
    // that instant could take the temporary, and this save would then fail and say so.)
    if (ops.lock(fd) != 0) return fail("cannot lock the temporary file");
    // mkstemp makes the file private; give it the mode an ordinary new file would have.
    if (ops.setMode(fd, 0644) != 0) return fail("cannot set the temporary file's mode");
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t n = ops.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (ops.sync(fd) != 0) return fail("cannot flush to disk");
    const int closed = ops.close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close the temporary file");
    if (ops.rename(tempPath, path) != 0) return fail("cannot replace the file");
    changed();  // the new contents are in place
    return true;
}

}  // namespace

int FileSystem::openForWriting(const std::string& path, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return -1;
    };
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) where a plain open waits for one for ever.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return fail(errno == ENXIO ? "not a regular file" : osError(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int err = errno;
        ::close(fd);
        return fail(S_ISREG(info.st_mode) ? osError(err) : "not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(osError(err));
    }
    return fd;
}

std::optional<std::string> FileSystem::readBounded(const std::string& path, std::size_t maxBytes,
                                                   ReadFault* fault) {
    return readWhole<std::string>(path, maxBytes, fault);
}

std::optional<std::string> FileSystem::readText(const std::string& path, std::string* error,
                                                std::size_t maxBytes) {
    return readWithReason<std::string>(path, error, maxBytes);
}

std::optional<std::vector<std::uint8_t>> FileSystem::readBytes(const std::string& path, std::string* error,
                                                               std::size_t maxBytes) {
    return readWithReason<std::vector<std::uint8_t>>(path, error, maxBytes);
}

bool FileSystem::exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileSystem::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        changed();
        return true;
    }
    if (errno != ENOENT) Log::error(path + ": cannot delete: " + osError(errno));
    return false;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        changed();
        return true;
    }
    Log::error(from + ": cannot rename to " + to + ": " + osError(errno));
    return false;
}

bool FileSystem::createDirectories(const std::string& path, std::string* error) {
    // Only the non-throwing forms: a name too long, a loop of links or a parent that cannot be read is a
    // reason to report, not an exception.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code statEc;
    if (std::filesystem::is_directory(path, statEc)) return true;
    std::string reason = ec && ec != std::errc::file_exists ? ec.message()
                         : statEc                           ? statEc.message()
                                                            : std::string("not a folder");
    if (error) {
        *error = std::move(reason);
    } else {
        Log::error(path + ": cannot create the folder: " + reason);
    }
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

bool FileSystem::writeAtomic(const std::string& path, std::string_view contents, std::string* error) {
    // The log line says what became of the file; a caller given the reason says that in its own words.
    auto say = [&](const std::string& why, const char* outcome) {
        if (error) {
            *error = why;
        } else {
            Log::error(path + ": " + why + outcome);
        }
        return false;
    };
    auto refuse = [&](const std::string& why) { return say(why, "; the old contents are kept"); };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // Renaming over a device or a FIFO would replace it; a folder cannot be replaced at all.
        if (S_ISDIR(info.st_mode)) return refuse("cannot replace the file: " + osError(EISDIR));
        if (!S_ISREG(info.st_mode)) return refuse("cannot replace the file: not a regular file");
        // The file already holds exactly these bytes (a save with nothing changed): leave it as it is,
        // which costs a read instead of two trips to the disk.
        if (holdsExactly(path, contents)) return true;
    }
    FileOps& ops = FileOps::current();
    try {
        if (!replaceWhole(ops, path, contents, refuse)) return false;
        // The rename lives in the folder's entry; sync it so the new name survives a power cut too.
        thread_local std::string folder;
        folderInto(path, folder);
        if (ops.syncFolder(folder) != 0) {
            const int err = errno;
            return say("written, but its folder could not be synced: " + osError(err) +
                           "; the change may not survive a power cut",
                       "");
        }
    } catch (const FileOps::Died&) {
        return false;  // a test's disk played the process being killed: nothing is cleaned up or said
    }
    return true;
}

int FileSystem::removeStaleTemporaries(const std::string& path) {
    const std::string prefix = nameOf(path) + ".tmp.";
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // mkstemp's six characters after the prefix, and nothing else.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        stale.push_back(FileSystem::join(folderOf(path), name));
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& temp : stale) {
        int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat info {};
        // A writer still at work holds the lock; a killed one held it only while it lived.
        bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (ours && ::unlink(temp.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

bool FileSystem::keepRejected(const std::string& path, const std::optional<std::string>& contents,
                              std::string_view fault, std::string_view outcome,
                              std::string_view outcomeIfNotKept) {
    const std::string kept = path + ".rejected";
    const bool ok = contents ? writeAtomic(kept, *contents) : rename(path, kept);
    const std::string name = kept.substr(kept.find_last_of('/') + 1);
    const std::string_view then = ok || outcomeIfNotKept.empty() ? outcome : outcomeIfNotKept;
    Log::warning(path + ": " + std::string(fault) + (ok ? "; kept as " + name : "; no copy could be kept") +
                 "; " + std::string(then));
    return ok;
}

std::optional<std::string> FileSystem::createTempDirectory(std::string_view prefix, std::string* error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::string why = pattern + ": cannot create a temporary folder: " + osError(errno);
        if (error) {
            *error = std::move(why);
        } else {
            Log::error(why);
        }
        return std::nullopt;
    }
    return pattern;
}

void FileSystem::setChangeListener(std::function<void()> listener) {
    changeListener() = std::move(listener);
}
