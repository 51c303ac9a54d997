#pragma once
// FileSystem: whole-file reads and crash-safe whole-file writes for the game's own files.
// Readers stay silent and hand back the OS reason, so the caller can name the file and what it meant to it;
// writers and folder operations log their own errors, naming the path and the OS reason.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileSystem {
public:
    // Whole contents, or nullopt when the file cannot be read; `error` (if given) then gets the OS reason.
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path,
                                                              std::string* error = nullptr);

    static bool exists(const std::string& path);
    // True when the file was removed; a missing file is not an error and gives false without a log line.
    static bool remove(const std::string& path);
    static bool rename(const std::string& from, const std::string& to);
    static bool createDirectories(const std::string& path);
    // Joins with one '/'; an absolute `b` wins and an empty side gives the other.
    static std::string join(std::string_view a, std::string_view b);

    // Replaces the whole file so that a crash at any moment leaves either the old or the new contents:
    // temporary file beside it, write, fsync, rename over the target, fsync the folder. On failure the
    // temporary is removed, the old file is untouched, an error is logged and the result is false.
    static bool writeAtomic(const std::string& path, std::string_view contents);

    // For a file its reader refused: keeps it as "<path>.rejected" so a player can still recover it by hand
    // (a copy of `contents` when they could be read, else the file itself is moved there) and logs one
    // warning, "<path>: <fault>; kept as <name>.rejected; <outcome>". False when nothing could be kept.
    static bool keepRejected(const std::string& path, const std::optional<std::string>& contents,
                             std::string_view fault, std::string_view outcome);

    // A new, empty, private folder under the system's temporary folder (for tests and benchmarks).
    static std::optional<std::string> createTempDirectory(std::string_view prefix);

    // Test only: simulates the process dying in the middle of writeAtomic. While set, data goes out in
    // small chunks and the fault is asked after each with the bytes written so far; when it answers true,
    // writeAtomic stops at once as a killed process would: the partial temporary file stays, the target is
    // not touched, and the result is false. Pass an empty function to switch it off.
    static void setWriteFaultForTests(std::function<bool(std::size_t bytesWritten)> fault);
};
