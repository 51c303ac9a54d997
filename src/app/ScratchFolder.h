#pragma once
// ScratchFolder: a data folder of a run's own under the system's temporary folder, for play that must
// not touch the player's save (autoplay, the level check). Made fresh, removed when the object goes;
// one that a killed run left behind is removed by the next run of the same kind.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class ScratchFolder {
public:
    // "waymark-<kind>-<pid>-XXXXXX"; none when the temporary folder cannot take it, said in the log or,
    // with `fault` given, there.
    static std::optional<ScratchFolder> make(std::string_view kind, std::string* fault = nullptr);

    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&& other) noexcept;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::string& path() const { return path_; }

private:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    void remove();
    std::string path_;
};
