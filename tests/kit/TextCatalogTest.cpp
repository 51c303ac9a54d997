/*
 * Checks the game's texts from two sides: the shipped language files, read directly from the data
 * folder, and the catalogue's behaviour in a run with small files written by the test. The file
 * tests compare each language with English and search the sources for keys that English lacks. The
 * run tests start an engine on a temporary folder, give it system locales and then ask for texts,
 * so fallback, reporting and the stored choice are seen as the game sees them. Language choice,
 * plural forms and the pseudo-language are tested as plain functions, without an engine.
 */
#include "kit/TextCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "kit/TextKey.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"

namespace {

// The "{field}"s of a text.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> out;
    // Each search goes on one character after the last "{", and a brace that is never closed adds
    // nothing. The braces stay in the result, so "IN {n}" gives "{n}", ready to be searched for as
    // it is.
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end != std::string::npos) out.push_back(text.substr(at, end + 1 - at));
    }
    return out;
}

// Every quoted literal of a source that reads like a key: lower-case names joined by dots.
std::vector<std::string> keyLiterals(const std::string& source) {
    std::vector<std::string> out;
    std::size_t at = source.find('"');
    while (at != std::string::npos) {
        const std::size_t end = source.find('"', at + 1);
        // A last quote without a partner ends the search.
        if (end == std::string::npos) break;
        const std::string word = source.substr(at + 1, end - at - 1);
        // A dot is required inside the word, but not at an end and not doubled: "menu.play"
        // passes, "menu", "menu." and "a..b" do not. Capitals, slashes and spaces rule out most
        // paths and messages; a file name such as "en.json" still passes and is left to the caller
        // to sort out.
        const bool keyLike =
            !word.empty() && word.find('.') != std::string::npos && word.front() != '.' &&
            word.back() != '.' && word.find("..") == std::string::npos &&
            std::all_of(word.begin(), word.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
            });
        if (keyLike) out.push_back(word);
        // Going on behind the closing quote keeps that quote from being taken as the start of the
        // next literal.
        at = source.find('"', end + 1);
    }
    return out;
}

std::string languageFile(std::string_view code) {
    return std::string(WAYMARK_DATA_ROOT) + "/lang/" + std::string(code) + ".json";
}

// A run on a data root of its own, with language files written by the test.
class TextCatalogRun : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-lang");
        ASSERT_TRUE(dir);
        root_ = *dir;
        std::filesystem::create_directories(root_ + "/lang");
        // Saved settings and language files lie in separate folders under one root, the same split
        // that start() hands to the engine.
        std::filesystem::create_directories(root_ + "/save");
    }
    void TearDown() override {
        // The engine goes first, so it cannot touch its folder after that has been removed.
        engine_.reset();
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& code, const std::string& json) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the engine can read it. An older file of the same name is replaced.
        std::ofstream(root_ + "/lang/" + code + ".json") << json;
    }
    // Can be called again within a test to act as the next run of the game: the folder stays the
    // same, so settings saved by the run before are found again.
    void start(std::vector<std::string> locales = {}) {
        // Without this, the assignment below would build the new engine while the old one still
        // lives.
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = root_ + "/save", .dataRoot = root_});
        // Set on each start, with an empty list by default, so the language of the machine running
        // the tests has no say in the result.
        TextCatalog::setSystemLocales(std::move(locales));
    }

    std::string root_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST(TextCatalogFiles, EveryShippedLanguageHasEveryEnglishKey) {
    for (const TextCatalog::Language& l : TextCatalog::kLanguages) {
        SCOPED_TRACE(std::string(l.code));
        std::string fault;
        auto entries = TextCatalog::readFile(languageFile(l.code), &fault);
        // Both the optional and the fault text come from the reader; going on without entries
        // would mean looking into an empty optional.
        ASSERT_TRUE(entries) << fault;
        const std::vector<std::string> missing = TextCatalog::missingKeys(l.code, &fault);
        EXPECT_TRUE(fault.empty()) << fault;
        // One failure per key, so a single run names all the gaps of a language.
        for (const std::string& key : missing) ADD_FAILURE() << l.code << ".json lacks \"" << key << "\"";
        // Every "{field}" of the English text is in the translation, so nothing is left unfilled.
        auto english = TextCatalog::readFile(languageFile(TextCatalog::kEnglish), &fault);
        ASSERT_TRUE(english);
        for (const auto& [key, text] : *english) {
            for (const auto& [otherKey, other] : *entries) {
                // A key the translation lacks matches nothing and passes here, as it has been
                // reported above already.
                if (otherKey != key) continue;
                for (const std::string& f : fieldsOf(text))
                    EXPECT_NE(other.find(f), std::string::npos) << key << " lacks " << f;
            }
        }
    }
}

TEST(TextCatalogFiles, EveryKeyTheGameAsksForIsInEnglish) {
    // The catalogue's groups ("common", "menu", ...): a literal of the sources in one of them is a key.
    std::string fault;
    auto english = TextCatalog::readFile(languageFile(TextCatalog::kEnglish), &fault);
    ASSERT_TRUE(english) << fault;
    std::set<std::string> keys, groups;
    for (const auto& entry : *english) {
        keys.insert(entry.first);
        // The group is the part before the first dot: "menu.play" belongs to "menu".
        groups.insert(entry.first.substr(0, entry.first.find('.')));
    }
    std::size_t asked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(WAYMARK_SOURCE_ROOT)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const std::string& key : keyLiterals(source)) {
            // Drops literals that only look like keys: "en.json" is skipped as long as English has
            // no group called "en".
            if (!groups.count(key.substr(0, key.find('.')))) continue;
            ++asked;
            // A count's key names its plural forms.
            EXPECT_TRUE(keys.count(key) || keys.count(key + ".other"))
                << file.path().filename().string() << " asks for \"" << key << "\", which en.json lacks";
        }
    }
    // With no keys found, the loop above would pass without having checked anything; this floor
    // catches a source folder that is empty or wrongly set.
    EXPECT_GT(asked, 100u) << "the sources were read";
}

TEST_F(TextCatalogRun, AKeyMissingFromTheLanguageReadsTheEnglishTextAndIsReportedOnce) {
    write("en", R"({"menu.play": "PLAY", "menu.quit": "QUIT"})");
    write("de", R"({"menu.play": "SPIELEN"})");
    // The full locale name has to be cut down to "de" before a file can match.
    start({"de_DE.UTF-8"});
    // Starts after the engine does, so lines from its start are not counted and the total of two
    // below holds.
    LogCapture log;
    EXPECT_EQ(TextCatalog::language(), "de");
    EXPECT_EQ(TextCatalog::text("menu.play"), "SPIELEN");
    EXPECT_EQ(TextCatalog::text("menu.quit"), "QUIT");
    // The second request must give the same text but no second report.
    EXPECT_EQ(TextCatalog::text("menu.quit"), "QUIT");
    EXPECT_EQ(log.count("text: \"menu.quit\" is missing in de; the English text is used"), 1u);
    // A key in no file at all shows as itself, so the gap is seen on the screen, and is reported once too.
    EXPECT_EQ(TextCatalog::text("menu.gone"), "menu.gone");
    EXPECT_EQ(TextCatalog::text("menu.gone"), "menu.gone");
    EXPECT_EQ(log.count("text: \"menu.gone\" is in no language file; the key is shown"), 1u);
    // The total shows that the two gaps were all there was to report, and that the German text
    // found at once caused no line.
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(TextCatalogRun, ABrokenLanguageFileLeavesEveryTextEnglish) {
    write("en", R"({"menu.play": "PLAY"})");
    const struct {
        const char* name;
        const char* json;  // nullptr: no file
        const char* fault;
    } cases[] = {
        {"no file", nullptr, "fr.json: cannot be read"},
        {"not JSON", R"({"menu.play": )", "not valid JSON"},
        {"a text that is a number", R"({"menu.play": 3})", "fr.json: [\"menu.play\"]: expected a text"},
        {"an empty text", R"({"menu.play": ""})", "fr.json: [\"menu.play\"]: expected a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case needs the file to be absent, and the later ones must not see the file of
        // the case before. Removing a file that is not there is no error.
        std::filesystem::remove(root_ + "/lang/fr.json");
        if (c.json) write("fr", c.json);
        // A new engine for each case makes the catalogue read the file afresh. The log is opened
        // only afterwards and still catches the fault, so the reading happens with the first text
        // asked for, not at the start.
        start({"fr_FR"});
        LogCapture log;
        EXPECT_EQ(TextCatalog::text("menu.play"), "PLAY");
        // Stops the case here if nothing was logged, since front() on an empty list is undefined.
        ASSERT_FALSE(log.texts().empty());
        // The first line has to name the cause; reports of single missing keys may only come after
        // it.
        EXPECT_NE(log.texts().front().find(c.fault), std::string::npos) << log.texts().front();
    }
}

TEST(TextCatalogChoice, TheFlagThenThePlayersChoiceThenTheSystemThenEnglish) {
    struct Case {
        const char* name;
        TextCatalog::Choice choice;
        const char* language;
    };
    // A choice holds the flag, the number kept in the settings and the system's locales, in
    // falling order of weight. With "ru", 1 and German given, the flag wins; without the flag,
    // number 4 gives "de"; 99 is past the list, so French from the system is used. The system's
    // locales are tried in order: Italian is not shipped, "pt-PT" matches "pt-BR" by language
    // alone, and so "en" behind it is never reached.
    const Case cases[] = {
        {"nothing known", {}, "en"},
        {"the flag over all", {"ru", 1, {"de_DE.UTF-8"}}, "ru"},
        {"the pseudo-language by flag", {"xx-pseudo", {}, {}}, "xx-pseudo"},
        {"the settings' choice over the system", {"", 4, {"fr_FR.UTF-8"}}, "de"},
        {"a kept choice out of range is no choice", {"", 99, {"fr_FR.UTF-8"}}, "fr"},
        {"the system's first language that is shipped", {"", {}, {"it-IT", "pt-PT", "en"}}, "pt-BR"},
        {"C and POSIX name no language", {"", {}, {"C.UTF-8", "POSIX"}}, "en"},
        {"a region of a shipped language", {"", {}, {"es_MX.UTF-8@euro"}}, "es"},
        {"the browser's form", {"", {}, {"de-AT"}}, "de"},
        {"upper case", {"", {}, {"RU_ru"}}, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCatalog::choose(c.choice), c.language);
    }
}

TEST(TextCatalogChoice, TheEnvironmentIsReadAsPosixDoes) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* first;  // "" none
    };
    // The order is LC_ALL, LC_MESSAGES, LANG. The second row shows that an empty LC_ALL counts as
    // not set, and the third uses nullptr for a variable that does not exist.
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", "de_DE.UTF-8"},
        {"", "fr_FR", "es_ES", "fr_FR"},
        {nullptr, nullptr, "es_ES", "es_ES"},
        {nullptr, nullptr, nullptr, ""},
    };
    auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    // The test's own environment is put back after.
    std::vector<std::pair<const char*, std::optional<std::string>>> kept;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The value is copied, because the pointer from getenv may no longer hold once the
        // variable is changed. The optional keeps "not set" apart from "set but empty", so both
        // can be restored exactly.
        kept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        const std::vector<std::string> found = TextCatalog::environmentLocales();
        // Only the first locale is compared; an empty list is read as "", which matches the last
        // row.
        EXPECT_EQ(found.empty() ? std::string() : found.front(), c.first);
    }
    for (const auto& [name, value] : kept) set(name, value ? value->c_str() : nullptr);
}

TEST(TextCatalogPlural, EachLanguageCountsAsItsOwnGrammarDoes) {
    struct Case {
        const char* code;
        int n;
        const char* form;
    };
    // French counts 0 as singular, English does not. Russian goes by the last digits: 21 is "one"
    // and 24 "few", but 11 and 12 are "many" in spite of their last digit.
    const Case cases[] = {
        {"en", 1, "one"},   {"en", 0, "other"}, {"en", 2, "other"}, {"fr", 0, "one"},    {"fr", 1, "one"},
        {"fr", 2, "other"}, {"ru", 1, "one"},   {"ru", 21, "one"},  {"ru", 11, "many"},  {"ru", 3, "few"},
        {"ru", 24, "few"},  {"ru", 12, "many"}, {"ru", 5, "many"},  {"ru", 100, "many"}, {"de", 1, "one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCatalog::pluralForm(c.code, c.n), c.form) << c.code << " " << c.n;
}

TEST(TextCatalogPseudo, IsFortyPercentLongerWithAccentsAndKeepsTagsAndFields) {
    const std::string made = TextCatalog::pseudo("NEXT LEVEL IN {n} <color=#fff>GO</color>");
    // Tags and fields must come through letter for letter, as an accent inside them would break
    // the markup or leave the number unfilled.
    EXPECT_NE(made.find("{n}"), std::string::npos);
    EXPECT_NE(made.find("<color=#fff>"), std::string::npos);
    EXPECT_NE(made.find("</color>"), std::string::npos);
    EXPECT_NE(made.find("ÑÉXT"), std::string::npos);
    EXPECT_EQ(made.back() == ' ', false);
    // Letters, not bytes: "NEW CAR" is seven, and three more make it 40 % longer.
    const std::string car = TextCatalog::pseudo("NEW CAR");
    std::size_t letters = 0;
    // In UTF-8 the bytes that continue a letter have 10 as their top two bits. Counting the others
    // gives one per letter, so an accented capital of two bytes counts once: 7 letters and 40 % of
    // them, 2.8 rounded up to 3, make 10.
    for (unsigned char c : car) letters += (c & 0xC0) != 0x80;
    EXPECT_EQ(letters, 10u);
}

TEST_F(TextCatalogRun, NumbersAreFilledOncePerValueAndTheSwitchMovesOnAndIsKept) {
    write("en", R"({"result.countdown": "NEXT LEVEL IN {n}", "menu.play": "PLAY"})");
    write("es", R"({"result.countdown": "SIGUIENTE NIVEL EN {n}", "menu.play": "JUGAR"})");
    start();
    const std::string& three = TextCatalog::number("result.countdown", 3);
    EXPECT_EQ(three, "NEXT LEVEL IN 3");
    // Comparing addresses shows that the text is kept and not built again on each call, so a
    // countdown drawn every frame costs one text per value.
    EXPECT_EQ(&TextCatalog::number("result.countdown", 3), &three) << "made once, then the same text";
    EXPECT_EQ(TextCatalog::number("result.countdown", 2), "NEXT LEVEL IN 2");

    GameObject& label = GameObject::create("Label");
    Text& text = TextKey::bind(label.addComponent<Text>(), "menu.play");
    GameObject& counter = GameObject::create("Counter");
    // The number is bound together with the key, so the text can be filled again with 5 after the
    // language changes.
    Text& count = TextKey::bind(counter.addComponent<Text>(), "result.countdown", 5);
    counter.setActive(false);  // hidden texts follow too
    EXPECT_EQ(text.text, "PLAY");
    TextCatalog::switchToNext();
    EXPECT_EQ(TextCatalog::language(), "es");
    // The place in the language list is stored, not the code. The default of -1 shows a setting
    // that was never written, which 0 could not, being a valid place.
    EXPECT_EQ(Prefs::getInt(TextCatalog::kLanguagePref, -1), 1);
    // No frame has run since the switch, so the bound texts are rewritten by the switch itself.
    EXPECT_EQ(text.text, "JUGAR");
    EXPECT_EQ(count.text, "SIGUIENTE NIVEL EN 5");
    // The next run starts in the language chosen.
    start();
    // This start was given no locales, so only the stored setting can lead to Spanish; without it
    // the answer would be English.
    EXPECT_EQ(TextCatalog::language(), "es");
}
