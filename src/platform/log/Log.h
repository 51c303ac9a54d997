#pragma once
// Log: the development log. Texts are kept exactly as given, rich-text colour tags included;
// sinks decide how to show them (ANSI colours on a terminal, captured lines in tests).

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Sinks receive every line from the moment they are added; the terminal sink is added by the app.
    static void addSink(std::shared_ptr<LogSink> sink);
    static void removeSink(const std::shared_ptr<LogSink>& sink);

    // The last lines written, oldest first (for state dumps).
    static std::vector<LogLine> recent();
    static constexpr std::size_t kRecentLines = 64;
    static const char* levelName(LogLevel level);
};

// Writes to stderr. The game's rich-text tags (<color=...>, <b>, <i>, <size=...> and their ends) become
// ANSI colours and bold on a terminal; in a pipe or a file they are taken out, so a log file reads plainly.
class TerminalLogSink : public LogSink {
public:
    explicit TerminalLogSink(bool ansi);
    void write(const LogLine& line) override;
    // ansi: "<color=Red>x</color>" -> "\x1b[31mx\x1b[0m", unknown colours lose their tags;
    // plain: "<color=Red>x</color>" -> "x". Text that only looks like a tag ("a <b c") stays.
    static std::string render(std::string_view text, bool ansi);

private:
    bool ansi_;
};

// Collects lines while it lives; tests assert exact texts with it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};
