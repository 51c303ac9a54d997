/*
 * Records the call stack of each allocation made while a window is open, and turns the stacks into
 * a text report at the end. open() prepares a fixed table and switches recording on, record()
 * claims a slot and stores raw addresses, and close() keeps the window or rewinds the table to its
 * start. write() then resolves the addresses to modules, has addr2line name them, and sums
 * allocations by caller and by stack. Recording is split from naming because naming allocates
 * heavily. The shared state is one table with atomic indexes, one recording flag and two
 * per-thread flags.
 */
#include "AllocationTrace.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Stacks deeper than this lose their outermost frames, since backtrace() starts from the
// innermost.
constexpr int kDepth = 24;
// 131,072 slots. With 8-byte pointers an Entry takes 208 bytes, so the table needs about 26 MiB.
constexpr std::size_t kEntries = std::size_t(1) << 17;

struct Entry {
    void* pc[kDepth];
    int depth;
    int window;
    bool own;
};

struct Table {
    std::vector<Entry> entries;
    std::vector<unsigned char> dropped;  // one flag per closed window
    // Keeps growing after the table is full, so readers clamp it to entries.size(); the excess is
    // how write() knows that allocations were missed.
    std::atomic<std::size_t> next{0};
    std::atomic<int> window{0};
    std::size_t windowStart = 0;  // the first slot of the open window
    int windowsKept = 0;
};

// Built on first use. record() gets here only once recording is on, and open() has already built
// and sized the table by then.
Table& table() {
    static Table t;
    return t;
}

const char* outputPath() {
    static const char* path = [] {
        const char* p = std::getenv("WAYMARK_ALLOC_TRACE");
        // A variable that is set but empty counts as not set, so tracing stays off.
        return p && *p ? p : nullptr;
    }();
    return path;
}

// Read by every allocation before the table is made: constant-initialised.
constinit std::atomic<bool> recording{false};

// The thread that opened the window: its allocations are the frame's own.
thread_local bool frameThread = false;
// Set while this thread records, so that what backtrace() allocates itself is not recorded.
thread_local bool inside = false;

struct Frame {
    std::string function;
    std::string place;  // file:line
};

// Names every address of one module with addr2line; inlined frames come out innermost first.
void nameAll(const std::string& module, const std::vector<std::uintptr_t>& offsets,
             std::map<std::pair<std::string, std::uintptr_t>, std::vector<Frame>>& names) {
    char list[] = "/tmp/waymark-alloc-trace-XXXXXX";
    const int fd = mkstemp(list);
    // Without the temporary file this module's addresses stay unnamed, and write() skips them.
    if (fd < 0) return;
    std::FILE* out = fdopen(fd, "w");
    for (std::uintptr_t o : offsets) std::fprintf(out, "0x%zx\n", std::size_t(o));
    std::fclose(out);
    const std::string command = "addr2line -a -f -i -C -e '" + module + "' < " + list;
    std::FILE* in = popen(command.c_str(), "r");
    if (in) {
        char line[4096];
        std::vector<Frame>* current = nullptr;
        std::string function;
        bool wantPlace = false;
        while (std::fgets(line, sizeof line, in)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            // With -a, addr2line prints the address, then pairs of lines: function, place,
            // function, place for inlined calls. The address test applies only where a function
            // name could stand, so a place line is never taken for a new address.
            if (!wantPlace && text.rfind("0x", 0) == 0) {
                // Parsed back to a number, so the key equals the offset asked for however
                // addr2line pads it with zeros.
                current = &names[{module, std::uintptr_t(std::strtoull(text.c_str(), nullptr, 16))}];
                continue;
            }
            if (!current) continue;
            if (!wantPlace) {
                function = text;
                wantPlace = true;
            } else {
                current->push_back({function, text});
                wantPlace = false;
            }
        }
        pclose(in);
    }
    std::remove(list);
}

bool ownCode(const Frame& f) {
    return f.place.find("/src/") != std::string::npos;
}

// Cuts to the path from src on: "/home/me/src/app/A.cpp:12 (discriminator 3)" becomes
// "src/app/A.cpp:12". A place without "/src/" keeps its full path.
std::string shortPlace(const std::string& place) {
    const std::size_t at = place.find("/src/");
    std::string s = at == std::string::npos ? place : place.substr(at + 1);
    const std::size_t cut = s.find(" (discriminator");
    return cut == std::string::npos ? s : s.substr(0, cut);
}

}  // namespace

bool AllocationTrace::enabled() {
    return outputPath() != nullptr;
}

void AllocationTrace::open() {
    if (!enabled()) return;
    Table& t = table();
    if (t.entries.empty()) {
        t.entries.resize(kEntries);
        // Room for 1,048,576 windows, so that push_back in close() does not allocate between
        // measured frames before then.
        t.dropped.reserve(std::size_t(1) << 20);
        void* warm[4];
        inside = true;
        backtrace(warm, 4);  // its first call loads the unwinder, which allocates
        inside = false;
    }
    // Not cleared by close(): a thread that has once opened a window counts as the frame's own
    // from then on.
    frameThread = true;
    t.windowStart = std::min(t.next.load(), t.entries.size());
    recording.store(true);
}

void AllocationTrace::close(bool keep) {
    if (!enabled()) return;
    Table& t = table();
    recording.store(false);
    // A window not kept gives its slots back (a level load fills thousands), so the table holds more frames.
    if (!keep) t.next.store(t.windowStart);
    // The flag's index must equal the window number stored in the entries, so exactly one is
    // pushed for each step of the window counter.
    t.dropped.push_back(keep ? 0 : 1);
    t.windowsKept += keep ? 1 : 0;
    t.window.fetch_add(1);
}

void AllocationTrace::record() {
    if (!recording.load(std::memory_order_relaxed) || inside) return;
    Table& t = table();
    // The atomic increment gives each thread a slot of its own without a lock.
    const std::size_t slot = t.next.fetch_add(1);
    if (slot >= t.entries.size()) return;
    inside = true;
    Entry& e = t.entries[slot];
    e.depth = backtrace(e.pc, kDepth);
    e.window = t.window.load();
    e.own = frameThread;
    inside = false;
}

void AllocationTrace::write() {
    if (!enabled()) return;
    Table& t = table();
    // Must come first: the maps and strings below allocate, and would otherwise be recorded too.
    recording.store(false);
    const std::size_t used = std::min(t.next.load(), t.entries.size());

    // Module-relative addresses, one before each return address so that the call's own line is named.
    struct Pc {
        std::string module;
        std::uintptr_t offset;
    };
    std::map<void*, Pc> where;
    std::map<std::string, std::vector<std::uintptr_t>> byModule;
    for (std::size_t i = 0; i < used; ++i) {
        for (int d = 0; d < t.entries[i].depth; ++d) {
            void* pc = t.entries[i].pc[d];
            // The same address turns up in many stacks; it is resolved and sent to addr2line once.
            if (where.count(pc)) continue;
            Dl_info info{};
            if (!dladdr(pc, &info) || !info.dli_fname) continue;
            const auto offset = std::uintptr_t(pc) - std::uintptr_t(info.dli_fbase) - 1;
            std::string module = info.dli_fname;
            // The main program can be reported by the bare name it was started with, which
            // addr2line could not find by path, so the executable's real path is used.
            if (module.empty() || module.find('/') == std::string::npos) {
                char self[4096];
                const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
                // readlink() does not terminate the buffer, hence the explicit length.
                module = n > 0 ? std::string(self, std::size_t(n)) : module;
            }
            where[pc] = {module, offset};
            byModule[module].push_back(offset);
        }
    }
    std::map<std::pair<std::string, std::uintptr_t>, std::vector<Frame>> names;
    for (auto& [module, offsets] : byModule) nameAll(module, offsets, names);

    // Each allocation's own-code frames, outermost last.
    std::map<std::string, long long> byCaller[2];
    std::map<std::string, long long> byStack[2];
    long long total[2] = {0, 0};
    for (std::size_t i = 0; i < used; ++i) {
        const Entry& e = t.entries[i];
        // Entries of a window still open have no flag yet and are counted as kept.
        if (e.window < int(t.dropped.size()) && t.dropped[std::size_t(e.window)]) continue;
        std::vector<std::string> frames;
        // The limit of eight is tested once per address, so inlined frames of the last one can
        // take the list past it.
        for (int d = 0; d < e.depth && frames.size() < 8; ++d) {
            auto w = where.find(e.pc[d]);
            if (w == where.end()) continue;
            auto n = names.find({w->second.module, w->second.offset});
            if (n == names.end()) continue;
            for (const Frame& f : n->second) {
                if (!ownCode(f) || f.place.find("bench/Allocation") != std::string::npos) continue;
                frames.push_back(f.function.substr(0, 90) + " (" + shortPlace(f.place) + ")");
            }
        }
        const int side = e.own ? 0 : 1;
        ++total[side];
        // Inlined frames come innermost first, so the front is the game frame closest to the
        // allocation.
        const std::string caller = frames.empty() ? "(no frame of the game's code)" : frames.front();
        ++byCaller[side][caller];
        std::string stack;
        for (const std::string& f : frames) stack += "\n        " + f;
        // A stack without game frames is filed under the placeholder, so the stack counts add up
        // to the same total as the callers.
        ++byStack[side][stack.empty() ? "\n        " + caller : stack];
    }

    std::FILE* out = std::fopen(outputPath(), "w");
    if (!out) return;
    std::fprintf(out, "%d windows kept; %zu allocations recorded in them%s\n", t.windowsKept, used,
                 t.next.load() > t.entries.size() ? " (the table filled: later ones were not)" : "");
    const char* sides[2] = {"the frame's own thread", "other threads"};
    auto sorted = [](const std::map<std::string, long long>& m) {
        std::vector<std::pair<long long, std::string>> v;
        v.reserve(m.size());
        for (auto& [k, n] : m) v.emplace_back(n, k);
        // Largest count first; the order among equal counts is unspecified.
        std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.first > b.first; });
        return v;
    };
    for (int side = 0; side < 2; ++side) {
        std::fprintf(out, "\n== %s: %lld allocations\n\n-- by caller\n", sides[side], total[side]);
        for (auto& [n, k] : sorted(byCaller[side])) std::fprintf(out, "%8lld  %s\n", n, k.c_str());
        std::fprintf(out, "\n-- by stack\n");
        // No separator is needed, because each stack text begins with its own line break.
        for (auto& [n, k] : sorted(byStack[side])) std::fprintf(out, "%8lld%s\n", n, k.c_str());
    }
    std::fclose(out);
}
