#include "platform/storage/Prefs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/RunContext.h"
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
    if (!FileSystem::exists(path)) return;
    std::string readFault;
    auto text = JsonDocument::readFile(path, kLimits.maxBytes, &readFault);
    if (!text) {
        FileSystem::keepRejected(path, text, readFault, "starting with no preferences");
        return;
    }
    JsonDocument document = JsonDocument::parse(*text, kLimits);
    if (!document.ok() || !document.root().expectObject()) {
        FileSystem::keepRejected(path, text, document.error(), "starting with no preferences");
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
    FileSystem::keepRejected(path, text, all, "those entries are ignored");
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

bool Prefs::save() {
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : loaded().values) object.members().emplace_back(key, value);
    return FileSystem::writeAtomic(filePath(), object.pretty());
}
