#pragma once
// Prefs: the integer key-value preference store, one JSON object in "prefs.json" in the persistent data
// folder. Read on first use; every change is written at once, atomically, so nothing waits for a save().
// A damaged file never stops the game: the valid entries are kept, the file is kept beside it as
// "prefs.json.rejected" and a warning names the file and the fault.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Prefs {
public:
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    // Every entry, sorted by key.
    static std::vector<std::pair<std::string, int>> entries();
    // This run's preferences start empty and stay in memory: no file is read or written. For a world of
    // its own played beside the game's (a level proven between the game's frames).
    static void keepInMemory();
    // Whether changes are written by the run's SaveWriter (true) or in the frame that makes them (false,
    // the start). Turning it off first waits for what is on its way.
    static void writeInBackground(bool background);
    // Writes the store now; false when the file could not be written, logged once a run.
    static bool save();
    // Whether the latest change is not on the disk: its write failed, or the file is held (refused and
    // not kept aside). Every write is of the whole store, so a later one that lands makes it false again.
    // In the background, waits first for every change so far to be written.
    static bool unsaved();
};
