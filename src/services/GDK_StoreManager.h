#pragma once
// GDK_StoreManager: the kit's coin store. Each item's button starts a purchase when the player has the
// coins; the purchase question is shown in the store's own dialog, and "Purchase" takes the price,
// saves the progress and shows the new balance. One store lives for the run; a later copy removes itself.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/VirtualItem.h"
#include "state/GameEnums.h"

class GDK_StoreManager : public Component {
public:
    static constexpr float kFirstCoinRefreshSeconds = 2.0f;

    static GDK_StoreManager* Instance();

    std::vector<VirtualItem> VirtualItems;
    Ref<GameObject> StorePanel;
    Ref<Text> Coins;
    int tempID = 0;
    std::optional<std::string> tempIdentifer;
    CurrencyTypes tempCurrency = CurrencyTypes::Coins;

    // The confirmation dialog: its panel, the question, and the two answer buttons whose labels are
    // passed to ConfirmItemPurchase.
    Ref<GameObject> PromptPanel;
    Ref<Text> PromptQuestion;
    Ref<Text> PromptAnswers[2];
    Ref<Button> PromptButtons[2];
    // What the last question said, and its answer labels in order.
    std::string question;
    std::vector<std::string> answers;

    void awake() override;
    void onDestroy() override;

    void OpenStore(bool StopTime);
    void CloseStore();
    void QueuePurchaseVirtualItem(int id);
    void ConfirmItemPurchase(const std::string& _buttonPressed);
    void UpdateCoins();

private:
    void InitializeStore();
    bool CurrencyCheck(int amount, CurrencyTypes currency) const;
    void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                const std::string& identifier, CurrencyTypes currency);
    void PurchaseVirtualItem();
    void ButtonPressed();
    Routine RefreshCoinsLater();
};
