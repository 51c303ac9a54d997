// A headless run told to end by SIGTERM, SIGHUP or SIGINT ends as a closed window does: the frame
// finishes, the saves land, the dump is written, and the status is the conventional 128 + the signal.
// A second game on the folder of a running one says so and writes nothing there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "e2e/RunBinary.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Starts the game with its output in `out`; the child's pid.
pid_t start(const std::vector<std::string>& args, const std::filesystem::path& out) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* f = std::freopen(out.c_str(), "w", stdout);
        if (f) ::dup2(::fileno(stdout), STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(WAYMARK_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(WAYMARK_BINARY, argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status, or -signal when a signal ended it; -1000 when it still runs after 60 s (then killed).
int waitBounded(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int raw = 0;
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

TEST(SignalsAndSharedFolderEndToEndTest, AHeadlessRunEndsOnASignalWithItsSavesAndDump) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const auto data = dir.path / "data", dump = dir.path / "dump.json", out = dir.path / "out.txt";
        // Far longer than the test: only the signal ends it.
        pid_t pid = start(
            {"--headless", "--data-dir", data.string(), "--seconds", "80000", "--dump", dump.string()}, out);
        ASSERT_GT(pid, 0);
        // In its frames once the first save is there.
        for (int i = 0; i < 3000 && !std::filesystem::exists(data / "SaveFile.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(pid, signal);
        EXPECT_EQ(waitBounded(pid), 128 + signal) << readFile(out);
        EXPECT_THAT(readFile(out), HasSubstr("ended by signal " + std::to_string(signal)));
        EXPECT_THAT(readFile(dump), HasSubstr("\"scene\"")) << "the dump is written";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp."))) << "a save left half-made";
        // The next start takes the save as it is.
        RunResult next = runWaymark("--headless --seconds 0.2 --data-dir " + shellQuote(data.string()));
        EXPECT_EQ(next.status, 0) << next.output;
        EXPECT_THAT(next.output, Not(HasSubstr("rejected")));
    }
}

// The second game wins a level, which would save; the first game's file stays as the first left it.
TEST(SignalsAndSharedFolderEndToEndTest, ASecondGameOnTheFolderSaysSoAndWritesNothing) {
    TempDir dir;
    const auto data = dir.path / "data", out = dir.path / "first.txt";
    pid_t first = start({"--headless", "--data-dir", data.string(), "--seconds", "80000"}, out);
    ASSERT_GT(first, 0);
    for (int i = 0; i < 3000 && !std::filesystem::exists(data / "SaveFile.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string before = readFile(data / "SaveFile.json");
    RunResult second =
        runWaymark("--headless --autoplay 1 --data-dir " + shellQuote(data.string()), "timeout -s KILL 120");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr(data.string() + ": another game is playing on this folder; this one "
                                                         "plays on without saving"));
    EXPECT_THAT(second.output, Not(HasSubstr("Saving Contents")));
    EXPECT_EQ(readFile(data / "SaveFile.json"), before);
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
    ::kill(first, SIGTERM);
    EXPECT_EQ(waitBounded(first), 128 + SIGTERM) << readFile(out);
    // The first gone, the next game has the folder and saves.
    RunResult next =
        runWaymark("--headless --autoplay 1 --data-dir " + shellQuote(data.string()), "timeout -s KILL 120");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_THAT(next.output, Not(HasSubstr("another game")));
    EXPECT_THAT(next.output, HasSubstr("Saving Contents"));
}

}  // namespace
