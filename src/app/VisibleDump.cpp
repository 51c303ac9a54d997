/*
 * Takes a snapshot of the running game as one JSON object, read afresh on each call and keeping
 * nothing between calls. json() gathers panels, texts and filled bars itself, asks the helpers
 * above it for spots, hurdles and scenery, and adds the stored preferences last. Objects are
 * reached through Engine::current() and the level manager's instance rather than a parameter, so
 * the engine to be described must be the current one.
 */
#include "app/VisibleDump.h"

#include "content/LevelBuilder.h"
#include "gameplay/LevelManageeach.h"
#include "gameplay/Tags.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "platform/core/Engine.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"

namespace {
JsonValue vec3(const glm::vec3& v) {
    return JsonValue::array({v.x, v.y, v.z});
}

JsonValue spots() {
    JsonValue out = JsonValue::array();
    for (auto* spot : findObjectsOfType<endPointHolder>()) {
        GameObject& o = spot->gameObject();
        out.push(JsonValue::object({{"name", o.name},
                                    {"colour", LevelBuilder::nameOf(spot->endpointcolor)},
                                    {"position", vec3(o.transform().position())},
                                    // Lit while its vehicle stands on it; no longer a spot once it arrived.
                                    {"lit", spot->MyParticle && spot->MyParticle->activeInHierarchy()},
                                    {"taken", !o.compareTag(Tags::endpoints)}}));
    }
    return out;
}

JsonValue hurdles() {
    JsonValue out = JsonValue::array();
    // Null, destroyed and inactive entries are passed over before the tag is read, so a hurdle
    // that is switched off is missing from the output rather than marked as hidden.
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        if (!o->compareTag(Tags::hurdle) && !o->compareTag(Tags::Editablehurdle) &&
            !o->compareTag(Tags::placeablehurdles))
            continue;
        out.push(JsonValue::object({{"name", o->name},
                                    {"tag", o->tag},
                                    {"position", vec3(o->transform().position())},
                                    {"heading", o->transform().eulerAngles().y}}));
    }
    return out;
}

// Gives the first active environment of the current level, by index and name; later active ones
// are ignored. With no manager, level, LevelManageeach or active environment the result is a
// default JsonValue, so the key is still present in the snapshot.
JsonValue scenery() {
    levelManagers* manager = levelManagers::Instance();
    auto* each =
        manager && manager->Currentlevel ? manager->Currentlevel->getComponent<LevelManageeach>() : nullptr;
    if (!each) return JsonValue();
    for (std::size_t i = 0; i < each->Environments.size(); ++i) {
        const auto& e = each->Environments[i];
        if (e && e->activeInHierarchy())
            return JsonValue::object({{"index", static_cast<int>(i)}, {"name", e->name}});
    }
    return JsonValue();
}
}  // namespace

JsonValue VisibleDump::json() {
    JsonValue j;
    JsonValue panels = JsonValue::array();
    // Without a UI event system the panels entry is still written, as an empty array.
    if (auto* ui = Engine::current().findSystem<UiEventSystem>()) {
        for (GameObject* p : ui->shownPanels()) panels.push(p->name);
    }
    j["panels"] = std::move(panels);
    JsonValue texts = JsonValue::array();
    for (auto* t : findObjectsOfType<Text>()) {
        if (t->enabled() && !t->text.empty())
            texts.push(JsonValue::object({{"object", t->gameObject().name}, {"text", t->text}}));
    }
    j["texts"] = std::move(texts);
    JsonValue fills = JsonValue::array();
    for (auto* image : findObjectsOfType<Image>()) {
        if (image->enabled() && image->imageType == Image::Type::Filled)
            fills.push(
                JsonValue::object({{"object", image->gameObject().name}, {"fill", image->fillAmount()}}));
    }
    j["fills"] = std::move(fills);
    j["spots"] = spots();
    j["hurdles"] = hurdles();
    j["scenery"] = scenery();
    // Made an object up front, so an empty store still gives an object and not a default value.
    JsonValue prefs = JsonValue::object();
    for (const auto& [key, value] : Prefs::entries()) prefs[key] = value;
    j["prefs"] = std::move(prefs);
    return j;
}
