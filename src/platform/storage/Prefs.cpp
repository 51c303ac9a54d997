#include "platform/storage/Prefs.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonValue.h"
#include "platform/storage/SaveWriter.h"

namespace {

constexpr const char* kFileName = "prefs.json";
// The game keeps a handful of integers here.
constexpr JsonLimits kLimits{
    .maxBytes = 256u << 10, .maxDepth = 8, .maxEntries = 1000, .maxStringBytes = 4096};

struct Store {
    explicit Store(RunContext& run) : writer(run.get<SaveWriter>()) {}
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool loaded = false;
    // The file was refused and no copy of it could be kept: it is the only one, so it is never replaced.
    bool held = false;
    bool heldSaid = false;
    bool unsaved = false;
    bool writeFaultSaid = false;
    bool inMemory = false;    // keepInMemory(): no file of this run's
    bool background = false;  // writeInBackground(): changes go to the writer
    bool posted = false;      // a change waits for the next drain to be handed to the writer
    // Made before the store (in its constructor), so it ends after it.
    SaveWriter& writer;
    std::string path;                                // the file, as the store was read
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
    s.path = filePath();
    const std::string& path = s.path;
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

std::string fileText(const Store& s) {
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : s.values) object.members().emplace_back(key, value);
    return object.pretty();
}

// A write's outcome: the latest one decides whether the store is on the disk.
void recordWrite(Store& s, bool written, const std::string& fault) {
    s.unsaved = !written;
    // A full disk fails every change after the first: one line says it.
    if (s.unsaved && !s.writeFaultSaid) Log::error(filePath() + ": preferences not saved: " + fault);
    s.writeFaultSaid = s.writeFaultSaid || s.unsaved;
}

void handToWriter(Store& s) {
    s.posted = false;
    s.writer.submit(filePath(), fileText(s),
                    [&s](bool written, const std::string& fault) { recordWrite(s, written, fault); });
}

// The run ends with a change not yet handed over (its drain never came): it is written here, after
// what the writer (which ends after the store) has on its way.
Store::~Store() {
    if (!posted) return;
    writer.waitUntilWritten();
    FileSystem::writeAtomic(path, fileText(*this), nullptr);
}

// Why the store cannot go to its file now, as save() answers it; nothing when it can.
std::optional<bool> notWritable(Store& s) {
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
    return std::nullopt;
}

// Every change is written; in the background, the changes of one frame (the two answers of the consent)
// go to the writer as one file at the next drain.
void changed(Store& s) {
    if (!s.background) {
        Prefs::save();
        return;
    }
    if (s.posted || notWritable(s)) return;
    s.posted = true;
    MainThread::post([&s] {
        if (s.posted) handToWriter(s);
    });
}

// Everything changed so far is on the disk or known not to be, and answered.
void finishWriting(Store& s) {
    if (s.posted) handToWriter(s);
    s.writer.flush();
}

Store& loaded() {
    Store& s = store();
    if (!s.loaded) {
        // Set before reading, so a missing or refused file is not tried again at every access.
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
    Store& s = loaded();
    s.values.insert_or_assign(std::string(key), value);
    changed(s);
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
    changed(store());
}

void Prefs::deleteAll() {
    Store& s = loaded();
    s.values.clear();
    changed(s);
}

void Prefs::keepInMemory() {
    Store& s = store();
    s.loaded = true;
    s.inMemory = true;
    s.values.clear();
}

void Prefs::writeInBackground(bool background) {
    Store& s = store();
    if (!background && s.background) finishWriting(s);
    s.background = background;
}

bool Prefs::save() {
    Store& s = loaded();
    if (auto answer = notWritable(s)) return *answer;
    if (s.background) {
        // Behind any write already on its way, so the newest text lands last.
        handToWriter(s);
        s.writer.flush();
        return !s.unsaved;
    }
    std::string fault;
    recordWrite(s, FileSystem::writeAtomic(filePath(), fileText(s), &fault), fault);
    return !s.unsaved;
}

bool Prefs::unsaved() {
    Store& s = store();
    if (s.background) finishWriting(s);
    return s.unsaved;
}
