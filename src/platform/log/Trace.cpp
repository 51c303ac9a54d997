/*
 * Builds each traced event as one line of JSON in memory and writes the lines to a file in large
 * blocks. The open file, the waiting text and a failure flag sit together in a sink held by the
 * current run context, so each call looks the sink up again and a null one means tracing is off. A
 * write failure is only remembered along the way; stop() reports it after the last flush.
 */
#include "platform/log/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>

#include "platform/core/RunContext.h"
#include "platform/core/Time.h"
#include "platform/storage/FileSystem.h"

namespace {

struct TraceSink {
    std::FILE* file = nullptr;
    bool writeFailed = false;
    std::string buffer;  // lines wait here until a few kilobytes are due

    ~TraceSink() { close(); }
    // The buffer is emptied even after a short write, so those lines are not retried; writeFailed
    // keeps the loss until stop() reads it.
    void flush() {
        if (!file || buffer.empty()) return;
        if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) writeFailed = true;
        buffer.clear();
    }
    // Flushes first, since the buffer needs the open file. Nulling the pointer makes a second call
    // harmless, as when the destructor runs after stop().
    void close() {
        flush();
        if (file && std::fclose(file) != 0) writeFailed = true;
        file = nullptr;
    }
};

// The run's sink; a record of the run context that holds none while tracing is off.
struct TraceState {
    std::unique_ptr<TraceSink> sink;
};

TraceSink* sink() {
    auto* state = RunContext::current().find<TraceState>();
    return state ? state->sink.get() : nullptr;
}

void appendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double v) {
    char text[32];
    // Six significant digits: 0.1234567 is written as 0.123457, and 1234567 as 1.23457e+06.
    std::snprintf(text, sizeof text, "%.6g", v);
    out += text;
}

void appendValue(std::string& out, const Trace::Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        out += std::to_string(*i);
    } else if (auto* d = std::get_if<double>(&v)) {
        appendNumber(out, *d);
    } else if (auto* b = std::get_if<bool>(&v)) {
        out += *b ? "true" : "false";
    } else if (auto* s = std::get_if<std::string_view>(&v)) {
        appendString(out, *s);
    } else if (auto* p = std::get_if<glm::vec3>(&v)) {
        out += '[';
        appendNumber(out, double(p->x));
        out += ", ";
        appendNumber(out, double(p->y));
        out += ", ";
        appendNumber(out, double(p->z));
        out += ']';
    }
}

void start(std::unique_ptr<TraceSink> s) {
    // Replacing a sink destroys the one before it, whose destructor flushes and closes its file.
    RunContext::current().get<TraceState>().sink = std::move(s);
}

constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

bool Trace::enabled() {
    return sink() != nullptr;
}

void Trace::event(std::string_view name, std::initializer_list<Field> fields) {
    TraceSink* s = sink();
    if (!s) return;
    std::string& out = s->buffer;
    char head[64];
    std::snprintf(head, sizeof head, "{\"frame\": %d, \"time\": %.4f, \"event\": ", Time::frameCount(),
                  Time::time());
    out += head;
    appendString(out, name);
    for (const Field& f : fields) {
        out += ", ";
        appendString(out, f.key);
        out += ": ";
        appendValue(out, f.value);
    }
    out += "}\n";
    // Tested only after a complete line, so a block never ends in the middle of an event.
    if (out.size() >= kFlushBytes) s->flush();
}

bool Trace::toFile(const std::string& path, std::string* error) {
    const int fd = FileSystem::openForWriting(path, error);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // Read errno before close(), which may change it. Once fdopen() succeeds, the stream owns
        // the descriptor and fclose() releases it.
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    auto s = std::make_unique<TraceSink>();
    s->file = f;
    start(std::move(s));
    return true;
}

bool Trace::stop() {
    auto* state = RunContext::current().find<TraceState>();
    if (!state || !state->sink) return true;
    // Close before reading writeFailed, because the final flush and fclose() can still set it.
    state->sink->close();
    bool written = !state->sink->writeFailed;
    state->sink.reset();
    return written;
}
