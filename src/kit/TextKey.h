#pragma once
// TextKey: the catalogue key of the Text on its object, so that the text follows a change of language.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

class Text;

class TextKey : public Component {
public:
    std::string key;
    std::optional<int> number;  // fills the text's "{n}"

    // Shows the key's text in `text` and keeps the key beside it; gives `text` back.
    static Text& bind(Text& text, std::string_view key, std::optional<int> number = {});
    // Every kept key's text again, shown or hidden, after the language changed.
    static void refreshAll();
};
