#include "platform/storage/Prefs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonValue.h"

namespace {

constexpr const char* kFileName = "prefs.json";
// The game keeps a handful of integers here.
constexpr JsonLimits kLimits{
    .maxBytes = 256u << 10, .maxDepth = 8, .maxEntries = 1000, .maxStringBytes = 4096};

struct Store {
    bool loaded = false;
    // The file was refused and no copy of it could be kept: it is the only one, so it is never replaced.
    bool held = false;
    bool heldSaid = false;
    bool unsaved = false;
    bool writeFaultSaid = false;
    bool inMemory = false;                           // keepInMemory(): no file of this run's
    std::map<std::string, int, std::less<>> values;  // sorted, so the file is the same for the same entries
};

// Each run reads the file of its own data folder afresh.
Store& store() {
    return RunContext::current().get<Store>();
}

std::string filePath() {
    return FileSystem::join(Application::persistentDataPath(), kFileName);
}

void loadFile(Store& s) {
    const std::string path = filePath();
    // Left by a game killed mid-write; not while another game plays on the folder and may be writing.
    if (!Application::dataFolderShared()) FileSystem::removeStaleTemporaries(path);
    if (!FileSystem::exists(path)) return;
    auto refuse = [&](const std::optional<std::string>& text, const std::string& fault, const char* outcome) {
        s.held = !FileSystem::keepRejected(
            path, text, fault, outcome, "the file stays as it is and this run saves no preferences over it");
    };
    std::string readFault;
    auto text = JsonDocument::readFile(path, kLimits.maxBytes, &readFault);
    if (!text) {
        refuse(text, readFault, "starting with no preferences");
        return;
    }
    JsonDocument document = JsonDocument::parse(*text, kLimits);
    if (!document.ok() || !document.root().expectObject()) {
        refuse(text, document.error(), "starting with no preferences");
        return;
    }
    for (const auto& key : document.root().keys()) {
        const std::size_t faultsBefore = document.errorCount();
        int value = document.root().field(key).asInt();
        if (document.errorCount() == faultsBefore) s.values[key] = value;
    }
    if (document.ok()) return;
    std::string all;
    for (const auto& fault : document.errors()) all += (all.empty() ? "" : ", ") + fault;
    refuse(text, all, "those entries are ignored");
}

Store& loaded() {
    Store& s = store();
    if (!s.loaded) {
        s.loaded = true;
        loadFile(s);
    }
    return s;
}

}  // namespace

int Prefs::getInt(std::string_view key, int defaultValue) {
    const auto& values = loaded().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Prefs::setInt(std::string_view key, int value) {
    loaded().values.insert_or_assign(std::string(key), value);
    save();
}

std::vector<std::pair<std::string, int>> Prefs::entries() {
    const auto& values = loaded().values;
    return {values.begin(), values.end()};
}

bool Prefs::hasKey(std::string_view key) {
    const auto& values = loaded().values;
    return values.find(key) != values.end();
}

void Prefs::deleteKey(std::string_view key) {
    auto& values = loaded().values;
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    save();
}

void Prefs::deleteAll() {
    loaded().values.clear();
    save();
}

void Prefs::keepInMemory() {
    Store& s = store();
    s.loaded = true;
    s.inMemory = true;
    s.values.clear();
}

bool Prefs::save() {
    Store& s = loaded();
    if (s.inMemory) return true;
    // Another game plays on this folder: the values stay in memory (said as this one started).
    if (Application::dataFolderShared()) return false;
    if (s.held) {
        if (!s.heldSaid)
            Log::error(filePath() +
                       ": preferences not saved: the file there was refused and no copy of it could be kept");
        s.heldSaid = true;
        s.unsaved = true;
        return false;
    }
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : loaded().values) object.members().emplace_back(key, value);
    std::string fault;
    s.unsaved = !FileSystem::writeAtomic(filePath(), object.pretty(), &fault);
    // A full disk fails every change after the first: one line says it.
    if (s.unsaved && !s.writeFaultSaid) Log::error(filePath() + ": preferences not saved: " + fault);
    s.writeFaultSaid = s.writeFaultSaid || s.unsaved;
    return !s.unsaved;
}

bool Prefs::unsaved() {
    return store().unsaved;
}
