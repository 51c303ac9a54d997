/*
 * Converts between Key values and their text names through one table indexed by the key's value
 * minus one, since Key::None has no name. name() indexes the table directly and find() searches
 * it, so both depend on the table following the order of Key exactly. A name inserted in the wrong
 * place shifts the meaning of all names after it. Too many names fail to compile, but too few do
 * not: the slots left at the end become empty views.
 */
#include "platform/input/KeyNames.h"

#include <array>

namespace {
// In the order of Key, from Back.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count) - 1> kNames = {"Back",
                                                                                           "Return",
                                                                                           "KeypadEnter",
                                                                                           "Space",
                                                                                           "Tab",
                                                                                           "Backspace",
                                                                                           "Delete",
                                                                                           "LeftShift",
                                                                                           "RightShift",
                                                                                           "LeftControl",
                                                                                           "RightControl",
                                                                                           "LeftAlt",
                                                                                           "RightAlt",
                                                                                           "UpArrow",
                                                                                           "DownArrow",
                                                                                           "LeftArrow",
                                                                                           "RightArrow",
                                                                                           "Alpha0",
                                                                                           "Alpha1",
                                                                                           "Alpha2",
                                                                                           "Alpha3",
                                                                                           "Alpha4",
                                                                                           "Alpha5",
                                                                                           "Alpha6",
                                                                                           "Alpha7",
                                                                                           "Alpha8",
                                                                                           "Alpha9",
                                                                                           "A",
                                                                                           "B",
                                                                                           "C",
                                                                                           "D",
                                                                                           "E",
                                                                                           "F",
                                                                                           "G",
                                                                                           "H",
                                                                                           "I",
                                                                                           "J",
                                                                                           "K",
                                                                                           "L",
                                                                                           "M",
                                                                                           "N",
                                                                                           "O",
                                                                                           "P",
                                                                                           "Q",
                                                                                           "R",
                                                                                           "S",
                                                                                           "T",
                                                                                           "U",
                                                                                           "V",
                                                                                           "W",
                                                                                           "X",
                                                                                           "Y",
                                                                                           "Z",
                                                                                           "F1",
                                                                                           "F2",
                                                                                           "F3",
                                                                                           "F4",
                                                                                           "F5",
                                                                                           "F6",
                                                                                           "F7",
                                                                                           "F8",
                                                                                           "F9",
                                                                                           "F10",
                                                                                           "F11",
                                                                                           "F12"};
}  // namespace

// Returns a view of a string literal, so the result stays valid for the whole program and needs no
// copy. For the names in the table, find() gives back the key that name() was asked about.
std::string_view KeyNames::name(Key key) {
    auto i = static_cast<std::size_t>(key);
    // None must be refused here because the subtraction below would wrap 0 round to a huge index.
    // Count and anything above it lie past the last entry. Both cases give an empty view, so a
    // caller can test for emptiness instead of handling an error.
    if (key == Key::None || i >= static_cast<std::size_t>(Key::Count)) return "";
    // The table starts at the key with value 1: value 1 reads entry 0, "Back", and value 4 reads
    // entry 3, "Space".
    return kNames[i - 1];
}

// The match is exact and case-sensitive: "Space" is found, "space" is not. Digit keys go by their
// table names, so "Alpha1" is found and "1" is not.
std::optional<Key> KeyNames::find(std::string_view name) {
    // "Escape" has no entry in the table, so it is accepted here as a second name for Back. The
    // alias works one way: name(Key::Back) returns "Back", so text that went in as "Escape" comes
    // out as "Back".
    if (name == "Escape") return Key::Back;
    // A linear scan from the front; if a name stood in the table twice, the earlier key would win.
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // Undoes the offset used in name(): "A" is entry 27, so it becomes the key with value 28.
        // Since i stops at Count - 2, the result stays between 1 and Count - 1, and neither None
        // nor Count can come out.
        if (kNames[i] == name) return static_cast<Key>(i + 1);
    }
    // An unknown name gives an empty optional rather than Key::None, so the caller has to handle a
    // misspelt name explicitly.
    return std::nullopt;
}
