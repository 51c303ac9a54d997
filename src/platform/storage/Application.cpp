#include "platform/storage/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/storage/FileSystem.h"

#ifndef WAYMARK_DATA_ROOT
#define WAYMARK_DATA_ROOT "data"
#endif

namespace {

std::string& dataPathOverride() {
    static std::string dir;
    return dir;
}

std::string& dataRootOverride() {
    static std::string dir;
    return dir;
}

std::atomic<bool>& quitFlag() {
    static std::atomic<bool> flag{false};
    return flag;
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

std::string resolveDataPath() {
    if (!dataPathOverride().empty()) return dataPathOverride();
    if (const char* dir = env("WAYMARK_DATA_DIR")) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') return FileSystem::join(xdg, "waymark");
    return FileSystem::join(homeFolder(), ".local/share/waymark");
}

}  // namespace

std::string Application::persistentDataPath() {
    std::string dir = resolveDataPath();
    // Cheap when it exists already; the folder may be chosen or deleted between calls.
    FileSystem::createDirectories(dir);
    return dir;
}

void Application::setPersistentDataPath(const std::string& dir) {
    dataPathOverride() = dir;
}

std::string Application::dataRoot() {
    if (!dataRootOverride().empty()) return dataRootOverride();
    if (const char* root = env("WAYMARK_DATA_ROOT")) return root;
    return WAYMARK_DATA_ROOT;
}

void Application::setDataRoot(const std::string& dir) {
    dataRootOverride() = dir;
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
    quitFlag() = true;
}
bool Application::quitRequested() {
    return quitFlag();
}
void Application::resetQuitForTests() {
    quitFlag() = false;
}
