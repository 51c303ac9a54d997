#include "state/SaveLoadManager.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Sha256.h"
#include "state/SaveData.h"

namespace {

constexpr const char* kFileName = "SaveFile.json";
// Ten fields and one short list; anything near these sizes is not a file the game wrote.
constexpr JsonLimits kLimits{
    .maxBytes = 256u << 10, .maxDepth = 8, .maxEntries = 1000, .maxStringBytes = 4096};

// Callers may have cleared the shared record; saving or loading then works on defaults.
SaveData& record() {
    if (!SaveData::Instance) {
        Log::error(
            "SaveData::Instance is empty; installing a default record (install one before saving or "
            "loading)");
        SaveData::Instance = std::make_shared<SaveData>();
    }
    return *SaveData::Instance;
}

// The record as the newest background save asked for it. The writer's thread makes the file's text
// (and its hash) from it when it comes to write, so the frame that saves only copies the record.
struct SaveSnapshot {
    std::mutex guard;
    SaveData data;
    // The writer thread's own: the record it writes, what the hash covers and that as text, kept with
    // their room so that a save in steady state makes no allocation there either.
    SaveData writing;
    SaveData covered;
    std::string coveredText;
    std::string hash;  // of the record last made into text
};

// What this run's saves have met.
struct SaveState {
    // The run's writer is made first, so it outlives this record, whose snapshot its thread reads.
    explicit SaveState(RunContext& run) : writer(run.get<SaveWriter>()) {}
    ~SaveState() { writer.waitUntilWritten(); }
    SaveState(const SaveState&) = delete;
    SaveState& operator=(const SaveState&) = delete;

    bool held = false;        // the file could not be verified nor kept aside: never write over it
    bool anyFailed = false;   // a save did not reach the disk
    bool background = false;  // saves are written by the run's SaveWriter, off the frame
    bool inMemory = false;    // KeepInMemory(): this run writes no file
    std::string lastFault;    // the last failure said, so that a disk that stays full is said once
    SaveWriter& writer;
    SaveSnapshot snapshot;
    // The file and its "Successful" line, made once for the data folder they were made for.
    std::string folder, path, done;
};

SaveState& state() {
    return RunContext::current().get<SaveState>();
}

// What a write came to: only when it is on disk is `done` (then `alsoDone`) logged. A failure is logged
// once while it repeats; the record stays in memory and the next save tries again.
bool answered(const std::string& path, bool written, const std::string& reason, const std::string& done,
              const std::string& alsoDone = {}) {
    SaveState& s = state();
    // The file's own name: the folder differs from run to run, and a trace must not.
    const std::string_view file = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (!written) {
        Trace::event("save.failed", {{"file", file}, {"reason", std::string_view(reason)}});
        if (reason != s.lastFault) {
            Log::error(path + ": not saved: " + reason +
                       "; the old file is kept and progress is kept in memory");
            s.lastFault = reason;
        }
        s.anyFailed = true;
        return false;
    }
    s.lastFault.clear();
    Trace::event("save.written", {{"file", file}});
    Log::info(done);
    if (!alsoDone.empty()) Log::info(alsoDone);
    return true;
}

// False (said once) while the file there may not be written over.
bool mayWrite(const std::string& path) {
    SaveState& s = state();
    // Another game plays on this folder: this one keeps its progress in memory (said as it started).
    if (Application::dataFolderShared()) return false;
    if (!s.held) return true;
    if (s.lastFault != "held") {
        Log::error(path +
                   ": not saved: the file there could not be verified and no copy of it could be "
                   "kept, so it is not replaced this run; progress is kept in memory");
        s.lastFault = "held";
    }
    s.anyFailed = true;
    return false;
}

// Writes the record now and says what came of it.
bool writeRecord(const std::string& path, const SaveData& data, const std::string& done,
                 const std::string& alsoDone = {}) {
    if (!mayWrite(path)) return false;
    std::string reason;
    const bool written = FileSystem::writeAtomic(path, JsonRecord::write(data), &reason);
    return answered(path, written, reason, done, alsoDone);
}

}  // namespace

namespace {

// The hash of the record into `hash`: over the JSON of what the hash covers (the record with the
// constant Password and no hash, as ClassObject() gives it) and the record's own Password, in the form
// GetHashedData() gives. Writer thread; `s`'s scratch records and text are reused.
void hashInto(const SaveData& r, SaveSnapshot& s, std::string& hash) {
    s.covered = r;
    s.covered.Password = SaveData::PasswordConstant();
    s.covered.hashedSaveData.clear();
    JsonRecord::writeInto(s.covered, s.coveredText);
    s.coveredText += r.Password;
    static const char kDigits[] = "0123456789ABCDEF";
    hash.clear();
    for (const std::uint8_t byte : Sha256::digest(s.coveredText)) {
        // "%X": no leading zero, as the files in the field have it.
        if (byte >= 16) hash += kDigits[byte >> 4];
        hash += kDigits[byte & 15];
    }
}

const std::string& successLine(SaveState& s) {
    const std::string& folder = Application::persistentDataPath();
    if (s.path.empty() || folder != s.folder) {
        s.folder = folder;
        s.path = FileSystem::join(folder, kFileName);
        s.done = "Saving Contents: <color=Green>Successful</color>" + s.path;
    }
    return s.done;
}

}  // namespace

std::string SaveLoadManager::GetFilePath() {
    return FileSystem::join(Application::persistentDataPath(), kFileName);
}

std::string SaveLoadManager::JsonConvertor() {
    return JsonRecord::write(SaveData::ClassObject());
}

std::string SaveLoadManager::GetHashedData(std::string_view gamedatacontents) {
    return GetHashedData(gamedatacontents, record().Password);
}

std::string SaveLoadManager::GetHashedData(std::string_view gamedatacontents, std::string_view password) {
    std::string covered(gamedatacontents);
    covered += password;
    const auto digest = Sha256::digest(covered);
    std::string hash;
    for (std::uint8_t byte : digest) {
        // "%X" drops the leading zero; files in the field carry this form, so it must stay.
        char piece[3];
        std::snprintf(piece, sizeof piece, "%X", static_cast<unsigned>(byte));
        hash += piece;
    }
    return hash;
}

bool SaveLoadManager::SaveGame() {
    SaveData& data = record();
    SaveState& s = state();
    if (s.inMemory) return false;
    if (!s.background) {
        const std::string path = GetFilePath();
        data.hashedSaveData = GetHashedData(JsonConvertor());
        return writeRecord(path, data, "Saving Contents: <color=Green>Successful</color>" + path);
    }
    successLine(s);
    if (!mayWrite(s.path)) return false;
    // The record as it is now is copied for the writer; its thread makes the hash and the text, the frame
    // goes on, and the line comes once it is on disk. A copy over the last one reuses its room.
    {
        std::lock_guard lock(s.snapshot.guard);
        s.snapshot.data = data;
    }
    SaveSnapshot* snapshot = &s.snapshot;
    s.writer.submitMade(
        s.path,
        [snapshot](std::string& text) {
            // The writer's own copy, so that the frame can copy a newer record meanwhile; a copy over the
            // last one reuses its room.
            SaveData& newest = snapshot->writing;
            {
                std::lock_guard lock(snapshot->guard);
                newest = snapshot->data;
            }
            hashInto(newest, *snapshot, newest.hashedSaveData);
            JsonRecord::writeInto(newest, text);
            std::lock_guard lock(snapshot->guard);
            snapshot->hash = newest.hashedSaveData;
        },
        [&s](bool written, const std::string& why) {
            if (written) {
                // The record in memory carries the hash of what reached the disk, as a save at once leaves
                // it.
                std::lock_guard lock(s.snapshot.guard);
                if (SaveData::Instance) SaveData::Instance->hashedSaveData = s.snapshot.hash;
            }
            answered(s.path, written, why, s.done);
        });
    return true;
}

void SaveLoadManager::KeepInMemory() {
    state().inMemory = true;
}

void SaveLoadManager::SaveInBackground(bool background) {
    if (!background) FinishSaving();
    state().background = background;
}

void SaveLoadManager::FinishSaving() {
    SaveWriter::current().flush();
}

bool SaveLoadManager::AnySaveFailed() {
    FinishSaving();
    return state().anyFailed;
}

bool SaveLoadManager::AnySaveFailedSoFar() {
    SaveWriter::current().answer();
    return state().anyFailed;
}

void SaveLoadManager::LoadGame() {
    FinishSaving();  // what is read is what was saved
    const std::string path = GetFilePath();
    // A game killed mid-save leaves its temporary beside the file; nothing else would remove it. Not while
    // another game plays on the folder: its temporary is unlocked between its close and its rename.
    if (!Application::dataFolderShared()) FileSystem::removeStaleTemporaries(path);
    if (!FileSystem::exists(path)) {
        // Said only once the file is there, so a full or read-only disk never shows a created file.
        SaveData& data = record();
        data.hashedSaveData = GetHashedData(JsonConvertor());
        writeRecord(path, data, "<color=Green>New Save Game File Created</color>" + path,
                    "Saving Contents: <color=Green>Successful</color>" + path);
        return;
    }

    std::string readFault;
    const std::optional<std::string> text = JsonDocument::readFile(path, kLimits.maxBytes, &readFault);
    std::optional<std::string> fault;
    if (!text) {
        fault = readFault;
    } else {
        // Fields present in the file overwrite the record; a wrong type leaves the record untouched.
        fault = JsonRecord::read(record(), *text, kLimits);
    }
    if (!fault && GetHashedData(JsonConvertor()) != record().hashedSaveData) {
        fault = "the hash does not match the contents";
    }

    if (fault) {
        // Keep the player's file before the reset deletes it, so progress can still be recovered by hand.
        // When no copy can be kept (a full disk, a folder in the way), the file itself is the only copy:
        // it stays untouched and nothing is written over it this run.
        const bool kept = FileSystem::keepRejected(
            path, text, *fault, "starting from defaults",
            "the file stays as it is and this run saves nothing over it; starting from defaults");
        Log::warning("<color=Red>Changes Detected</color>");
        SaveData::Instance = std::make_shared<SaveData>();
        if (kept) {
            Log::info("<color=Yellow>Creating New File</color>");
            ResetSavedGame();
            SaveGame();
        } else {
            state().held = true;
        }
        // The new file lands before the load says it is done, as when saving at once; and the writer's
        // thread must be done with the scratch records below before they are given their room.
        FinishSaving();
    }
    Log::info("Loading Game :<color=Green> Successful</color>");
    // The background saves' copies get the room of the record now, not in the frame of the first save.
    SaveState& s = state();
    std::lock_guard lock(s.snapshot.guard);
    // A hash is at most 64 hex digits; a shorter one (no leading zeros) must not leave too little room.
    constexpr std::size_t kHashRoom = 64;
    record().hashedSaveData.reserve(kHashRoom);
    s.snapshot.data = record();
    s.snapshot.writing = record();
    s.snapshot.covered = record();
    s.snapshot.data.hashedSaveData.reserve(kHashRoom);
    s.snapshot.writing.hashedSaveData.reserve(kHashRoom);
    s.snapshot.covered.hashedSaveData.reserve(kHashRoom);
    s.snapshot.hash.reserve(kHashRoom);
    s.snapshot.coveredText.reserve(JsonRecord::write(record()).size() * 2);
    s.snapshot.hash = record().hashedSaveData;
}

void SaveLoadManager::ResetSavedGame() {
    FinishSaving();  // a save on its way must not write the old record back over the reset
    const std::string path = GetFilePath();
    if (!FileSystem::exists(path)) return;
    if (state().held) {
        Log::error(path + ": not reset: the file could not be verified and no copy of it could be kept");
        return;
    }
    FileSystem::remove(path);
    SaveData::Instance = std::make_shared<SaveData>();
    Log::info("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path);
    SaveGame();
}
