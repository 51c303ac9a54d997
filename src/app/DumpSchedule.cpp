#include "app/DumpSchedule.h"

#include <cstdio>
#include <filesystem>

#include "app/StateDump.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void DumpSchedule::lateUpdate() {
    // The virtual clock adds float frames: 60 of them make 1 s give or take an ulp.
    while (next_ < times.size() && Time::time() >= times[next_] - 1e-6) {
        if (!StateDump::write(Engine::current(), fileAt(file, times[next_]))) *failed = true;
        ++next_;
    }
}

std::string DumpSchedule::fileAt(const std::string& file, double seconds) {
    char at[32];
    std::snprintf(at, sizeof at, "-%g", seconds);
    std::filesystem::path p(file);
    std::string ext = p.extension().string();
    std::string stem = p.stem().string();
    // A name that is all extension (".json") is a stem, as the file system sees it.
    return (p.parent_path() / (stem + at + ext)).string();
}
