// glide: the glide scene on our engine, timed the way the peer engine's run.sh times its copy.
//
//   glide [-n VEHICLES] [-k FRAMES] [-m MARKERS] [-r REPEATS] [-- key=value ...]
//
//   -n N       vehicles (default 4)
//   -k K       frames per timed run (default 20000; 60 fps game time, so K * 50 / 60 physics
//              steps of 0.02 s)
//   -m M       markers per route (default 40)
//   -r R       repeats (default 3): R timed runs with K frames and R start-up runs with K = 1,
//              each its own process; figures are median (min..max) over them
//   -- ...     more scene args: coins=C (20), ray=0|1 (1), glide=0|1|2 (1; 0 keeps the vehicles
//              parked; 2 runs their follow rule on a copy and keeps them parked)
//
// Every run is checked before any figure is printed: the exact physics step count, the markers,
// laps and spot visits that the follow rule alone gives, the ray over the board on every frame,
// pickups and arrivals as the rule implies (and near the peer's own counts for its table's cases),
// no wrong spot, no crash, and every run playing alike. A failed check prints what failed and
// exits 1 without figures.
// The last four lines are the figures, as the peer prints them:
//   wall_s  us_per_frame  peak_rss_kib  startup_ms
// Above them: the heap allocations of a steady-state frame (C++ new and malloc, after the first tenth).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "GlideScene.h"
#include "platform/log/Log.h"

// POSIX leaves the declaration of environ to the program. spawnRun passes it on, so a child runs
// with the same environment variables as the driver.
extern char** environ;

namespace {

constexpr const char* kUsage =
    "usage: glide [-n VEHICLES] [-k FRAMES] [-m MARKERS] [-r REPEATS] [-- key=value ...]\n"
    "  -n N    vehicles (default 4)\n"
    "  -k K    frames per timed run (default 20000; K * 50 / 60 physics steps)\n"
    "  -m M    markers per route (default 40)\n"
    "  -r R    repeats (default 3): R timed runs and R start-up runs (K = 1), each its own process\n"
    "  -- ...  scene args: coins=C (20), ray=0|1 (1), glide=0|1|2 (1: drive; 0: parked; 2: rule on a copy)\n";

// The child process that plays one run is this program with this flag first.
constexpr const char* kOneRunFlag = "--one-run";

// Both modes share this struct: the driver reads repeats and scene, while a child started with
// kOneRunFlag uses scene alone.
struct Options {
    GlideSettings scene;
    int repeats = 3;
    bool oneRun = false;
};

// Digits only, so a sign, a space or a decimal point is refused. The limit of nine characters
// keeps the largest value at 999999999, which fits an int, so stoi cannot throw. On failure out
// keeps its old value.
bool parseWhole(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return true;
}

// Returns an error text, empty when the arguments are good.
std::string parseArgs(int argc, char** argv, Options& o) {
    // Once "--" has been seen, each later argument must be key=value, even one that looks like an
    // option: "-n" after it is an error.
    bool sceneArgs = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!sceneArgs) {
            if (a == kOneRunFlag) {
                o.oneRun = true;
                continue;
            }
            if (a == "--") {
                sceneArgs = true;
                continue;
            }
            // "help" is a marker rather than an error text: main compares against this exact word
            // to print the usage on stdout and exit 0.
            if (a == "-h" || a == "--help") return "help";
            if (a == "--render" || a == "--windowed" || a == "--shot")
                return "'" + a + "': this benchmark has no window; it always runs headless";
            if (a == "-n" || a == "-k" || a == "-m" || a == "-r") {
                if (i + 1 >= argc) return "'" + a + "' needs a number";
                // Stepping i here consumes the number, so the loop does not read it again as an
                // option of its own.
                std::string v = argv[++i];
                int n = 0;
                if (!parseWhole(v, n)) return "'" + v + "' is not a whole number";
                if (a == "-n") o.scene.vehicles = n;
                if (a == "-k") o.scene.frames = n;
                if (a == "-m") o.scene.markers = n;
                if (a == "-r") o.repeats = n;
                continue;
            }
            // An argument with '=' falls through to the key=value code below even before "--", so
            // "coins=5" works in either place.
            if (a.find('=') == std::string::npos) return "unknown option '" + a + "'";
        }
        // key=value, a leading "--" on the key allowed, as the peer takes them.
        std::size_t eq = a.find('=');
        std::string key = a.substr(0, eq);
        // With the dashes stripped, "--coins=5" and "coins=5" give the same key. If the key is
        // nothing but dashes, the search gives npos and the erase empties it, which ends as an
        // unknown scene arg.
        key.erase(0, key.find_first_not_of('-'));
        if (eq == std::string::npos) return "'" + a + "' is not key=value";
        std::string value = a.substr(eq + 1);
        // This is tested ahead of the number, because shot would carry a file name and the user
        // would otherwise be told that it wants a whole number.
        if (key == "shot") return "shot=: this benchmark has no window, so there is no picture to save";
        int n = 0;
        if (!parseWhole(value, n))
            return key.append(" wants a whole number, got '").append(value).append("'");
        if (key == "vehicles") {
            o.scene.vehicles = n;
        } else if (key == "frames") {
            o.scene.frames = n;
        } else if (key == "markers") {
            o.scene.markers = n;
        } else if (key == "coins") {
            o.scene.coins = n;
        } else if (key == "ray") {
            o.scene.ray = n != 0;
        } else if (key == "glide") {
            o.scene.glide = n;
        } else {
            return "unknown scene arg '" + key + "'";
        }
    }
    const GlideSettings& s = o.scene;
    // Vehicles and coins need no lower bound here: parseWhole cannot produce a negative number,
    // and 0 is allowed for both.
    if (s.frames < 1 || s.markers < 2 || s.glide < 0 || s.glide > 2)
        return "need frames >= 1, markers >= 2, glide 0..2";
    // The driver wants more than the single frame that its own start-up runs play. A child is
    // exempt, because spawnRun starts it with "-k 1" for exactly those runs.
    if (!o.oneRun && s.frames < 2) return "-k needs at least 2 frames";
    if (o.repeats < 1) return "-r needs at least 1";
    return "";
}

// Wall-clock time, because the driver subtracts its own stamp from one printed by another process
// as epoch_ns. Durations inside the driver use the steady clock instead.
std::int64_t epochNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ---- one run, in its own process ---------------------------------------------------------------

int playOneRun(const GlideSettings& s) {
    Log::addSink(std::make_shared<TerminalLogSink>(false));
    GlidePlay p = GlideScene::play(s);
    rusage usage{};
    // Read after the play has ended, so that ru_maxrss, which Linux gives in KiB, holds the peak
    // of the whole run.
    getrusage(RUSAGE_SELF, &usage);
    const GlideCounts& c = p.counts;
    // These three lines are the protocol between child and driver: spawnRun finds them by their
    // exact prefixes, so a change of wording here needs the same change there.
    std::printf("GLIDE ready build_us=%lld\n", static_cast<long long>(p.buildMicros));
    std::printf("GLIDE first_frame epoch_ns=%lld\n", static_cast<long long>(p.firstFrameEpochNanos));
    // The driver splits this line at white space and then at '=', so a value must not contain a
    // space. Keys are looked up by name: after a rename here, Run::num would give -1 for the old
    // key. A new count that must be equal in all runs also has to go into kCountFields.
    std::printf(
        "GLIDE result frames=%ld physics_steps=%lld pickups=%ld arrivals=%ld wrong_spot=%ld departures=%ld "
        "crashes=%ld laps=%ld markers_passed=%ld spot_visits=%ld ray_casts=%ld ray_hits=%ld "
        "ray_hit_vehicles=%ld ray_hit_areas=%ld objects=%ld"
        " loop_us=%lld us_per_frame=%.3f p50_us=%lld p99_us=%lld max_us=%lld rss_kib=%ld"
        " allocs_new=%lld allocs_malloc=%lld allocs_frames=%ld\n",
        c.frames, c.physicsSteps, c.pickups, c.arrivals, c.wrongSpot, c.departures, c.crashes, c.laps,
        c.markersPassed, c.spotVisits, c.rayCasts, c.rayHits, c.rayHitVehicles, c.rayHitAreas, c.objects,
        static_cast<long long>(p.loopMicros), p.microsPerFrame, static_cast<long long>(p.p50Micros),
        static_cast<long long>(p.p99Micros), static_cast<long long>(p.maxMicros), usage.ru_maxrss,
        p.steadyByNew, p.steadyByMalloc, p.steadyFrames);
    return 0;
}

// ---- the driver: spawns the runs, checks them, prints the figures ------------------------------

// The fields of a run's result line that say how the scene played; two runs must agree on them.
const char* const kCountFields[] = {"frames",           "physics_steps", "pickups",   "arrivals",
                                    "wrong_spot",       "departures",    "crashes",   "laps",
                                    "markers_passed",   "spot_visits",   "ray_casts", "ray_hits",
                                    "ray_hit_vehicles", "ray_hit_areas", "objects"};

// What the driver knows of one finished child. The result map and buildMicros come from the
// child's own lines; startupMillis and processSeconds are worked out by the driver from the clocks
// it read just before the launch.
struct Run {
    std::map<std::string, std::string> result;  // key=value of the GLIDE result line
    std::int64_t buildMicros = 0;
    double startupMillis = 0.0;  // launch (just before the spawn) to the first frame's update
    double processSeconds = 0.0;
    std::string output;

    // A missing field gives -1, which no real count equals, so the comparisons in check() report
    // it instead of taking it for zero.
    long long num(const std::string& key) const {
        auto it = result.find(key);
        return it == result.end() ? -1 : std::atoll(it->second.c_str());
    }
    double real(const std::string& key) const {
        auto it = result.find(key);
        return it == result.end() ? -1.0 : std::atof(it->second.c_str());
    }
    // Builds one text in the fixed order of kCountFields, so two runs can be compared as strings.
    // Timings and memory stay out because they differ from run to run; a missing field shows as
    // "?".
    std::string counts() const {
        std::string out;
        for (const char* k : kCountFields) {
            auto it = result.find(k);
            out += std::string(k) + "=" + (it == result.end() ? "?" : it->second) + " ";
        }
        if (!out.empty()) out.pop_back();
        return out;
    }
};

std::string selfPath() {
    std::array<char, 4096> buf{};
    // readlink does not terminate the text, so the string is built from the returned length.
    // Should it fail, the link itself is used as the path, and that still leads to this program
    // when the child is started.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

// Plays one run in a child process; exits the program with the child's output when it fails.
Run spawnRun(const std::string& self, const GlideSettings& s, int frames, const char* label) {
    // Each setting is passed explicitly, so the child does not depend on its defaults matching the
    // driver's. The frame count comes from the parameter, not from s.frames, since a start-up run
    // plays 1.
    std::vector<std::string> args = {self,
                                     kOneRunFlag,
                                     "-n",
                                     std::to_string(s.vehicles),
                                     "-k",
                                     std::to_string(frames),
                                     "-m",
                                     std::to_string(s.markers),
                                     "--",
                                     "coins=" + std::to_string(s.coins),
                                     "ray=" + std::to_string(s.ray ? 1 : 0),
                                     "glide=" + std::to_string(s.glide)};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must neither change nor go away before
    // the spawn. The null at the end is what exec needs to find the end of the list.
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    // With O_CLOEXEC both pipe ends close in the child when the new program starts. The copy that
    // dup2 puts on stdout does not inherit the flag and stays open, so the child's output goes
    // into the pipe. Its stderr is not redirected.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("glide: pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    Run run;
    pid_t pid = 0;
    // Two clocks are read right before the spawn: the steady one for the length of the whole
    // process, the wall clock for the comparison with the child's first-frame stamp.
    const auto steadyStart = std::chrono::steady_clock::now();
    const std::int64_t launchNanos = epochNanos();
    int err = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The driver has to give up its own write end. While it stayed open, read() below would never
    // report the end of the output, and the loop would hang after the child had exited.
    close(fds[1]);
    if (err != 0) {
        std::fprintf(stderr, "glide: could not start %s: %s\n", self.c_str(), std::strerror(err));
        std::exit(1);
    }
    std::array<char, 4096> buf;
    ssize_t n;
    // The pipe is emptied before the wait. In the other order, a child with more output than the
    // pipe holds would block on writing while the driver blocked on waiting for it.
    while ((n = read(fds[0], buf.data(), buf.size())) > 0)
        run.output.append(buf.data(), static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    // Reaps the child, so that none is left as a zombie, and gives its exit status. The steady
    // clock is read after this, which makes processSeconds run from launch to exit.
    wait4(pid, &status, 0, &usage);
    run.processSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - steadyStart).count();

    std::istringstream lines(run.output);
    std::string line;
    long long firstFrame = 0;
    bool haveResult = false;
    while (std::getline(lines, line)) {
        // 13 is the length of "GLIDE result ". The rest is cut into fields, so "laps=244" becomes
        // result["laps"] = "244". Lines that match none of the three prefixes are skipped here but
        // stay in run.output for the failure message.
        if (line.rfind("GLIDE result ", 0) == 0) {
            haveResult = true;
            std::istringstream fields(line.substr(13));
            std::string field;
            while (fields >> field) {
                std::size_t eq = field.find('=');
                if (eq != std::string::npos) run.result[field.substr(0, eq)] = field.substr(eq + 1);
            }
        } else if (std::sscanf(line.c_str(), "GLIDE first_frame epoch_ns=%lld", &firstFrame) == 1) {
        } else {
            long long build = 0;
            if (std::sscanf(line.c_str(), "GLIDE ready build_us=%lld", &build) == 1) run.buildMicros = build;
        }
    }
    // A run counts only if the child exited by itself with status 0 and printed a result line.
    // Anything else ends the whole benchmark, because figures over fewer repeats would not be what
    // was asked for.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !haveResult) {
        std::fprintf(stderr, "glide: the %s run failed (%s); its output:\n%s", label,
                     WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "no result line",
                     run.output.c_str());
        std::exit(1);
    }
    // Nanoseconds to milliseconds: a first frame 45600000 ns after the launch gives 45.6.
    run.startupMillis = static_cast<double>(firstFrame - launchNanos) / 1e6;
    return run;
}

// "median (min..max)" in the given format, as the peer prints its figures.
std::string stats(std::vector<double> v, const char* format) {
    // The vector is taken by value, so sorting leaves the caller's order alone. For an even count
    // the median is the mean of the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. The
    // format must take exactly one double.
    if (v.empty()) return "n/a";
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    char a[64], b[64], c[64];
    std::snprintf(a, sizeof a, format, median);
    std::snprintf(b, sizeof b, format, v.front());
    std::snprintf(c, sizeof c, format, v.back());
    return std::string(a) + " (" + b + ".." + c + ")";
}

// The peer's counts for K = 20000, M = 40 and 20 coins (driving): the rule fixes the markers, laps
// and visits; pickups depend on the engines' shapes and margins.
struct PeerCounts {
    int vehicles;
    long markersPassed, laps, spotVisits, pickups;
};
// The rule's columns grow in step with the vehicles: 4 * 2389 = 9556 markers, 4 * 61 = 244 laps, 4
// * 31 = 124 visits. Pickups do not. A vehicle count without a row here, such as 2, gets no
// comparison with the peer.
constexpr PeerCounts kPeerCounts[] = {
    {1, 2389, 61, 31, 1164},
    {4, 9556, 244, 124, 1224},
    {8, 19112, 488, 248, 1228},
    {16, 38224, 976, 496, 1224},
};
// How far our pickups may be from the peer's: the volumes are the same, the margins are not.
constexpr double kPickupTolerance = 0.05;

std::vector<std::string> check(const GlideSettings& s, const std::vector<Run>& runs,
                               const std::vector<Run>& startups) {
    // Problems are collected, so one run of the benchmark shows all of them; an empty list means a
    // pass. Only the first timed run is held against the rule and the peer, and the loop further
    // down then requires the others to equal it. runs must not be empty, which parseArgs ensures
    // by asking for at least one repeat.
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    const Run& r = runs.front();
    const long long steps = r.num("physics_steps");
    // For 20000 frames this is 1000000 / 60 = 16666, as the unfinished step at the end is dropped.
    // The cast comes first because 50 times a large frame count would overflow an int.
    const long long want = static_cast<long long>(s.frames) * 50 / 60;
    if (r.num("frames") != s.frames)
        problem("frames=" + std::to_string(r.num("frames")) + ", expected " + std::to_string(s.frames));
    if (steps != want)
        problem("physics_steps=" + std::to_string(steps) + ", expected " + std::to_string(want) +
                " (50 Hz under 60 fps frames)");
    if (s.ray && r.num("ray_hits") != s.frames)
        problem("ray_hits=" + std::to_string(r.num("ray_hits")) + " of " + std::to_string(s.frames) +
                " frames: the pointer is always over the board");

    // The rule alone, without the engine, over the same steps.
    const GlideCounts rule = GlideScene::replayRule(s, want);
    if (r.num("markers_passed") != rule.markersPassed || r.num("laps") != rule.laps ||
        r.num("spot_visits") != rule.spotVisits)
        problem("markers_passed=" + std::to_string(r.num("markers_passed")) + " laps=" +
                std::to_string(r.num("laps")) + " spot_visits=" + std::to_string(r.num("spot_visits")) +
                ", but the follow rule gives " + std::to_string(rule.markersPassed) + ", " +
                std::to_string(rule.laps) + " and " + std::to_string(rule.spotVisits));

    const long long visits = r.num("spot_visits"), arrivals = r.num("arrivals");
    const long long departures = r.num("departures"), pickups = r.num("pickups");
    if (s.glide == 0) {
        if (r.num("markers_passed") != 0) problem("glide=0 but the rule ran");
        if (pickups != 0) problem("glide=0 but the vehicles moved");
    } else if (s.glide == 2) {
        // Mode 2 moves nothing that can be seen, so the marker count is the proof that the rule
        // was really computed. Below 2000 frames, or without vehicles, zero may be a proper result
        // and is let through.
        if (s.vehicles > 0 && s.frames >= 2000 && r.num("markers_passed") <= 0)
            problem("glide=2 but the rule did not run");
        if (pickups != 0) problem("glide=2 but the vehicles moved");
    } else if (s.vehicles > 0 && s.frames >= 2000) {
        if (visits <= 0) problem("no vehicle reached its spot in " + std::to_string(s.frames) + " frames");
        if (pickups <= 0) problem("no coin was picked up in " + std::to_string(s.frames) + " frames");
    }
    // The counts may differ by at most one per vehicle. With 4 vehicles and 124 visits, 124 to 128
    // arrivals pass; with 126 arrivals, 122 to 126 departures pass, since a vehicle that has
    // arrived may not have left when the run ends.
    if (s.glide == 1) {
        if (arrivals < visits || arrivals > visits + s.vehicles)
            problem("arrivals=" + std::to_string(arrivals) + " but spot visits=" + std::to_string(visits));
        if (departures > arrivals || departures < arrivals - s.vehicles)
            problem("departures=" + std::to_string(departures) + " but arrivals=" + std::to_string(arrivals));
    }
    if (r.num("wrong_spot") != 0) problem("a vehicle entered another vehicle's spot");
    if (r.num("crashes") != 0)
        problem("crashes=" + std::to_string(r.num("crashes")) + ", but the lanes are apart");

    // The peer's table was taken with these settings, so any other frame, marker or coin count, or
    // another glide mode, skips it.
    if (s.frames == 20000 && s.markers == 40 && s.coins == 20 && s.glide == 1) {
        for (const PeerCounts& p : kPeerCounts) {
            if (p.vehicles != s.vehicles) continue;
            if (r.num("markers_passed") != p.markersPassed || r.num("laps") != p.laps ||
                r.num("spot_visits") != p.spotVisits)
                problem("markers_passed, laps, spot_visits = " + std::to_string(r.num("markers_passed")) +
                        ", " + std::to_string(r.num("laps")) + ", " + std::to_string(visits) +
                        "; the peer has " + std::to_string(p.markersPassed) + ", " + std::to_string(p.laps) +
                        ", " + std::to_string(p.spotVisits));
            // For 4 vehicles the limit is 0.05 * 1224 = 61.2, so 1163 to 1285 pickups pass.
            if (std::abs(static_cast<double>(pickups - p.pickups)) > kPickupTolerance * p.pickups)
                problem("pickups=" + std::to_string(pickups) + ", more than 5% from the peer's " +
                        std::to_string(p.pickups));
        }
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].counts() != r.counts())
            problem("run " + std::to_string(i + 1) + " played differently from run 1: " + runs[i].counts());
    }
    for (std::size_t i = 0; i < startups.size(); ++i) {
        if (startups[i].num("frames") != 1)
            problem("start-up run " + std::to_string(i + 1) + " did not play one frame");
    }
    return problems;
}

// Takes the first "model name" line and returns the text after the colon without its leading
// blanks. Where /proc/cpuinfo is absent or has no such line, the answer is "unknown cpu".
std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    }
    return "unknown cpu";
}

// The sanitizer is tested first, because such a build may define NDEBUG as well and would then be
// announced as an optimised one.
const char* buildKind() {
#if defined(__SANITIZE_ADDRESS__)
    return "sanitizer build (figures are not representative)";
#elif defined(NDEBUG)
    return "optimised build";
#else
    return "debug build (figures are not representative)";
#endif
}

int drive(const Options& o) {
    const GlideSettings& s = o.scene;
    const std::string self = selfPath();
    std::printf("machine: %ld cpus, %s\n", sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str());
    std::vector<Run> runs, startups;
    for (int i = 1; i <= o.repeats; ++i) {
        // spawnRun returns only after its child has exited, so no two runs compete for the
        // machine. Timed and start-up runs take turns, which spreads a slow change in the
        // machine's load over both kinds.
        runs.push_back(spawnRun(self, s, s.frames, "timed"));
        startups.push_back(spawnRun(self, s, 1, "start-up"));
        const Run& r = runs.back();
        const Run& u = startups.back();
        std::printf(
            "run %d: loop_us=%lld us_per_frame=%.3f p50_us=%lld p99_us=%lld max_us=%lld process_s=%.3f "
            "rss_kib=%lld | K=1: startup_ms=%.1f (scene build %.1f) process_s=%.3f rss_kib=%lld\n",
            i, r.num("loop_us"), r.real("us_per_frame"), r.num("p50_us"), r.num("p99_us"), r.num("max_us"),
            r.processSeconds, r.num("rss_kib"), u.startupMillis, static_cast<double>(u.buildMicros) / 1000.0,
            u.processSeconds, u.num("rss_kib"));
        // Output to a pipe or file is buffered, so without the flush the repeats would not show up
        // there as they finish.
        std::fflush(stdout);
    }

    const std::vector<std::string> problems = check(s, runs, startups);
    if (!problems.empty()) {
        std::fprintf(stderr, "glide: the scene did not play as designed:\n");
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
        return 1;
    }

    std::printf("engine: Waymark engine on Bullet, %s, headless (no window)\n", buildKind());
    std::printf("scene: vehicles=%d markers=%d frames=%d coins=%d ray=%d glide=%d -> %s\n", s.vehicles,
                s.markers, s.frames, s.coins, s.ray ? 1 : 0, s.glide, runs.front().counts().c_str());
    std::printf("check: ok (%d runs played alike; the follow rule alone passes the same markers)\n",
                o.repeats);
    if (AllocationCount::counted()) {
        // Reports the run with the most allocations instead of a median, so one run that allocates
        // cannot hide behind the others. Both parts are taken from that same run, so they add up
        // to the total.
        long long most = 0, byNew = 0, byMalloc = 0;
        for (const Run& r : runs) {
            const long long total = r.num("allocs_new") + r.num("allocs_malloc");
            if (total >= most) {
                most = total;
                byNew = r.num("allocs_new");
                byMalloc = r.num("allocs_malloc");
            }
        }
        const long frames = static_cast<long>(runs.front().num("allocs_frames"));
        std::printf(
            "allocs_per_frame (steady state): %.4f (at most %lld in the %ld frames after the first tenth: "
            "%lld by new, %lld by malloc)\n",
            frames > 0 ? static_cast<double>(most) / frames : 0.0, most, frames, byNew, byMalloc);
    } else {
        std::printf("allocs_per_frame (steady state): not counted in a sanitizer build\n");
    }

    std::vector<double> process, wall, perFrame, rss, startup;
    for (const Run& r : runs) {
        process.push_back(r.processSeconds);
        // loop_us becomes seconds here: 2500000 gives 2.5.
        wall.push_back(static_cast<double>(r.num("loop_us")) / 1e6);
        perFrame.push_back(r.real("us_per_frame"));
        rss.push_back(static_cast<double>(r.num("rss_kib")));
    }
    for (const Run& u : startups) startup.push_back(u.startupMillis);
    std::printf("process_s (K frames, launch to exit): %s\n", stats(process, "%.3f").c_str());
    // This line and the three after it have to stay last and in this order, as they are the four
    // figures the peer's output ends with; process_s is extra and therefore comes before them.
    std::printf("wall_s (K=%d frames, first to last frame): %s\n", s.frames, stats(wall, "%.4f").c_str());
    std::printf("us_per_frame: %s\n", stats(perFrame, "%.3f").c_str());
    std::printf("peak_rss_kib (K frames): %s\n", stats(rss, "%.0f").c_str());
    std::printf("startup_ms (K=1, launch to first frame): %s\n", stats(startup, "%.1f").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::string error = parseArgs(argc, argv, o);
    // Exit codes: 0 for help or a good run, 1 for a failed run or check, 2 for bad arguments.
    // Usage goes to stdout when asked for and to stderr after an error.
    if (error == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "glide: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    return o.oneRun ? playOneRun(o.scene) : drive(o);
}
