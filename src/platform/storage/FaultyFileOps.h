#pragma once
// FaultyFileOps: a disk for tests that misbehaves at one step of a write, or dies at a chosen byte, and
// otherwise does what the system does. While one lives, every FileSystem::writeAtomic goes through it, on
// every thread (make it before the writers start, end it once they are done).

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/storage/FileOps.h"

class FaultyFileOps final : public FileOps {
public:
    // The steps of a write, in order.
    enum class Step { Create, Write, Sync, Close, Rename, SyncFolder };
    enum class Kind {
        Fail,        // the step's system call fails with `error` (EIO, ENOSPC, EROFS, ...)
        ShortWrite,  // Write only: one write() takes half of what it was given; then `error` fails the
                     // next one, as a disk that fills up does (0: the rest goes through)
        Crash,       // the process dies just before the step: nothing is cleaned up, nothing logged
        PowerCut,    // as Crash, and then the disk loses what was not yet synced: an unsynced temporary
                     // comes back empty, an unsynced rename comes back undone
    };
    struct Fault {
        Step step = Step::Write;
        Kind kind = Kind::Fail;
        int error = EIO;
    };

    explicit FaultyFileOps(std::optional<Fault> fault = std::nullopt);
    ~FaultyFileOps() override;
    FaultyFileOps(const FaultyFileOps&) = delete;
    FaultyFileOps& operator=(const FaultyFileOps&) = delete;

    // Data goes out in small pieces, and `when` is asked after each with the bytes of this file written so
    // far; when it answers true the process dies there (the partial temporary stays, the target is not
    // touched). It may also hold the writer for a while, to keep a write in the middle.
    void dieWhen(std::function<bool(std::size_t bytesWritten)> when);
    void dieAtByte(std::size_t bytes);

    int createUnique(std::string& pathTemplate) override;
    int lock(int fd) override;
    int setMode(int fd, mode_t mode) override;
    ssize_t write(int fd, const char* data, std::size_t size) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
    int syncFolder(const std::string& folder) override;

private:
    // True (errno set) when the step's call is to fail; dies here when the process is to die before it.
    bool failsAt(Step step);
    [[noreturn]] void die(Step step, bool powerCut);

    FileOps& disk_ = FileOps::system();
    std::optional<Fault> fault_;
    std::function<bool(std::size_t)> dieWhen_;
    // The write under way: its temporary, its open file, how far it got.
    std::string temporary_;
    int fd_ = -1;
    std::size_t written_ = 0;
    bool shortened_ = false;
    // The last rename, and what its target held before, for a power cut that undoes it.
    std::string renamedFrom_;
    std::string renamedTo_;
    std::optional<std::string> replaced_;
    FileOps::Use use_{*this};  // last: in place once everything above is
};
