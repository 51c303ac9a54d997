#pragma once
// FileOps: the few system calls that FileSystem::writeAtomic makes, behind one interface, so that a test
// can put a disk under it that fails, writes short or dies at any of them while the write itself runs
// the same steps as a player's. Each call answers as its system call does: -1 (or a negative count) and
// errno on failure.

#include <sys/types.h>

#include <cstddef>
#include <string>

class FileOps {
public:
    virtual ~FileOps() = default;

    // A new file named after `pathTemplate` (its trailing "XXXXXX" filled in): an open descriptor, or -1.
    virtual int createUnique(std::string& pathTemplate) = 0;
    // An exclusive lock on the open file, held until it is closed or the process ends.
    virtual int lock(int fd) = 0;
    virtual int setMode(int fd, mode_t mode) = 0;
    virtual ssize_t write(int fd, const char* data, std::size_t size) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& path) = 0;
    // Syncs the folder's entries, so that a rename in it survives a power cut; a file system that has no
    // folder sync counts as synced.
    virtual int syncFolder(const std::string& folder) = 0;

    // Thrown by a disk that plays the process being killed in the middle of a write: the writer stops
    // where it is, cleans nothing up and says nothing, as a killed process would.
    struct Died {};

    // The system's own calls.
    static FileOps& system();
    // The calls writeAtomic makes now, on every thread: the system's unless a Use has put others there.
    static FileOps& current();

    // Puts `ops` under every writeAtomic while it lives, and the previous ones back after. Make it before
    // the writers it is meant for start, and let it go only once they are done.
    class Use {
    public:
        explicit Use(FileOps& ops);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        FileOps* previous_;
    };
};
