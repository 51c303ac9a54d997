/*
 * Hands each logged line to the sinks and keeps the latest ones in a fixed ring. info(), warning()
 * and error() go through write(), which stores the line and takes the current sink list under one
 * mutex, then calls the sinks after letting go of it. The terminal sink turns rich-text tags into
 * ANSI codes or strips them; LogCapture registers a sink of its own that collects copies until the
 * capture is destroyed. Sinks can be called from several threads at once, so a sink with state
 * needs its own lock.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using SinkList = std::vector<std::shared_ptr<LogSink>>;
constexpr std::size_t kLineRoom = 256;

// A line logged makes no allocation once the recent lines have their room: they are a ring of kept lines
// written over in place, and the sinks a list replaced whole when one comes or goes, so that a line
// shares it instead of copying it.
// The ring's lines, each with room for a long line already.
std::vector<LogLine> roomyLines() {
    std::vector<LogLine> lines(Log::kRecentLines);
    // Reserved line by line once the vector exists, since copying a string need not copy its spare
    // room.
    for (LogLine& l : lines) l.text.reserve(kLineRoom);
    return lines;
}

struct LogState {
    std::mutex mutex;
    std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    std::vector<LogLine> recent = roomyLines();
    std::size_t next = 0;   // the ring's slot for the next line
    std::size_t count = 0;  // lines in the ring
};

LogState& state() {
    static LogState s;
    return s;
}

// Each thread's line as the sinks see it, kept for its room; a sink that logs gets a line of its own.
thread_local LogLine threadLine{LogLevel::Info, std::string(kLineRoom, '\0')};
// True while this thread is handing a line to the sinks. A nested write() then fills a local line,
// so the outer one stays unchanged for the sinks that have yet to see it.
thread_local bool writingLine = false;

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine own;
    LogLine& line = writingLine ? own : threadLine;
    line.level = level;
    line.text.assign(text);
    // Keeps the list and its sinks alive through the loop below, even if another thread removes a
    // sink meanwhile; that sink may still get this line.
    std::shared_ptr<const SinkList> sinks;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        LogLine& slot = s.recent[s.next];
        slot.level = level;
        slot.text.assign(text);
        s.next = (s.next + 1) % s.recent.size();
        s.count = std::min(s.count + 1, s.recent.size());
        sinks = s.sinks;
    }
    // Only the outermost call clears the flag. If a nested one did, the sink's next log call would
    // overwrite threadLine while it is still being read.
    const bool outer = !writingLine;
    writingLine = true;
    // Runs without the mutex, so a sink may log or add and remove sinks; under the lock either
    // would deadlock.
    for (auto& sink : *sinks) sink->write(line);
    if (outer) writingLine = false;
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto list = std::make_shared<SinkList>(*s.sinks);
    list->push_back(std::move(sink));
    s.sinks = std::move(list);
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto list = std::make_shared<SinkList>(*s.sinks);
    // Drops every entry for this sink, so one added twice is gone after one call; a sink that was
    // not added changes nothing.
    list->erase(std::remove(list->begin(), list->end(), sink), list->end());
    s.sinks = std::move(list);
}

std::vector<LogLine> Log::recent() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<LogLine> out;
    out.reserve(s.count);
    const std::size_t size = s.recent.size();
    // The oldest line sits count slots behind next, and adding size keeps the unsigned sum from
    // going below zero. With 3 lines and next = 3 it starts at (3 + 64 - 3) % 64 = 0; with a full
    // ring and next = 5 it starts at slot 5.
    for (std::size_t i = 0; i < s.count; ++i) out.push_back(s.recent[(s.next + size - s.count + i) % size]);
    return out;
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

TerminalLogSink::TerminalLogSink(bool ansi) : ansi_(ansi) {}

void TerminalLogSink::write(const LogLine& line) {
    std::string text = render(line.text, ansi_);
    const char* prefix = line.level == LogLevel::Error     ? "error: "
                         : line.level == LogLevel::Warning ? "warning: "
                                                           : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

namespace {

// A rich-text tag at text[i]: its name ("color", "/color", "b"...), its value after '=', its length.
struct RichTag {
    std::string_view name;
    std::string_view value;
    std::size_t length = 0;
};

// Needs i < text.size(), and the result holds views into text. "<color=Red>" gives name "color",
// value "Red", length 11; "</color>" keeps its slash in the name and gives length 8. A '<' with no
// '>' after it, or an unknown name such as "b c", is no tag.
std::optional<RichTag> richTagAt(std::string_view text, std::size_t i) {
    static constexpr std::string_view kNames[] = {"color", "b", "i", "size"};
    if (text[i] != '<') return std::nullopt;
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inside = text.substr(i + 1, close - i - 1);
    const bool ending = inside.starts_with('/');
    std::string_view name = ending ? inside.substr(1) : inside;
    std::string_view value;
    if (std::size_t eq = name.find('='); eq != std::string_view::npos && !ending) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
    }
    for (std::string_view known : kNames) {
        if (name == known) return RichTag{ending ? inside : name, value, close - i + 1};
    }
    return std::nullopt;
}

std::string_view ansiColour(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kColours[] = {
        {"red", "31"},  {"green", "32"}, {"yellow", "33"}, {"blue", "34"}, {"magenta", "35"},
        {"cyan", "36"}, {"white", "37"}, {"grey", "90"},   {"gray", "90"},
    };
    std::string lower(name);
    // tolower takes an unsigned char value: a negative char would be undefined behaviour.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (auto& [colour, code] : kColours) {
        if (lower == colour) return code;
    }
    return {};
}

}  // namespace

// Copies text one character at a time and jumps over each known tag whole. In ANSI mode <i> and
// <size> print nothing, and a colour without a code adds no escape.
std::string TerminalLogSink::render(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<RichTag> tag = richTagAt(text, i);
        if (!tag) {
            out += text[i++];
            continue;
        }
        i += tag->length;
        if (!ansi) continue;
        if (tag->name == "color") {
            if (std::string_view code = ansiColour(tag->value); !code.empty())
                out += "\x1b[" + std::string(code) + "m";
        } else if (tag->name == "b") {
            out += "\x1b[1m";
        } else if (tag->name == "/color" || tag->name == "/b") {
            out += "\x1b[0m";
        }
    }
    return out;
}

struct LogCapture::Sink : LogSink {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
    void write(const LogLine& line) override {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Log::addSink(sink_);
}
// The capture must take its sink back out, or Log would go on filling it for the rest of the
// program.
LogCapture::~LogCapture() {
    Log::removeSink(sink_);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines()) out.push_back(l.text);
    return out;
}

// Compares whole texts: "crash" is not found in a line that reads "car crash".
bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t LogCapture::count(std::string_view text) const {
    auto all = lines();
    return std::count_if(all.begin(), all.end(), [&](const LogLine& l) { return l.text == text; });
}

void LogCapture::clear() {
    std::lock_guard lock(sink_->mutex);
    sink_->lines.clear();
}
