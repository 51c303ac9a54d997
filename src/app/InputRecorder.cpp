/*
 * Turns each frame's input into lines of JSON as it happens and joins them into one script when
 * the session is saved. frame() only appends to two lists, frame lengths and finished step
 * strings; text() puts the values from startedWith() in front of them, so that call may come at
 * any time before the text is made. write() stores the result and falls back to the temporary
 * folder, while cannotWrite() uses no recorder state and can be asked before there is anything to
 * save.
 */
#include "app/InputRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "app/InputScript.h"
#include "platform/input/KeyNames.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonValue.h"

namespace {
std::string reason(int error) {
    return std::strerror(error);
}

// The folder a new file at `path` goes into.
std::string folderOf(const std::string& path) {
    // A bare name such as run.json has an empty parent path, which means the current folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Writes the recording to a new file in the temporary folder; its name, or none.
std::optional<std::string> keepInTemporaryFolder(const std::string& text, std::string& why) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string name = (base / "waymark-recording-XXXXXX.json").string();
    // mkstemps fills in the six X's inside name itself, so the string must be writable; 5 is the
    // length of the .json ending it leaves alone.
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) {
        why = reason(errno);
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // One write may take only part of the text, so the loop goes on from where the last one
        // stopped; an interrupted call is simply tried again.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool whole = done == text.size() && ::fsync(fd) == 0;
    // Read before close and unlink, which may change errno.
    if (!whole) why = reason(errno);
    ::close(fd);
    if (!whole) {
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return name;
}

// Nine significant digits read back as the same float.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}
}  // namespace

// A pointer pressed at (100.5, 40) in frame 12 becomes {"frame": 12, "down": {"pixel": [100.5,
// 40]}}. Each frame adds one length, even with no input, so a length's place in the list is its
// frame number.
void InputRecorder::frame(int frame, float seconds, std::span<const InputEvent> events, glm::ivec2 screen) {
    frameSeconds_.push_back(seconds);
    const std::string at = "{\"frame\": " + std::to_string(frame) + ", ";
    // Only a change of size makes a step, and it goes ahead of the frame's events. The stored size
    // starts at 0 by 0, so the first real size is written.
    if (screen != screen_) {
        screen_ = screen;
        steps_.push_back(at + "\"screen\": [" + std::to_string(screen.x) + ", " + std::to_string(screen.y) +
                         "]}");
    }
    for (const InputEvent& e : events) {
        std::string step = at;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerMove:
            case InputEvent::Type::PointerUp: {
                const char* action = e.type == InputEvent::Type::PointerDown   ? "down"
                                     : e.type == InputEvent::Type::PointerMove ? "move"
                                                                               : "up";
                step += std::string("\"") + action + "\": {\"pixel\": [" + number(e.position.x) + ", " +
                        number(e.position.y) + "]}";
                // Pointer 0 and no touch are left unsaid, because InputScript::parse fills in the
                // same defaults.
                if (e.pointer != 0) step += ", \"pointer\": " + std::to_string(e.pointer);
                if (e.touch) step += ", \"touch\": true";
                break;
            }
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp:
                step +=
                    std::string(e.type == InputEvent::Type::KeyDown ? "\"keyDown\": \"" : "\"keyUp\": \"") +
                    std::string(KeyNames::name(e.key)) + "\"";
                break;
        }
        steps_.push_back(step + "}");
    }
}

void InputRecorder::startedWith(std::optional<int> level, std::string ads, bool largeText,
                                bool reducedMotion) {
    level_ = level;
    ads_ = std::move(ads);
    largeText_ = largeText;
    reducedMotion_ = reducedMotion;
}

std::string InputRecorder::text() const {
    std::string out = "{";
    if (level_) out += "\"startLevel\": " + std::to_string(*level_) + ",\n";
    // Goes through JsonValue so that quotes and backslashes in the settings are escaped.
    if (!ads_.empty()) out += "\"ads\": " + JsonValue(ads_).compact() + ",\n";
    // Written only when on, so a recording in plain text reads as before.
    if (largeText_) out += "\"largeText\": true,\n";
    if (reducedMotion_) out += "\"reducedMotion\": true,\n";
    out += "\"frameSeconds\": [";
    for (std::size_t i = 0; i < frameSeconds_.size(); ++i) {
        // Breaks the line before every tenth length: with 11 of them, ten share the first line and
        // the last stands on the second.
        if (i > 0) out += i % 10 == 0 ? ",\n  " : ", ";
        out += number(frameSeconds_[i]);
    }
    out += "],\n\"steps\": [";
    for (std::size_t i = 0; i < steps_.size(); ++i) out += (i > 0 ? ",\n  " : "\n  ") + steps_[i];
    out += "\n]}\n";
    return out;
}

bool InputRecorder::write(const std::string& path) const {
    // This only warns; the whole recording is still written.
    if (frameSeconds_.size() > InputScript::kMaxEvents || steps_.size() > InputScript::kMaxEvents) {
        Log::warning("--record: the session ran " + std::to_string(frameSeconds_.size()) + " frames with " +
                     std::to_string(steps_.size()) + " input steps; a script holds at most " +
                     std::to_string(InputScript::kMaxEvents) + " of each, so this one will not replay whole");
    }
    std::string error;
    // Built once, so the fallback file holds the same bytes as the file that failed.
    const std::string recording = text();
    if (FileSystem::writeAtomic(path, recording, &error)) return true;
    std::string why;
    if (auto kept = keepInTemporaryFolder(recording, why)) {
        Log::error("--record: " + path + ": " + error + "; the recording is kept in " + *kept);
    } else {
        Log::error("--record: " + path + ": " + error + ", nor could it be kept in the temporary folder (" +
                   why + "): the recording is lost");
    }
    return false;
}

// The open has neither O_CREAT nor O_TRUNC, so an existing file keeps its contents and a missing
// one is not made by the question.
std::optional<std::string> InputRecorder::cannotWrite(const std::string& path) {
    // Opened without waiting: a FIFO with no reader answers at once, a device is seen for what it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        ::close(fd);
        if (!regular) return std::string("it is not a regular file");
    } else if (errno == EISDIR) {
        return std::string("it is a folder");
    } else if (errno == ENXIO) {
        // A missing file (ENOENT) is the one failure that passes on to the folder check, since the
        // recording will create it.
        return std::string("it is not a regular file");
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    // The file is written beside itself and renamed over: its folder must take a new file.
    const std::string folder = folderOf(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return "its folder " + folder + ": " + reason(errno);
    if (!S_ISDIR(info.st_mode)) return "its folder " + folder + " is not a folder";
    // Making a file and removing it again tests the folder by doing what the real write needs,
    // where reading its mode bits could miss a read-only file system.
    std::string probe = FileSystem::join(folder, ".waymark-record-XXXXXX");
    const int probeFd = ::mkstemp(probe.data());
    if (probeFd < 0) return "its folder " + folder + " takes no new file: " + reason(errno);
    ::close(probeFd);
    ::unlink(probe.c_str());
    return std::nullopt;
}
