#include "state/SaveLoadManager.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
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

}  // namespace

std::string SaveLoadManager::GetFilePath() {
    return FileSystem::join(Application::persistentDataPath(), kFileName);
}

std::string SaveLoadManager::JsonConvertor() {
    return JsonRecord::write(SaveData::ClassObject());
}

std::string SaveLoadManager::GetHashedData(std::string_view gamedatacontents) {
    const auto digest = Sha256::digest(std::string(gamedatacontents) + record().Password);
    std::string hash;
    for (std::uint8_t byte : digest) {
        // "%X" drops the leading zero; files in the field carry this form, so it must stay.
        char piece[3];
        std::snprintf(piece, sizeof piece, "%X", static_cast<unsigned>(byte));
        hash += piece;
    }
    return hash;
}

void SaveLoadManager::SaveGame() {
    const std::string path = GetFilePath();
    Log::info("Saving Contents: <color=Green>Successful</color>" + path);
    SaveData& data = record();
    data.hashedSaveData = GetHashedData(JsonConvertor());
    // writeAtomic logs a failure itself and leaves the previous file in place.
    FileSystem::writeAtomic(path, JsonRecord::write(data));
}

void SaveLoadManager::LoadGame() {
    const std::string path = GetFilePath();
    if (!FileSystem::exists(path)) {
        Log::info("<color=Green>New Save Game File Created</color>" + path);
        SaveGame();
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
        FileSystem::keepRejected(path, text, *fault, "starting from defaults");
        Log::warning("<color=Red>Changes Detected</color>");
        Log::info("<color=Yellow>Creating New File</color>");
        SaveData::Instance = std::make_shared<SaveData>();
        ResetSavedGame();
        SaveGame();
    }
    Log::info("Loading Game :<color=Green> Successful</color>");
}

void SaveLoadManager::ResetSavedGame() {
    const std::string path = GetFilePath();
    if (!FileSystem::exists(path)) return;
    FileSystem::remove(path);
    SaveData::Instance = std::make_shared<SaveData>();
    Log::info("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path);
    SaveGame();
}
