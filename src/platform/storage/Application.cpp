#include "platform/storage/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"

#ifndef WAYMARK_DATA_ROOT
#define WAYMARK_DATA_ROOT "data"
#endif

namespace {

constexpr const char* kLockFileName = "waymark.lock";

// Set from a signal handler: the process's, not a run's (finding the run is no work for a handler).
std::atomic<int> endSignalSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onEndSignal(int signal) {
    int none = 0;
    endSignalSeen.compare_exchange_strong(none, signal);
}

// The run's own choices; its options give the first ones.
struct ApplicationState {
    explicit ApplicationState(RunContext& run)
        : dataPathOverride(run.options().dataDir), dataRootOverride(run.options().dataRoot) {}
    std::string dataPathOverride;
    std::string dataRootOverride;
    std::atomic<bool> quit{false};
    std::string folderFaultSaid;  // the data folder whose failure was logged
    // The data folder as last worked out, and what it was worked out from: asked for at every save, it is
    // worked out again only when one of these changed.
    struct Inputs {
        std::string override, dataDir, xdg, home;
        bool hasDataDir = false, hasXdg = false, hasHome = false;
    };
    Inputs dataPathFrom;
    bool dataPathKnown = false;
    std::string dataPath;
    int folderLock = -1;  // the claimed data folder's lock file, locked while open
    bool folderShared = false;

    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;
    ~ApplicationState() {
        if (folderLock >= 0) ::close(folderLock);
    }
};

ApplicationState& state() {
    return RunContext::current().get<ApplicationState>();
}

// Unset and empty variables count as absent.
const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string homeFolder() {
    if (const char* home = env("HOME")) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return ".";
}

// Whether `value` (absent: null) is what was kept in `text` and `has`; keeps it when not.
bool keep(const char* value, std::string& text, bool& has) {
    const bool same = value ? has && text == value : !has;
    if (!same) {
        has = value != nullptr;
        text = value ? value : "";
    }
    return same;
}

std::string resolveDataPath() {
    if (const std::string& dir = state().dataPathOverride; !dir.empty()) return dir;
    if (const char* dir = env("WAYMARK_DATA_DIR")) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') return FileSystem::join(xdg, "waymark");
    return FileSystem::join(homeFolder(), ".local/share/waymark");
}

}  // namespace

const std::string& Application::persistentDataPath() {
    ApplicationState& s = state();
    ApplicationState::Inputs& from = s.dataPathFrom;
    // Every input compared, none skipped: each keep() also takes the new value.
    bool same = s.dataPathKnown && from.override == s.dataPathOverride;
    if (!same) from.override = s.dataPathOverride;
    same = keep(env("WAYMARK_DATA_DIR"), from.dataDir, from.hasDataDir) && same;
    same = keep(env("XDG_DATA_HOME"), from.xdg, from.hasXdg) && same;
    same = keep(env("HOME"), from.home, from.hasHome) && same;
    if (!same) {
        s.dataPath = resolveDataPath();
        s.dataPathKnown = true;
    }
    const std::string& dir = s.dataPath;
    // The folder may be deleted between calls: looked for every time (which makes nothing), and made again
    // when it is gone. A folder that cannot be made is said once a run: every save would say it again.
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return dir;
    std::string reason;
    if (!FileSystem::createDirectories(dir, &reason) && s.folderFaultSaid != dir) {
        Log::error(dir + ": cannot use the data folder: " + reason + "; nothing can be saved there");
        s.folderFaultSaid = dir;
    }
    return dir;
}

void Application::setPersistentDataPath(const std::string& dir) {
    state().dataPathOverride = dir;
}

std::string Application::dataRoot() {
    if (const std::string& dir = state().dataRootOverride; !dir.empty()) return dir;
    if (const char* root = env("WAYMARK_DATA_ROOT")) return root;
    if (std::string installed = installedDataRoot(); !installed.empty()) return installed;
    return WAYMARK_DATA_ROOT;
}

std::string Application::installedDataRoot() {
    // An installed game has PREFIX/bin/waymark (or PREFIX/games) and PREFIX/share/waymark; a build tree
    // has neither.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path root = program.parent_path().parent_path() / "share" / "waymark";
    return std::filesystem::is_directory(root / "levels", ec) ? root.string() : std::string();
}

void Application::setDataRoot(const std::string& dir) {
    state().dataRootOverride = dir;
}

std::string Application::platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Unknown";
#endif
}

void Application::quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit || endSignalSeen.load() != 0;
}

bool Application::claimDataFolder() {
    ApplicationState& s = state();
    if (s.folderLock >= 0) return true;
    const std::string path = FileSystem::join(persistentDataPath(), kLockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) return true;  // nothing to share: the saves there fail on their own and say why
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        s.folderLock = fd;
        s.folderShared = false;
        return true;
    }
    const int err = errno;
    ::close(fd);
    s.folderShared = err == EWOULDBLOCK;
    return !s.folderShared;
}

bool Application::dataFolderShared() {
    return state().folderShared;
}

Application::EndSignals::EndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted writes go on; the handler is gone once it has run, so a second signal ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &before_[i]);
}

Application::EndSignals::~EndSignals() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &before_[i], nullptr);
}

int Application::endSignal() {
    return endSignalSeen.load();
}
