/*
 * Gives a run a temporary folder whose name carries its process id, and ties the folder's life to
 * one object. Making a folder first sweeps those left by dead runs, which the id in the name makes
 * possible. An empty path means the object owns nothing, and moves and removal rely on that.
 */
#include "app/ScratchFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/storage/FileSystem.h"

namespace {

std::string prefixOf(std::string_view kind) {
    return "waymark-" + std::string(kind) + "-";
}

// Removes the folders of this kind whose runs are no longer running (and were run by this user).
void removeStale(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // Parsing stops at the dash after the id: "waymark-autoplay-4321-abc" gives 4321.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        struct stat info {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (pid <= 0 || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        // Signal 0 only probes. ESRCH alone proves the process gone; a refusal for lack of
        // permission means it exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

std::optional<ScratchFolder> ScratchFolder::make(std::string_view kind, std::string* fault) {
    const std::string prefix = prefixOf(kind);
    removeStale(prefix);
    auto made = FileSystem::createTempDirectory(prefix + std::to_string(::getpid()), fault);
    if (!made) return std::nullopt;
    return ScratchFolder(std::move(*made));
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
    if (this != &other) {
        // The folder held so far goes first, or its path would be lost; the self-check keeps an
        // object from deleting its own folder.
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

ScratchFolder::~ScratchFolder() {
    remove();
}

void ScratchFolder::remove() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}
