#pragma once
// DumpSchedule: the app's --dump-at flag. Writes a snapshot of the game state (as --dump writes at exit)
// at the end of the first frame that reaches each game time, into FILE with the time in its name
// ("dump.json" at 2.5 s is "dump-2.5.json"). Kept across scene loads, so one run gives every snapshot.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class DumpSchedule : public Component {
public:
    std::string file;           // the --dump file the names are made from
    std::vector<double> times;  // rising game seconds
    // Shared with the app, which outlives this object: set when a snapshot could not be written.
    std::shared_ptr<bool> failed = std::make_shared<bool>(false);

    void lateUpdate() override;

    // "dir/dump.json" at 2.5 -> "dir/dump-2.5.json"; a name without an extension gains "-2.5".
    static std::string fileAt(const std::string& file, double seconds);

private:
    std::size_t next_ = 0;
};
