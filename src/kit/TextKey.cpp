/*
 * Shows a catalogue text through bind(), which stores its key and number in a component on the
 * same object; refreshAll() later reads those back and writes the texts anew.
 */
#include "kit/TextKey.h"

#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace {
const std::string& textOf(const TextKey& kept) {
    return kept.number ? TextCatalog::number(kept.key, *kept.number) : TextCatalog::text(kept.key);
}
}  // namespace

Text& TextKey::bind(Text& text, std::string_view key, std::optional<int> number) {
    GameObject& o = text.gameObject();
    // Binding again reuses the component and overwrites its key and number, so the last binding is
    // refreshed.
    auto* kept = o.getComponent<TextKey>();
    if (!kept) kept = &o.addComponent<TextKey>();
    kept->key = key;
    kept->number = number;
    text.text = textOf(*kept);
    return text;
}

void TextKey::refreshAll() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    for (TextKey* kept : engine->findObjectsOfType<TextKey>(true)) {
        if (auto* text = kept->getComponent<Text>()) text->text = textOf(*kept);
    }
}
