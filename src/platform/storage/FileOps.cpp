/*
 * Carries out the steps of a file write as plain system calls, and lets a Use put another FileOps
 * in their place for the whole process. current() hands out the installed one, or the system's
 * when there is none.
 */
#include "platform/storage/FileOps.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

class SystemFileOps final : public FileOps {
public:
    int createUnique(std::string& pathTemplate) override {
        // mkostemp writes the chosen name over the template's trailing XXXXXX, in the caller's own
        // string.
        return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    }
    // Without LOCK_NB this waits for as long as another holder keeps the lock.
    int lock(int fd) override { return ::flock(fd, LOCK_EX); }
    int setMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    ssize_t write(int fd, const char* data, std::size_t size) override { return ::write(fd, data, size); }
    int sync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str());
    }
    int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int syncFolder(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: no folder sync here
        // close() may change errno, so the fsync error is kept across it for the caller.
        const int err = errno;
        ::close(fd);
        errno = err;
        return synced ? 0 : -1;
    }
};

// Set by a Use for the time it lives; read by writers on any thread.
std::atomic<FileOps*> installed{nullptr};

}  // namespace

FileOps& FileOps::system() {
    static SystemFileOps ops;
    return ops;
}

FileOps& FileOps::current() {
    FileOps* ops = installed.load(std::memory_order_acquire);
    return ops ? *ops : system();
}

// The exchange also remembers what was installed before, so nested Uses must end in reverse order.
FileOps::Use::Use(FileOps& ops) : previous_(installed.exchange(&ops, std::memory_order_acq_rel)) {}

FileOps::Use::~Use() {
    installed.store(previous_, std::memory_order_release);
}
