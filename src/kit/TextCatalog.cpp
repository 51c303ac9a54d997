/*
 * Finds the player's texts in a per-run state that load() fills on first use. text(), number() and
 * language() call load() first, and count() and fill() build on them; after the first time load()
 * returns at once until a language setter or switchToNext() clears `loaded`. The references handed
 * out point into that state, so a reload ends or changes them. The locale, choice, file and
 * pseudo-language functions keep nothing themselves; load() combines them to pick a code and fill
 * the two text maps.
 */
#include "kit/TextCatalog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "kit/TextKey.h"
#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/Prefs.h"

namespace {

// Well above a catalogue's size; a longer file is refused rather than read.
constexpr JsonLimits kLimits{
    .maxBytes = 256u << 10, .maxDepth = 2, .maxEntries = 2000, .maxStringBytes = 1024};
constexpr std::size_t kMaxTextChars = 300;

using Texts = std::map<std::string, std::string, std::less<>>;

struct CatalogState {
    std::string flag;
    std::optional<std::vector<std::string>> locales;  // unset: the environment's
    bool loaded = false;
    std::string code;
    Texts english;
    Texts chosen;  // empty for English itself
    std::set<std::string, std::less<>> reported;
    std::map<std::string, std::map<int, std::string>, std::less<>> numbers;
    // Holds the key shown in place of a text. The next key found nowhere overwrites it, so a
    // reference to it must not be kept.
    std::string noText;
};

CatalogState& state() {
    return RunContext::current().get<CatalogState>();
}

Texts readTexts(std::string_view code) {
    Texts out;
    std::string fault;
    const std::string path = TextCatalog::fileOf(code);
    auto entries = TextCatalog::readFile(path, &fault);
    if (!entries) {
        Log::error(fault + "; the English texts are used");
        return out;
    }
    for (auto& [key, value] : *entries) out.emplace(std::move(key), std::move(value));
    return out;
}

void load(CatalogState& s) {
    if (s.loaded) return;
    s.loaded = true;
    TextCatalog::Choice choice;
    choice.flag = s.flag;
    if (Prefs::hasKey(TextCatalog::kLanguagePref)) {
        choice.pref = Prefs::getInt(TextCatalog::kLanguagePref);
        // Only warns: choose() tests the range again and passes over the value. With six
        // languages, 0 to 5 are valid.
        if (*choice.pref < 0 || *choice.pref >= static_cast<int>(TextCatalog::kLanguages.size()))
            Log::warning("prefs.json: \"Language\": no language " + std::to_string(*choice.pref) +
                         "; the system's is used");
    }
    choice.locales = s.locales ? *s.locales : TextCatalog::environmentLocales();
    s.code = TextCatalog::choose(choice);
    s.english = readTexts(TextCatalog::kEnglish);
    s.chosen.clear();
    // These were filled from the language before and would otherwise still be returned after a
    // switch.
    s.numbers.clear();
    if (s.code == TextCatalog::kPseudo) {
        for (const auto& [key, value] : s.english) s.chosen.emplace(key, TextCatalog::pseudo(value));
    } else if (s.code != TextCatalog::kEnglish) {
        s.chosen = readTexts(s.code);
    }
}

// The search goes on behind the inserted text, so a value holding the placeholder itself does not
// loop forever: with "12" for "{n}", "{n}/{n}" becomes "12/{n}" and the search resumes at 2.
// `from` must not be empty.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The bytes of the UTF-8 character that starts with this byte.
std::size_t utf8Length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

const std::string& TextCatalog::text(std::string_view key) {
    CatalogState& s = state();
    load(s);
    if (!s.chosen.empty()) {
        auto it = s.chosen.find(key);
        if (it != s.chosen.end()) return it->second;
    }
    auto it = s.english.find(key);
    const bool reported = s.reported.find(key) != s.reported.end();
    if (it != s.english.end()) {
        if (s.code != kEnglish && !reported) {
            s.reported.emplace(key);
            Log::warning("text: \"" + std::string(key) + "\" is missing in " + s.code +
                         "; the English text is used");
        }
        return it->second;
    }
    if (!reported) {
        s.reported.emplace(key);
        Log::error("text: \"" + std::string(key) + "\" is in no language file; the key is shown");
    }
    s.noText.assign(key);
    return s.noText;
}

const std::string& TextCatalog::number(std::string_view key, int n) {
    CatalogState& s = state();
    load(s);  // before the look-up: a first load empties the made numbers
    auto byKey = s.numbers.find(key);
    if (byKey == s.numbers.end())
        byKey = s.numbers.emplace(std::string(key), std::map<int, std::string>()).first;
    auto made = byKey->second.find(n);
    if (made != byKey->second.end()) return made->second;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    std::string value = text(key);
    replaceAll(value, "{n}", digits);
    // Map nodes stay put as others are added, so the reference holds until the next load clears
    // the map.
    return byKey->second.emplace(n, std::move(value)).first->second;
}

const std::string& TextCatalog::count(std::string_view base, int n) {
    std::string key(base);
    key += '.';
    key += pluralForm(language(), n);
    return number(key, n);
}

std::string_view TextCatalog::pluralForm(std::string_view code, int n) {
    // `tens` is the last two digits, not the tens digit. In Russian 21 gives one (units 1, tens
    // 21), 11 gives many, 22 few and 12 many. Negative counts keep a negative remainder and so
    // take the last form.
    const int units = n % 10, tens = n % 100;
    if (code == "ru") {
        if (units == 1 && tens != 11) return "one";
        if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return "few";
        return "many";
    }
    if (code == "fr" || code == "pt-BR") return n == 0 || n == 1 ? "one" : "other";
    return n == 1 ? "one" : "other";
}

std::string TextCatalog::fill(std::string_view key,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::string value = text(key);
    std::string placeholder;
    // Fields are filled in the order given, so a value that contains a later field's placeholder
    // has that filled too. A placeholder with no field stays as written.
    for (const auto& [field, with] : fields) {
        placeholder.assign(1, '{').append(field).append(1, '}');
        replaceAll(value, placeholder, with);
    }
    return value;
}

const std::string& TextCatalog::language() {
    CatalogState& s = state();
    load(s);
    return s.code;
}

std::string_view TextCatalog::nameOf(std::string_view code) {
    for (const Language& l : kLanguages) {
        if (l.code == code) return l.name;
    }
    // A view of the caller's own characters, valid only as long as they are.
    return code;
}

void TextCatalog::setFlagLanguage(std::string code) {
    CatalogState& s = state();
    s.flag = std::move(code);
    s.loaded = false;
}

void TextCatalog::setSystemLocales(std::vector<std::string> locales) {
    CatalogState& s = state();
    s.locales = std::move(locales);
    s.loaded = false;
}

void TextCatalog::switchToNext() {
    CatalogState& s = state();
    load(s);
    // Stays 0, English, when the current code is the pseudo-language, which is not in the list.
    // After the last language, (5 + 1) % 6 wraps to English too.
    std::size_t next = 0;
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].code == s.code) next = (i + 1) % kLanguages.size();
    }
    // Must be stored before the reload below, because load() reads the choice back from prefs.
    Prefs::setInt(kLanguagePref, static_cast<int>(next));
    // The player's choice now outranks --lang, for the rest of the run.
    s.flag.clear();
    s.loaded = false;
    // Lets keys missing from the new language be logged even if the old one lacked them too.
    s.reported.clear();
    load(s);
    Log::info("language: " + s.code);
    TextKey::refreshAll();
}

bool TextCatalog::known(std::string_view code) {
    return code == kPseudo || std::any_of(kLanguages.begin(), kLanguages.end(),
                                          [&](const Language& l) { return l.code == code; });
}

std::optional<std::string> TextCatalog::matchLocale(std::string_view locale) {
    // "ll_RR.charset@modifier" on a desktop, "ll-RR" in a browser.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t split = locale.find_first_of("_-");
    std::string language(locale.substr(0, split));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    // Needed ahead of the loop, where a bare "pt" would never equal the listed "pt-BR".
    if (language == "pt") return std::string("pt-BR");  // the one Portuguese shipped
    for (const Language& l : kLanguages) {
        if (l.code == language) return language;
    }
    return std::nullopt;
}

std::vector<std::string> TextCatalog::environmentLocales() {
    // The first variable set decides, even if it names no shipped language: LC_ALL=C with
    // LANG=de_DE gives only "C", in which matchLocale() finds nothing.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return {value};
    }
    return {};
}

// Falls through from flag to pref to locales. With no flag, pref 9 and locales "it-IT", "de-AT",
// the pref is out of range, Italian is not shipped, and the result is "de".
std::string TextCatalog::choose(const Choice& choice) {
    if (known(choice.flag)) return choice.flag;
    if (choice.pref && *choice.pref >= 0 && *choice.pref < static_cast<int>(kLanguages.size()))
        return std::string(kLanguages[static_cast<std::size_t>(*choice.pref)].code);
    for (const std::string& locale : choice.locales) {
        if (auto code = matchLocale(locale)) return *code;
    }
    return std::string(kEnglish);
}

// `fault` is written only on failure and must not be null.
std::optional<TextCatalog::Entries> TextCatalog::readFile(const std::string& path, std::string* fault) {
    std::string why;
    auto text = JsonDocument::readFile(path, kLimits.maxBytes, &why);
    if (!text) {
        *fault = path + ": " + why;
        return std::nullopt;
    }
    const JsonDocument doc = JsonDocument::parse(*text, kLimits, path);
    Entries out;
    if (doc.ok()) {
        const JsonReader root = doc.root();
        if (root.expectObject()) {
            for (const std::string& key : root.keys())
                out.emplace_back(key, root.field(key).asString(1, kMaxTextChars));
        }
    }
    // Asked again because a fault can turn up while the entries are read; they are then all
    // dropped, so a caller never gets part of a file.
    if (!doc.ok()) {
        *fault = doc.error();
        return std::nullopt;
    }
    return out;
}

std::string TextCatalog::fileOf(std::string_view code) {
    return FileSystem::join(FileSystem::join(Application::dataRoot(), "lang"), std::string(code) + ".json");
}

std::vector<std::string> TextCatalog::missingKeys(std::string_view code, std::string* fault) {
    auto english = readFile(fileOf(kEnglish), fault);
    auto other = readFile(fileOf(code), fault);
    // An empty result therefore means nothing is missing only if `fault` was left as it was. If
    // both files fail, it names the second.
    if (!english || !other) return {};
    std::set<std::string, std::less<>> has;
    for (const auto& entry : *other) has.insert(entry.first);
    std::vector<std::string> missing;
    for (const auto& entry : *english) {
        if (!has.count(entry.first)) missing.push_back(entry.first);
    }
    return missing;
}

std::string TextCatalog::pseudo(std::string_view english) {
    // Each plain letter for an accented one of the same shape; everything else as it is.
    static constexpr std::pair<char, std::string_view> kAccents[] = {
        {'A', "Å"}, {'C', "Ç"}, {'E', "É"}, {'I', "Î"}, {'N', "Ñ"}, {'O', "Ö"}, {'U', "Ü"}, {'Y', "Ý"},
        {'a', "å"}, {'c', "ç"}, {'e', "é"}, {'i', "î"}, {'n', "ñ"}, {'o', "ö"}, {'u', "ü"}, {'y', "ý"}};
    std::string out;
    std::size_t letters = 0;
    std::size_t i = 0;
    while (i < english.size()) {
        const char c = english[i];
        // Tags and fields are for the game, not the eye.
        const char close = c == '<' ? '>' : c == '{' ? '}' : '\0';
        if (close) {
            const std::size_t end = english.find(close, i);
            if (end != std::string_view::npos) {
                out.append(english.substr(i, end + 1 - i));
                i = end + 1;
                continue;
            }
        }
        // Copies whole characters, so a multi-byte one is never split and counts once below.
        const std::size_t length = utf8Length(static_cast<unsigned char>(c));
        const auto accent = std::find_if(std::begin(kAccents), std::end(kAccents),
                                         [&](const auto& a) { return a.first == c; });
        if (length == 1 && accent != std::end(kAccents)) {
            out.append(accent->second);
        } else {
            out.append(english.substr(i, length));
        }
        if (c != '\n') ++letters;
        i += length;
    }
    // 40 % longer, in words of a few letters, so that the filler can wrap as a translation would.
    static constexpr std::string_view kFiller[] = {"Ë", "Ñ", "Ö", "Ü", "Â"};
    // Two fifths, rounded up: 10 letters give 24 / 5 = 4 and 6 give 16 / 5 = 3. Spaces count as
    // letters, newlines and skipped tags do not.
    const std::size_t extra = (letters * 2 + 4) / 5;
    for (std::size_t k = 0; k < extra; ++k) {
        // Every fifth place is a space, so 4 extra give " ÑÖÜ". "Ë" appears only where that space
        // would come last: "A" has 1 extra and becomes "ÅË".
        const bool space = k % 5 == 0 && k + 1 < extra;  // never a space at the end
        out.append(space ? std::string_view(" ") : kFiller[k % 5]);
    }
    return out;
}
