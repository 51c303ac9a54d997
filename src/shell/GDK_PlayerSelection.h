#pragma once
// GDK_PlayerSelection: the kit's player selection screen. The players (vehicle models) are shown one at
// a time with their name and attribute bars; a locked one shows how to unlock it, and a buy button when
// it is sold for coins. A player is available always, from a level on (LevelBased), or once bought
// (VirtualItem, kept in the progress record's isPlayerUnlocked). Every purchase, and the unlock list
// grown to the player count, is saved at once. Play hands the shown player to the next scene as
// GameManager::CurrentPlayer (its index plus 1).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class Button;
class Image;
class Text;

class GDK_PlayerSelection : public Component {
public:
    struct PlayerAttributes {
        std::string PlayerName;
        Ref<GameObject> PlayerObject;  // the model, shown only while this player is current
        std::string PlayerInfo;        // shown while locked: how to unlock it
        std::vector<int> Attributes;   // 0 to 100, one per attribute bar
        ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
        int VirtualItemPrice = 0;  // coins
        int LevelRequired = 0;     // LevelUnlocked from which a LevelBased player is available

        const std::string& GetPlayerName() const { return PlayerName; }
        bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
        bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
    };

    struct Selection_UI {
        Ref<Text> PlayerName;
        Ref<Text> PlayerInfoText;
        Ref<GameObject> PlayerInfoObject;
        Ref<Text> CoinsAmount;
        Ref<Button> PurchaseButton;
        Ref<Text> PurchaseAmount;
        std::vector<Ref<Image>> AtrributeFillBars;
        Ref<Button> PlayLevel;
        Ref<Button> NextPlayer;
        Ref<Button> PreviousPlayer;
    };

    Scenes PreviousScene = Scenes::LevelSelection;  // Back, in level mode
    Scenes NextScene = Scenes::GamePlay;            // Play
    bool EnableLoadingScreen = false;
    Selection_UI SelectionUI;
    std::vector<PlayerAttributes> Players;
    bool LockPlayers = false;         // replaced by the kit settings at start
    float FadeDuration = 0.5f;        // replaced by the kit settings at start
    int currentPlayer = 0;            // index of the shown player
    bool StartLoadNextScene = false;  // Play or Back has begun a scene change: no second one
    Scenes CurrentScene = Scenes::PlayerSelection;

    void awake() override;
    void start() override;

    void SelectPrevious();
    void SelectNext();
    void PurchasePlayer();
    void NextButton();
    void BackButton();
    bool IsPlayerUnlocked() const;
    void UpdateCoinsAmount();
    void ButtonPressed();
    // Shows the current player: model, name, bars, lock state, step buttons.
    void GetPlayerInfo();

private:
    void prepareUnlockList();
    bool unlockEntry(int index) const;
};
