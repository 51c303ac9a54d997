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
    // Reads past this many bytes are refused unless a caller asks for more: no file of ours comes near it.
    static constexpr std::size_t kMaxReadBytes = 64u << 20;

    // Why a read gave nothing: the OS reason ("No such file or directory"), "not a regular file" (a FIFO, a
    // device such as /dev/zero, a socket: refused before any read, so none can hang or run on for ever),
    // or, with tooLarge set, "expected at most N bytes, got M" ("got more" when the size was not known).
    struct ReadFault {
        std::string reason;
        bool tooLarge = false;
    };
    // Whole contents of a regular file of at most maxBytes, or nullopt and the fault.
    static std::optional<std::string> readBounded(const std::string& path, std::size_t maxBytes,
                                                  ReadFault* fault);

    // As readBounded; `error` (if given) gets the reason.
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr,
                                               std::size_t maxBytes = kMaxReadBytes);
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path,
                                                              std::string* error = nullptr,
                                                              std::size_t maxBytes = kMaxReadBytes);

    // A file to write as it goes (a trace), emptied, or -1 and the reason in `error`. Only a regular file
    // is taken: a FIFO or a device is refused before anything waits on it ("not a regular file").
    static int openForWriting(const std::string& path, std::string* error = nullptr);

    static bool exists(const std::string& path);
    // True when the file was removed; a missing file is not an error and gives false without a log line.
    static bool remove(const std::string& path);
    static bool rename(const std::string& from, const std::string& to);
    // True when the folder is there at the end. With `error` given the reason goes there instead of the log.
    static bool createDirectories(const std::string& path, std::string* error = nullptr);
    // Joins with one '/'; an absolute `b` wins and an empty side gives the other.
    static std::string join(std::string_view a, std::string_view b);

    // Replaces the whole file so that a crash at any moment leaves either the old or the new contents:
    // temporary file beside it ("<name>.tmp.XXXXXX", locked while it is written), write, fsync, rename
    // over the target, fsync the folder. On failure the temporary is removed, the old file is untouched,
    // one error is logged and the result is false. A target that exists and is not a regular file (a
    // folder, a device, a FIFO) is refused. Only a failed folder sync comes after the rename: the new
    // contents are then in place, but the result is still false, since a power cut may undo them.
    // With `error` given, the reason ("cannot write: No space left on device") goes there instead of the
    // log, for a caller that says it in its own words.
    static bool writeAtomic(const std::string& path, std::string_view contents, std::string* error = nullptr);

    // Removes the temporaries that writers of `path` left when they were killed mid-write. A temporary
    // whose writer is still running is locked by it and stays. Returns how many were removed.
    static int removeStaleTemporaries(const std::string& path);

    // For a file its reader refused: keeps it as "<path>.rejected" so a player can still recover it by hand
    // (a copy of `contents` when they could be read, else the file itself is moved there) and logs one
    // warning, "<path>: <fault>; kept as <name>.rejected; <outcome>". False when nothing could be kept:
    // the failed copy logs its own error, the warning reads "<path>: <fault>; no copy could be kept;
    // <outcomeIfNotKept>" (`outcome` when that is empty), and the file is left where it is.
    static bool keepRejected(const std::string& path, const std::optional<std::string>& contents,
                             std::string_view fault, std::string_view outcome,
                             std::string_view outcomeIfNotKept = {});

    // Called after every file that writeAtomic replaced, rename moved or remove deleted, on the thread
    // that changed it (the save writer's too); the browser build flushes its stored folder from it.
    // Set it before any writer starts. An empty function switches it off.
    static void setChangeListener(std::function<void()> listener);

    // A new, empty, private folder under the system's temporary folder (for tests, benchmarks and the
    // level check). With `error` given, the reason ("/tmp/x-XXXXXX: cannot create a temporary folder:
    // Permission denied") goes there instead of the log.
    static std::optional<std::string> createTempDirectory(std::string_view prefix,
                                                          std::string* error = nullptr);
};
