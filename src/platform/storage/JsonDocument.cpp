#include "platform/storage/JsonDocument.h"

// Parsing goes through the library's event interface straight into JsonValue: its parser keeps its own
// stack on the heap, and the builder below refuses to open a list or object past the depth limit, so
// neither the library nor our tree ever recurses deeper than JsonLimits::maxDepth.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/storage/JsonReader.h"

namespace {

using Json = nlohmann::json;

// Fields named in a fault are cut to this many characters, keeping the innermost part.
constexpr std::size_t kMaxFieldChars = 200;

std::string bytes(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

class Builder {
public:
    explicit Builder(const JsonLimits& limits) : limits_(limits) {}

    JsonValue root;
    std::string faultField;
    std::string fault;

    bool null() { return add(JsonValue()); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) {
        if (value.size() > limits_.maxStringBytes) {
            return refuse(slotPath(), "expected a text of at most " + bytes(limits_.maxStringBytes) +
                                          ", got " + bytes(value.size()));
        }
        return add(std::move(value));
    }
    bool binary(Json::binary_t&) { return refuse(slotPath(), "expected JSON, got binary data"); }

    bool start_object(std::size_t) { return open(JsonValue::object()); }
    bool start_array(std::size_t) { return open(JsonValue::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Frame& frame = frames_.back();
        if (key.size() > limits_.maxStringBytes) {
            return refuse(containerPath(), "expected a key of at most " + bytes(limits_.maxStringBytes) +
                                               ", got " + bytes(key.size()));
        }
        if (!frame.keys.insert(key).second) {
            return refuse(containerPath(), "expected each key once, got " +
                                               JsonReader::shorten(JsonValue(key).compact()) + " twice");
        }
        frame.key = std::move(key);
        frame.hasKey = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& error) {
        // 406: a number the double cannot hold, such as 1e999.
        if (error.id == 406)
            return refuse(slotPath(), "expected a finite number, got " + JsonReader::shorten(lastToken));
        return refuse(slotPath(), "not valid JSON at byte " + std::to_string(position));
    }

private:
    struct Frame {
        JsonValue* container;
        bool hasKey = false;         // in an object, between a key and its value
        std::string key;             // that key
        std::set<std::string> keys;  // every key so far, in an object (a tree: no hash to flood)
    };

    bool refuse(std::string field, std::string message) {
        faultField = std::move(field);
        fault = std::move(message);
        return false;  // stops the parser
    }

    bool add(JsonValue value) { return place(std::move(value)) != nullptr; }

    JsonValue* place(JsonValue value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue& container = *frames_.back().container;
        if (container.size() >= limits_.maxEntries) {
            refuse(containerPath(),
                   "expected at most " + std::to_string(limits_.maxEntries) + " entries, got more");
            return nullptr;
        }
        if (container.isObject()) {
            auto& members = container.members();
            members.emplace_back(std::move(frames_.back().key), std::move(value));
            frames_.back().key.clear();
            frames_.back().hasKey = false;
            return &members.back().second;
        }
        auto& elements = container.elements();
        elements.push_back(std::move(value));
        return &elements.back();
    }

    bool open(JsonValue container) {
        if (frames_.size() >= limits_.maxDepth) {
            return refuse(slotPath(), "expected at most " + std::to_string(limits_.maxDepth) +
                                          " levels of nesting, got more");
        }
        JsonValue* placed = place(std::move(container));
        if (!placed) return false;
        // Only the innermost container grows, so pointers to the open ones stay valid.
        frames_.push_back(Frame{placed, false, {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    // The path of the innermost open list or object.
    std::string containerPath() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const JsonValue& container = *frames_[i].container;
            if (container.isObject()) {
                JsonReader::appendKey(path, container.members().back().first);
            } else {
                JsonReader::appendIndex(path, container.size() - 1);
            }
        }
        return path;
    }

    // The path of the value being read now.
    std::string slotPath() const {
        std::string path = containerPath();
        if (frames_.empty()) return path;
        const Frame& frame = frames_.back();
        if (!frame.container->isObject()) {
            JsonReader::appendIndex(path, frame.container->size());
        } else if (frame.hasKey) {
            JsonReader::appendKey(path, frame.key);
        }
        return path;
    }

    const JsonLimits& limits_;
    std::vector<Frame> frames_;
};

}  // namespace

JsonDocument::JsonDocument(JsonValue value, std::string file)
    : value_(std::move(value)), file_(std::move(file)) {}

JsonDocument JsonDocument::parse(std::string_view text, const JsonLimits& limits, std::string file) {
    JsonDocument document(JsonValue(), std::move(file));
    if (text.size() > limits.maxBytes) {
        document.addError("", "expected at most " + bytes(limits.maxBytes) + ", got " + bytes(text.size()));
        return document;
    }
    Builder builder(limits);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) {
        document.value_ = std::move(builder.root);
    } else {
        document.addError(builder.faultField, builder.fault);
    }
    return document;
}

std::optional<std::string> JsonDocument::readFile(const std::string& path, std::size_t maxBytes,
                                                  std::string* fault) {
    auto fail = [&](std::string what) -> std::optional<std::string> {
        if (fault) *fault = std::move(what);
        return std::nullopt;
    };
    auto osFault = [&](int err) { return fail(std::string("cannot be read (") + std::strerror(err) + ")"); };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return osFault(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail("expected at most " + bytes(maxBytes) + ", got " +
                    bytes(static_cast<std::size_t>(info.st_size)));
    }
    // Read at most one byte past the limit, so a file that grows or has no size (a pipe) stays bounded.
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= maxBytes) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - text.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return osFault(err);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > maxBytes) return fail("expected at most " + bytes(maxBytes) + ", got more");
    return text;
}

const std::string& JsonDocument::error() const {
    static const std::string none;
    return errors_.empty() ? none : errors_.front();
}

JsonReader JsonDocument::root() const {
    return JsonReader(*this, &value_, "");
}

void JsonDocument::addError(const std::string& field, std::string_view message) const {
    std::string line = file_.empty() ? "" : file_ + ": ";
    if (field.size() > kMaxFieldChars) {
        std::size_t cut = field.size() - (kMaxFieldChars - 3);
        while (cut < field.size() && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) ++cut;
        line += "..." + field.substr(cut) + ": ";
    } else if (!field.empty()) {
        line += field + ": ";
    }
    line += message;
    errors_.push_back(std::move(line));
}
