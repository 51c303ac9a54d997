/*
 * Shows one entry of Players at a time and lets the user step through, buy and leave with it.
 * Stepping changes currentPlayer and buying changes the saved record; both then call
 * GetPlayerInfo, which redraws the screen from the two. awake initializes the game before start
 * reads the record. Play and Back share StartLoadNextScene, so whichever is pressed first decides
 * the next scene.
 */
#include "shell/GDK_PlayerSelection.h"

#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Text.h"
#include "shell/KitFlow.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

void GDK_PlayerSelection::awake() {
    GameManager::Instance().InitializeGame();
    CurrentScene = Scenes::PlayerSelection;
}

void GDK_PlayerSelection::start() {
    UpdateCoinsAmount();
    Progress::follow(*this, [this](const SaveData&) { UpdateCoinsAmount(); });
    FadeDuration = GDK_Settings::GetFadeDuration();
    LockPlayers = GDK_Settings::GetPlayerLockStatus();
    // Goes before GetPlayerInfo, which looks up entries in the unlock list. LockPlayers is also
    // read first, or the first draw would use the field's initial value.
    prepareUnlockList();
    GetPlayerInfo();
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
}

void GDK_PlayerSelection::prepareUnlockList() {
    // Players is the one source of the count: it replaces the settings' maxPlayers for the run and
    // sizes the record's unlock list.
    GDK_Settings::SetMaxPlayers(static_cast<int>(Players.size()));
    Progress::ensureVehicleCount(static_cast<int>(Players.size()));
}

// An index the record has no entry for counts as locked. SaveData::Instance must be set by then.
bool GDK_PlayerSelection::unlockEntry(int index) const {
    const std::vector<bool>& unlocked = SaveData::Instance->isPlayerUnlocked;
    return index >= 0 && static_cast<std::size_t>(index) < unlocked.size() && unlocked[index];
}

bool GDK_PlayerSelection::IsPlayerUnlocked() const {
    if (currentPlayer < 0 || static_cast<std::size_t>(currentPlayer) >= Players.size()) return false;
    const PlayerAttributes& p = Players[currentPlayer];
    switch (p.PurchaseType) {
        case ItemPurchaseTypes::VirtualItem:
            return unlockEntry(currentPlayer);
        case ItemPurchaseTypes::LevelBased:
            // With LevelRequired 3, a record at LevelUnlocked 3 already has the player and one at
            // 2 does not.
            return SaveData::Instance->LevelUnlocked >= p.LevelRequired;
        case ItemPurchaseTypes::None:
            break;
    }
    return true;
}

void GDK_PlayerSelection::GetPlayerInfo() {
    if (currentPlayer < 0 || static_cast<std::size_t>(currentPlayer) >= Players.size()) return;
    const PlayerAttributes& player = Players[currentPlayer];
    for (std::size_t i = 0; i < Players.size(); ++i) {
        if (Players[i].PlayerObject) Players[i].PlayerObject->setActive(static_cast<int>(i) == currentPlayer);
    }
    Selection_UI& ui = SelectionUI;
    if (ui.PlayerName) ui.PlayerName->text = player.GetPlayerName();
    // Bars are filled only when there is one per attribute; otherwise they keep their earlier
    // fill. The float divisor matters: 75 gives 0.75, where whole-number division would give 0.
    if (ui.AtrributeFillBars.size() == player.Attributes.size()) {
        for (std::size_t i = 0; i < ui.AtrributeFillBars.size(); ++i) {
            if (ui.AtrributeFillBars[i])
                ui.AtrributeFillBars[i]->setFillAmount(player.Attributes[i] / 100.0f);
        }
    } else {
        Log::error("Quanitity of UI attribute fillbars and Player # " + std::to_string(currentPlayer + 1) +
                   " atrributes do not match !");
    }
    auto show = [](const auto& ref, bool on) {
        if (ref) ref->gameObject().setActive(on);
    };
    if (!LockPlayers || IsPlayerUnlocked()) {
        if (ui.PlayerInfoObject) ui.PlayerInfoObject->setActive(false);
        show(ui.PurchaseButton, false);
        if (ui.PlayLevel) ui.PlayLevel->interactable = true;
    } else {
        if (ui.PlayerInfoObject) ui.PlayerInfoObject->setActive(true);
        if (ui.PlayerInfoText) ui.PlayerInfoText->text = player.PlayerInfo;
        if (ui.PlayLevel) ui.PlayLevel->interactable = false;
        if (player.VirtualItemBasedUnlock()) {
            show(ui.PurchaseButton, true);
            if (ui.PurchaseAmount) ui.PurchaseAmount->text = std::to_string(player.VirtualItemPrice);
        } else if (player.LevelBasedUnlock()) {
            // The player shown before may have left the button on. A locked player is either sold
            // or level-based, since None counts as unlocked, so the two branches cover it.
            show(ui.PurchaseButton, false);
        }
    }
    if (ui.PreviousPlayer) ui.PreviousPlayer->interactable = currentPlayer > 0;
    if (ui.NextPlayer)
        ui.NextPlayer->interactable = static_cast<std::size_t>(currentPlayer) + 1 < Players.size();
}

void GDK_PlayerSelection::SelectPrevious() {
    ButtonPressed();
    // The step buttons are switched off at the ends; a call from elsewhere stays inside the list.
    if (currentPlayer > 0) --currentPlayer;
    GetPlayerInfo();
}

void GDK_PlayerSelection::SelectNext() {
    ButtonPressed();
    // Adding 1 to the index, not taking 1 from the size, keeps an empty list from wrapping round;
    // with 3 players, index 2 stays at 2.
    if (static_cast<std::size_t>(currentPlayer) + 1 < Players.size()) ++currentPlayer;
    GetPlayerInfo();
}

void GDK_PlayerSelection::PurchasePlayer() {
    if (currentPlayer >= 0 && static_cast<std::size_t>(currentPlayer) < Players.size()) {
        const PlayerAttributes& player = Players[currentPlayer];
        // A player already bought is not paid for twice.
        if (player.VirtualItemBasedUnlock() && !unlockEntry(currentPlayer)) {
            const std::string price = std::to_string(player.VirtualItemPrice);
            if (Progress::canAfford(player.VirtualItemPrice)) {
                KitFlow::playEffect(SoundType::VirtualItemPurchased);
                ScreenNotice::show(TextCatalog::fill("message.bought_player",
                                                     {{"name", player.GetPlayerName()}, {"n", price}}));
                // Paid and unlocked in one save; the coin label follows.
                Progress::buyVehicle(currentPlayer, player.VirtualItemPrice);
                // The index is the same but its lock state has changed, and the record's follower
                // redraws only the coin label. The return skips the save below, as the purchase
                // has made its own.
                GetPlayerInfo();
                return;
            }
            ScreenNotice::show(
                TextCatalog::fill("message.player_costs", {{"name", player.GetPlayerName()}, {"n", price}}));
        }
    }
    // Nothing bought: the record is saved as it is, as every press of the button does.
    SaveLoadManager::SaveGame();
    GetPlayerInfo();
}

// Takes whichever player is shown; GetPlayerInfo keeps a locked one out by switching PlayLevel
// off. The flag goes up before the fade, so a second press during it does nothing.
void GDK_PlayerSelection::NextButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    GameManager& gm = GameManager::Instance();
    gm.CurrentPlayer = currentPlayer + 1;
    gm.SessionStartScene = CurrentScene;
    KitFlow::leaveTo(NextScene, EnableLoadingScreen, FadeDuration);
}

void GDK_PlayerSelection::BackButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    // Outside level mode PreviousScene is not used. Back passes false for the loading screen,
    // whatever EnableLoadingScreen says.
    const bool levelMode = GameManager::Instance().CurrentGameMode == GameMode::LevelMode;
    KitFlow::leaveTo(levelMode ? PreviousScene : Scenes::MainMenu, false, FadeDuration);
}

void GDK_PlayerSelection::UpdateCoinsAmount() {
    if (SelectionUI.CoinsAmount) SelectionUI.CoinsAmount->text = std::to_string(Progress::record().UserCoins);
}

void GDK_PlayerSelection::ButtonPressed() {
    KitFlow::buttonPressed();
}
