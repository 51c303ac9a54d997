/*
 * Turns a resource path into a file name under the data root and returns that file's text. The
 * path is checked first, so a refused one never reaches the file system.
 */
#include "platform/storage/Resources.h"

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"

namespace {

std::optional<std::string> pathFault(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/') return "the path must be relative to the resources folder";
    if (path.find('\\') != std::string_view::npos) return "the path must use '/', not backslashes";
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL character";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Compares whole parts between slashes, so "a..b" passes while "ui/../x" is refused: its
        // parts are "ui" at 0 and ".." at 3. A part at the very end is checked too, because end
        // falls back to the path's size.
        if (path.substr(start, end - start) == "..") return "the path must not contain \"..\"";
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Resources::load(std::string_view path) {
    if (auto fault = pathFault(path)) {
        Log::error("Resources::load(\"" + std::string(path) + "\"): " + *fault);
        return std::nullopt;
    }
    const std::string file =
        FileSystem::join(FileSystem::join(Application::dataRoot(), "resources"), std::string(path) + ".json");
    std::string error;
    auto text = FileSystem::readText(file, &error);
    if (!text) Log::error(file + ": cannot load the resource: " + error);
    return text;
}
