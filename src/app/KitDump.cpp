/*
 * Builds a JSON object with three parts from the kit's live scene objects, writing null for a part
 * whose controller is not found. The entry point looks up each controller through the engine and
 * hands the pointer to one helper per part. The helpers only read, so taking a snapshot leaves the
 * game as it was.
 */
#include "app/KitDump.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "shell/GDK_GameController.h"
#include "shell/GDK_LevelSelection.h"
#include "shell/GDK_PlayerSelection.h"
#include "state/GameManager.h"

namespace {

bool open(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Levels are numbered from 1 and buttons from 0, so button 0 stands for level 1; with levels 1 and
// 2 open the list reads [1, 2].
JsonValue levelSelection(const GDK_LevelSelection* s) {
    if (!s) return {};
    JsonValue open = JsonValue::array();
    for (std::size_t i = 0; i < s->LevelButtons.size(); ++i) {
        if (s->isLevelOpen(static_cast<int>(i) + 1)) open.push(static_cast<int>(i) + 1);
    }
    return JsonValue::object({{"selectedLevel", GameManager::Instance().CurrentLevel}, {"openLevels", open}});
}

JsonValue playerSelection(const GDK_PlayerSelection* s) {
    // The name below is read by index, so an empty player list must end here.
    if (!s || s->Players.empty()) return {};
    const auto& ui = s->SelectionUI;
    return JsonValue::object(
        {{"shownPlayer", s->currentPlayer},
         {"name", s->Players[static_cast<std::size_t>(s->currentPlayer)].PlayerName},
         {"playable", ui.PlayLevel && ui.PlayLevel->interactable},
         {"buyShown", ui.PurchaseButton && ui.PurchaseButton->gameObject().activeInHierarchy()}});
}

JsonValue play(const GDK_GameController* c) {
    if (!c) return {};
    JsonValue screens = JsonValue::array();
    for (const Ref<GameObject>* s :
         {&c->Interface.LevelBrief, &c->Interface.PauseScreen, &c->Interface.SettingsScreen}) {
        // A screen counts as open only while its parents are active too.
        if (open(*s)) screens.push((*s)->name);
    }
    return JsonValue::object(
        {{"currentLevel", c->currentLevel}, {"screens", screens}, {"timeScale", Time::timeScale()}});
}

}  // namespace

JsonValue KitDump::json(Engine& engine) {
    return JsonValue::object(
        {{"levelSelection", levelSelection(engine.findObjectOfType<GDK_LevelSelection>())},
         {"playerSelection", playerSelection(engine.findObjectOfType<GDK_PlayerSelection>())},
         {"play", play(engine.findObjectOfType<GDK_GameController>())}});
}
