#pragma once
// TextCatalog: every text the player reads, by key, in the player's language. One file per language,
// data/lang/CODE.json, an object of keys and texts; "{n}" and other "{field}"s are filled in here. The
// log's lines are not in it: they stay English.
// The language: --lang, else the player's own choice in the settings (prefs "Language"), else the system's
// (--locale, which the page gives from navigator.languages, else LC_ALL, LC_MESSAGES, LANG), else English.
// A key missing from the language reads the English text, and the log says so once per key and run.
// "xx-pseudo" is English made 40 % longer with accented letters, so tests see what a longer language does.
// How: the run's catalogue is made on first use, from English and the chosen language's file; a text is
//   looked up by a key that is not copied; a number filled in is kept per key and value, so a counter
//   that changes every frame makes each of its texts once.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextCatalog {
public:
    struct Language {
        std::string_view code;
        std::string_view name;  // in the language itself, as the settings switch shows it
    };
    // The shipped languages in the settings switch's order. A language's place is what prefs "Language"
    // keeps, so new ones go at the end.
    static constexpr std::array<Language, 6> kLanguages = {{{"en", "English"},
                                                            {"es", "Español"},
                                                            {"pt-BR", "Português"},
                                                            {"fr", "Français"},
                                                            {"de", "Deutsch"},
                                                            {"ru", "Русский"}}};
    static constexpr std::string_view kEnglish = "en";
    static constexpr std::string_view kPseudo = "xx-pseudo";
    static constexpr std::string_view kLanguagePref = "Language";

    // The text of `key` in the run's language.
    static const std::string& text(std::string_view key);
    // The text with "{n}" replaced by n, made once per key and value.
    static const std::string& number(std::string_view key, int n);
    // A count in the run's language's plural: `base` + ".one", ".few", ".many" or ".other", "{n}" filled.
    static const std::string& count(std::string_view base, int n);
    // Which of those a count takes in a language: English's one and other, French's 0 and 1 as one,
    // Russian's one, few and many.
    static std::string_view pluralForm(std::string_view code, int n);
    // The text with each "{field}" replaced by its value.
    static std::string fill(std::string_view key,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

    // The run's language code, chosen on first use.
    static const std::string& language();
    // The language's own name ("Español"); the pseudo-language's code for itself.
    static std::string_view nameOf(std::string_view code);
    // For this run, before the first text: --lang (a shipped code or kPseudo) and --locale (the system's
    // languages, most wanted first).
    static void setFlagLanguage(std::string code);
    static void setSystemLocales(std::vector<std::string> locales);
    // The settings switch: the next shipped language, kept in prefs "Language"; the texts on screen follow.
    static void switchToNext();

    // Whether `code` is a shipped language or the pseudo-language.
    static bool known(std::string_view code);
    // The shipped language a locale names: "pt_BR.UTF-8", "pt-PT" and "pt" are "pt-BR"; "de-AT" is "de";
    // "C", "POSIX", empty and languages not shipped are none.
    static std::optional<std::string> matchLocale(std::string_view locale);
    // The first locale of LC_ALL, LC_MESSAGES, LANG that is set and not empty, as POSIX reads them.
    static std::vector<std::string> environmentLocales();
    struct Choice {
        std::string flag;                  // --lang, or empty
        std::optional<int> pref;           // prefs "Language", when kept
        std::vector<std::string> locales;  // the system's, most wanted first
    };
    static std::string choose(const Choice& choice);

    // The keys and texts of a language file; nullopt with `fault` naming the file and the fault.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    static std::optional<Entries> readFile(const std::string& path, std::string* fault);
    static std::string fileOf(std::string_view code);
    // The keys of English that the language's file lacks, in English's order (for the catalogue check).
    static std::vector<std::string> missingKeys(std::string_view code, std::string* fault);
    // An English text as the pseudo-language writes it; rich-text tags and "{field}"s are kept.
    static std::string pseudo(std::string_view english);
};
