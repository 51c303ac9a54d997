#include "platform/storage/Prefs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/RunContext.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"

namespace {

constexpr const char* kFileName = "prefs.json";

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
    std::string readError;
    auto text = FileSystem::readText(path, &readError);
    if (!text) {
        FileSystem::keepRejected(path, text, "cannot be read (" + readError + ")",
                                 "starting with no preferences");
        return;
    }
    JsonRecord::Reader reader;
    if (auto fault = reader.parse(*text)) {
        FileSystem::keepRejected(path, text, *fault, "starting with no preferences");
        return;
    }
    std::vector<std::string> faults;
    for (const auto& key : reader.keys()) {
        int value = 0;
        if (auto fault = reader.get(key, value)) {
            faults.push_back(*fault);
        } else {
            s.values[key] = value;
        }
    }
    if (faults.empty()) return;
    std::string all;
    for (const auto& fault : faults) all += (all.empty() ? "" : ", ") + fault;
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
    JsonRecord::Writer writer;
    for (const auto& [key, value] : loaded().values) writer.add(key, value);
    return FileSystem::writeAtomic(filePath(), writer.text());
}
