#include "platform/storage/FaultyFileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/storage/FileSystem.h"

namespace {

// With a dying byte set, data goes out in pieces this small so the write can be cut almost anywhere.
constexpr std::size_t kPieceBytes = 16;

}  // namespace

FaultyFileOps::FaultyFileOps(std::optional<Fault> fault) : fault_(fault) {}

FaultyFileOps::~FaultyFileOps() = default;

void FaultyFileOps::dieWhen(std::function<bool(std::size_t bytesWritten)> when) {
    dieWhen_ = std::move(when);
}

void FaultyFileOps::dieAtByte(std::size_t bytes) {
    dieWhen([bytes](std::size_t written) { return written >= bytes; });
}

bool FaultyFileOps::failsAt(Step step) {
    if (!fault_ || fault_->step != step) return false;
    switch (fault_->kind) {
        case Kind::Fail:
            errno = fault_->error;
            return true;
        case Kind::Crash:
            die(step, false);
        case Kind::PowerCut:
            die(step, true);
        case Kind::ShortWrite:
            break;
    }
    return false;
}

void FaultyFileOps::die(Step step, bool powerCut) {
    // The system closes a dead process's files, and with them lets go of its lock.
    if (fd_ >= 0) disk_.close(fd_);
    fd_ = -1;
    if (powerCut && (step == Step::Write || step == Step::Sync)) {
        ::truncate(temporary_.c_str(), 0);  // the name was made, its data never reached the disk
    } else if (powerCut && step == Step::SyncFolder) {
        // The rename was not synced: the old name comes back, the synced temporary stays beside it.
        ::rename(renamedTo_.c_str(), renamedFrom_.c_str());
        if (replaced_) {
            const int fd = ::open(renamedTo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                const ssize_t n = ::write(fd, replaced_->data(), replaced_->size());
                (void)n;
                ::close(fd);
            }
        }
    }
    throw Died{};
}

int FaultyFileOps::createUnique(std::string& pathTemplate) {
    if (failsAt(Step::Create)) return -1;
    const int fd = disk_.createUnique(pathTemplate);
    temporary_ = pathTemplate;
    fd_ = fd;
    written_ = 0;
    shortened_ = false;
    return fd;
}

int FaultyFileOps::lock(int fd) {
    return disk_.lock(fd);
}

int FaultyFileOps::setMode(int fd, mode_t mode) {
    return disk_.setMode(fd, mode);
}

ssize_t FaultyFileOps::write(int fd, const char* data, std::size_t size) {
    if (failsAt(Step::Write)) return -1;
    std::size_t piece = dieWhen_ ? std::min(size, kPieceBytes) : size;
    if (fault_ && fault_->step == Step::Write && fault_->kind == Kind::ShortWrite) {
        if (!shortened_) {
            shortened_ = true;
            piece = std::max<std::size_t>(1, piece / 2);
        } else if (fault_->error != 0) {
            errno = fault_->error;
            return -1;
        }
    }
    const ssize_t n = disk_.write(fd, data, piece);
    if (n > 0) written_ += static_cast<std::size_t>(n);
    if (dieWhen_ && dieWhen_(written_)) die(Step::Write, false);
    return n;
}

int FaultyFileOps::sync(int fd) {
    if (failsAt(Step::Sync)) return -1;
    return disk_.sync(fd);
}

int FaultyFileOps::close(int fd) {
    const bool fails = failsAt(Step::Close);  // a death here finds the file still open
    const int err = errno;
    if (fd == fd_) fd_ = -1;
    // A failed close still lets go of the file, as the system's does.
    const int closed = disk_.close(fd);
    if (!fails) return closed;
    errno = err;
    return -1;
}

int FaultyFileOps::rename(const std::string& from, const std::string& to) {
    if (failsAt(Step::Rename)) return -1;
    renamedFrom_ = from;
    renamedTo_ = to;
    replaced_.reset();
    if (fault_ && fault_->step == Step::SyncFolder && fault_->kind == Kind::PowerCut)
        replaced_ = FileSystem::readText(to);
    return disk_.rename(from, to);
}

int FaultyFileOps::unlink(const std::string& path) {
    return disk_.unlink(path);
}

int FaultyFileOps::syncFolder(const std::string& folder) {
    if (failsAt(Step::SyncFolder)) return -1;
    return disk_.syncFolder(folder);
}
