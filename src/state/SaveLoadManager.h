#pragma once
// SaveLoadManager: keeps SaveData::Instance in "SaveFile.json" in the persistent data folder.
// The file carries a hash of its own contents so that an edited file is refused and replaced by defaults.
//
// Hash: SHA-256 over the JSON of ClassObject() (constant Password, empty hashedSaveData) followed by the
// Password held in SaveData::Instance, each byte in uppercase hex without a leading zero ("5", "AB").
// The hash covers the record written out again, not the file's text, so whitespace and key order in the
// file do not matter. A file that is refused for any reason (unreadable, too large, not JSON, wrong types,
// hash mismatch) is kept as "SaveFile.json.rejected" before defaults replace it; when no copy can be kept,
// the file is the only one and stays untouched: the run plays from defaults and saves nothing over it.

#include <string>
#include <string_view>

class SaveLoadManager {
public:
    // Fills SaveData::Instance from the file and verifies it; creates the file when there is none.
    static void LoadGame();
    // Hashes SaveData::Instance into its hashedSaveData and writes it. True when it is on disk; a failed
    // write keeps the old file and is logged once while the same fault repeats. Saving in the background,
    // the record as it is now is handed to the run's writer and the frame goes on: true then says it was
    // handed over, and "Saving Contents: Successful" is logged once it is on disk.
    static bool SaveGame();
    // Saves of this run from now on are written off the frame (the program's runs), or at once (the
    // default; turning it off first finishes what is on its way).
    static void SaveInBackground(bool background);
    // Waits for every save on its way to be on disk (or to fail) and logs what came of each.
    static void FinishSaving();
    // A save of this run did not reach the disk (for the exit status); saves on their way are finished first.
    static bool AnySaveFailed();
    // The same without waiting: what the saves answered so far says (one on its way counts later).
    static bool AnySaveFailedSoFar();
    // Saves of this run stay in memory from now on: nothing is written and nothing is said. For a world of
    // its own played beside the game's (a level proven between the game's frames), whose record is not
    // the player's.
    static void KeepInMemory();
    // When the file exists: deletes it, installs a default record and saves that.
    static void ResetSavedGame();

    // Used inside the save layer; public for its tests.
    static std::string GetFilePath();
    static std::string JsonConvertor();
    static std::string GetHashedData(std::string_view gamedatacontents);
    // The same with the given Password in place of SaveData::Instance's (any thread).
    static std::string GetHashedData(std::string_view gamedatacontents, std::string_view password);
};
