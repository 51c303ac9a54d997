// A session played in a window by a real X client and recorded with --record replays headless to the
// same end: the same dump and the same save file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "content/LevelCatalog.h"
#include "e2e/RunBinary.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/storage/JsonDocument.h"

namespace {

// The window opens at 540 x 960 points, the portrait shape, so the game covers it whole.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

// Window pixels (origin top-left) of routes drawn through world points of a level, one point per unit
// of distance, as the level's camera shows them in that window.
std::vector<std::vector<glm::ivec2>> windowRoutes(int levelNumber,
                                                  const std::vector<std::vector<glm::vec3>>& routes) {
    auto catalog = LevelCatalog::loadAll();
    EXPECT_FALSE(catalog.error) << *catalog.error;
    TempDir data;
    auto engine = FreshRun::start({.dataDir = data.str(), .savedLevel = levelNumber - 1});
    FreshRun::openPlayScene(*engine, catalog.levels);
    Screen::setSize(kWindowWidth, kWindowHeight);
    engine->tick(1.0f / 60.0f);
    Camera* camera = Camera::main();
    EXPECT_NE(camera, nullptr);
    std::vector<std::vector<glm::ivec2>> out;
    for (const auto& route : routes) {
        std::vector<glm::ivec2> pixels;
        auto add = [&](glm::vec3 p) {
            glm::vec3 s = camera->worldToScreenPoint(p);
            pixels.emplace_back(int(std::lround(s.x)), kWindowHeight - int(std::lround(s.y)));
        };
        add(route.front());
        for (std::size_t i = 1; i < route.size(); ++i) {
            int steps = std::max(1, int(std::ceil(glm::distance(route[i - 1], route[i]))));
            for (int s = 1; s <= steps; ++s) add(glm::mix(route[i - 1], route[i], float(s) / float(steps)));
        }
        out.push_back(pixels);
    }
    return out;
}

// The dump without the lines only a window logs (its renderer, its sound device, its closing); the
// ring of recent lines then holds older lines in the headless run, so both keep the lines they share at
// the end.
JsonValue comparable(JsonValue dump) {
    std::vector<JsonValue> lines;
    for (const JsonValue& line : dump["log"].elements()) {
        const std::string& text = line["text"].stringValue();
        if (text.rfind("window:", 0) != 0 && text.rfind("audio:", 0) != 0) lines.push_back(line);
    }
    dump["log"] = JsonValue::array();
    for (auto& l : lines) dump["log"].push(l);
    return dump;
}

void keepLast(JsonValue& dump, std::size_t count) {
    auto all = dump["log"].elements();
    JsonValue kept = JsonValue::array();
    for (std::size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i) kept.push(all[i]);
    dump["log"] = kept;
}

struct Session {
    const char* name;
    int level;
    std::vector<std::vector<glm::vec3>> routes;
    double settleSeconds;  // after the last route: the cars drive, the result screen opens
    bool won;              // the level is won (else the cars crashed and went home)
};

const Session kSessions[] = {
    // Level 1: the blue car straight up to its spot.
    {"level 1 won", 1, {{{0, 0.1f, -6}, {0, 0, 6}}}, 6.0, true},
    // Level 5: the green car drawn to the left, then the blue one to the right on the same line: they
    // meet head on, crash and go home.
    {"level 5 crash",
     5,
     {{{6, 0.1f, -11}, {6, 0, -6}, {-3, 0, -6}}, {{-6, 0.1f, -11}, {-6, 0, -6}, {3, 0, -6}}},
     6.0,
     false},
};

// Plays the session in a window under a virtual display, xdotool drawing its routes, into `data`; the
// recording, the window's dump and its trace land beside it. True when the window saw what the routes were
// drawn for (a win or a crash).
bool playInWindow(const Session& session, const std::filesystem::path& work, std::string& out) {
    auto data = work / "data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::string routesText;
    for (const auto& route : windowRoutes(session.level, session.routes)) {
        for (glm::ivec2 p : route) routesText += std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        routesText += "\n";
    }
    writeFile(work / "routes.txt", routesText);
    std::string driver = std::string(WAYMARK_SOURCE_DIR) + "/tests/e2e/record-drags.sh";
    std::string cmd = kUnderVirtualDisplay + " -s '-screen 0 1280x1024x24' " + shellQuote(driver) + " " +
                      shellQuote(WAYMARK_BINARY) + " " + shellQuote(data.string()) + " " +
                      std::to_string(session.level) + " " + shellQuote((work / "session.json").string()) +
                      " " + shellQuote((work / "window-dump.json").string()) + " " +
                      shellQuote((work / "routes.txt").string()) + " " +
                      std::to_string(session.settleSeconds) + " " +
                      shellQuote((work / "window-trace.jsonl").string()) + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return false;
    out.clear();
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    if (pclose(pipe) != 0) return false;
    std::string events = readFile(work / "window-trace.jsonl");
    return events.find(session.won ? "\"level.won\"" : "\"vehicle.crashed\"") != std::string::npos;
}

TEST(RecordReplayEndToEndTest, WindowSessionDrawnByAnXClientReplaysHeadlessToTheSameDumpAndSave) {
    if (!haveXvfbRun() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run and xdotool";
    for (const Session& session : kSessions) {
        SCOPED_TRACE(session.name);
        TempDir work;
        // On a machine too busy to draw a frame between two mouse events, the game sees a drag as a tap and
        // the session is not what it was meant to be: it is played once more. The replay must match either
        // way.
        std::string out;
        bool asMeant = playInWindow(session, work.path, out) || playInWindow(session, work.path, out);
        ASSERT_TRUE(std::filesystem::exists(work.path / "session.json")) << out;
        EXPECT_TRUE(asMeant) << out << readFile(work.path / "window-trace.jsonl");

        // Both runs play in the same folder, one after the other, so the log lines naming it agree.
        auto data = work.path / "data", windowData = work.path / "window";
        std::filesystem::rename(data, windowData);
        std::filesystem::create_directories(data);
        auto replayDump = work.path / "replay-dump.json", trace = work.path / "replay-trace.jsonl";
        // The recording alone: it carries the level the session began at.
        RunResult replay =
            runWaymark("--headless --data-dir " + shellQuote(data.string()) + " --script " +
                       shellQuote((work.path / "session.json").string()) + " --dump " +
                       shellQuote(replayDump.string()) + " --trace " + shellQuote(trace.string()));
        ASSERT_EQ(replay.status, 0) << replay.output;

        JsonValue played = comparable(JsonDocument::parse(readFile(work.path / "window-dump.json")).value());
        JsonValue replayed = comparable(JsonDocument::parse(readFile(replayDump)).value());
        EXPECT_EQ(played["play"]["gameComplete"].boolValue(), session.won) << played.pretty();
        std::size_t shared = std::min(played["log"].size(), replayed["log"].size());
        keepLast(played, shared);
        keepLast(replayed, shared);
        EXPECT_EQ(played.pretty(), replayed.pretty());
        EXPECT_EQ(readFile(windowData / "SaveFile.json"), readFile(data / "SaveFile.json"));
        EXPECT_EQ(readFile(windowData / "prefs.json"), readFile(data / "prefs.json"));
        // Every game event of the window, in the same frames.
        EXPECT_EQ(readFile(work.path / "window-trace.jsonl"), readFile(trace));
    }
}

// A recording that could not be written at the close would lose the whole session: the place is refused
// as the program starts, in one line, before a window opens (a display is there to open one on).
TEST(RecordReplayEndToEndTest, ARecordingPlaceThatCannotBeWrittenIsRefusedBeforeAWindowOpens) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"a folder", dir.str()},
        {"a missing folder", (dir.path / "missing" / "rec.json").string()},
        {"a read-only place", "/proc/waymark-rec.json"},
        {"a FIFO", (dir.path / "fifo").string()},
        {"a device", "/dev/null"},
    };
    const std::string display = haveXvfbRun() ? kUnderVirtualDisplay : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = runWaymark("--level 1 --record " + shellQuote(c.path), display + " timeout -s KILL 20");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output.rfind("waymark: --record: " + c.path + " cannot be written: ", 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

}  // namespace
