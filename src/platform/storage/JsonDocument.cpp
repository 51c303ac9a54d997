/*
 * Turns JSON text into a document holding either the parsed value or the fault that stopped
 * parsing. Cursors from root() point at the stored value and report back through addError, which
 * is const so that reading can still record faults. readFile works apart from any document and
 * hands its fault to the caller.
 */
#include "platform/storage/JsonDocument.h"

#include <algorithm>

#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonText.h"

namespace {

// Fields named in a fault are cut to this many characters, keeping the innermost part.
constexpr std::size_t kMaxFieldChars = 200;

std::string bytes(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

JsonDocument::JsonDocument(JsonValue value, std::string file)
    : value_(std::move(value)), file_(std::move(file)) {}

JsonDocument JsonDocument::parse(std::string_view text, const JsonLimits& limits, std::string file) {
    JsonDocument document(JsonValue(), std::move(file));
    if (text.size() > limits.maxBytes) {
        document.addError("", "expected at most " + bytes(limits.maxBytes) + ", got " + bytes(text.size()));
        return document;
    }
    JsonText::Parsed parsed = JsonText::parse(text, limits);
    if (parsed.ok) {
        document.value_ = std::move(parsed.value);
    } else {
        // value_ keeps its default here, so check ok() before relying on the value.
        document.addError(parsed.faultField, parsed.fault);
    }
    return document;
}

std::optional<std::string> JsonDocument::readFile(const std::string& path, std::size_t maxBytes,
                                                  std::string* fault) {
    FileSystem::ReadFault readFault;
    auto text = FileSystem::readBounded(path, maxBytes, &readFault);
    if (!text && fault) {
        *fault = readFault.tooLarge ? readFault.reason : "cannot be read (" + readFault.reason + ")";
    }
    return text;
}

const std::string& JsonDocument::error() const {
    static const std::string none;
    return errors_.empty() ? none : errors_.front();
}

JsonReader JsonDocument::root() const {
    return JsonReader(*this, &value_, "");
}

void JsonDocument::addError(const std::string& field, std::string_view message) const {
    std::string line = file_.empty() ? "" : file_ + ": ";
    if (field.size() > kMaxFieldChars) {
        // Leaves room for the three dots: a field of 250 bytes is cut at byte 53 and keeps its
        // last 197. The cut then moves forward past UTF-8 continuation bytes, so the tail never
        // starts inside a character.
        std::size_t cut = field.size() - (kMaxFieldChars - 3);
        while (cut < field.size() && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) ++cut;
        line += "..." + field.substr(cut) + ": ";
    } else if (!field.empty()) {
        line += field + ": ";
    }
    line += message;
    // Growing the list can invalidate a reference that error() returned earlier.
    errors_.push_back(std::move(line));
}
