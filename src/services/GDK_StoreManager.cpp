/*
 * Runs the in-game store: fills the item buttons, asks before a purchase and spends the coins once
 * the player agrees. A press on an item goes to QueuePurchaseVirtualItem, which checks the price
 * and opens the dialog; the dialog's answer goes through ConfirmItemPurchase to
 * PurchaseVirtualItem. Between the two presses the choice is held in tempID, tempIdentifer and
 * tempCurrency, so they have to be set before the dialog opens.
 */
#include "services/GDK_StoreManager.h"

#include "kit/GDK_SoundController.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

const std::string& currencyName(CurrencyTypes currency) {
    return TextCatalog::text(currency == CurrencyTypes::Coins ? "store.coins" : "store.other_currency");
}

void playEffect(SoundType sound) {
    // The controller is dereferenced without a null test, so the availability check has to come
    // first.
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(sound);
}

// Looks at direct children only, and the first one with the name decides: if it lacks a T, later
// children of the same name are not tried.
template <class T>
T* childComponent(Button& button, const char* name) {
    for (Transform* child : button.transform().children()) {
        if (child->gameObject().name == name) return child->gameObject().getComponent<T>();
    }
    return nullptr;
}

}  // namespace

GDK_StoreManager* GDK_StoreManager::Instance() {
    return singleInstance<GDK_StoreManager>();
}

void GDK_StoreManager::awake() {
    // A later copy returns here, before it can add listeners to the buttons.
    if (!claimSingleInstance(*this, Keep::AcrossLoads)) return;
    InitializeStore();
    startRoutine(RefreshCoinsLater());
    // From here on, a change in the saved progress refreshes the balance shown.
    Progress::follow(*this, [this](const SaveData&) { UpdateCoins(); });
}

void GDK_StoreManager::onDestroy() {
    releaseSingleInstance(*this);
}

Routine GDK_StoreManager::RefreshCoinsLater() {
    co_await seconds(kFirstCoinRefreshSeconds);
    UpdateCoins();
}

void GDK_StoreManager::InitializeStore() {
    if (StorePanel) StorePanel->setActive(false);
    if (PromptPanel) PromptPanel->setActive(false);
    for (std::size_t i = 0; i < VirtualItems.size(); ++i) {
        VirtualItem& item = VirtualItems[i];
        if (!item.ItemButton) {
            Log::error("GDK_StoreManager: item " + std::to_string(i) + " (" + item.Name + ") has no button");
            continue;
        }
        Button& button = *item.ItemButton;
        Text* name = childComponent<Text>(button, "Name");
        Text* price = childComponent<Text>(button, "Price");
        Image* icon = childComponent<Image>(button, "Icon");
        if (!name || !price || !icon) {
            Log::error("GDK_StoreManager: the button of item " + std::to_string(i) + " (" + item.Name +
                       ") needs children \"Name\", \"Price\" and \"Icon\"");
            continue;
        }
        name->text = item.Name;
        price->text = std::to_string(item.Price);
        icon->sprite = item.Icon;
        // The id is the item's index in VirtualItems, captured by value because the loop is over
        // when the button is pressed. Skipped items keep their index: if item 1 has no button,
        // item 2 still queues id 2.
        const int id = static_cast<int>(i);
        button.onClick.addListener([this, id] { QueuePurchaseVirtualItem(id); });
    }
    // The dialog answers with the label of the button pressed.
    for (int a = 0; a < 2; ++a) {
        if (!PromptButtons[a]) continue;
        // Button 0 answers "Purchase" and button 1 "Cancel". The size test covers a press before
        // any question was asked, when answers may still be empty.
        PromptButtons[a]->onClick.addListener([this, a] {
            if (PromptPanel) PromptPanel->setActive(false);
            if (a < static_cast<int>(answers.size())) ConfirmItemPurchase(answers[std::size_t(a)]);
        });
    }
}

void GDK_StoreManager::OpenStore(bool StopTime) {
    UpdateCoins();
    if (StorePanel) StorePanel->setActive(true);
    ButtonPressed();
    if (StopTime) Time::setTimeScale(0.0f);
}

void GDK_StoreManager::CloseStore() {
    UpdateCoins();
    if (StorePanel) StorePanel->setActive(false);
    if (PromptPanel) PromptPanel->setActive(false);
    Time::setTimeScale(1.0f);
    ButtonPressed();
}

void GDK_StoreManager::QueuePurchaseVirtualItem(int id) {
    if (id < 0 || id >= static_cast<int>(VirtualItems.size())) return;
    const VirtualItem& item = VirtualItems[std::size_t(id)];
    // Checked before tempID is touched, so an item the player cannot afford leaves the pending
    // choice as it was.
    if (!CurrencyCheck(item.Price, item.Currency)) {
        // The button does nothing more, but the player learns why.
        ScreenNotice::show(TextCatalog::fill("message.store_short", {{"name", item.Name}}));
        return;
    }
    tempID = id;
    ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
}

bool GDK_StoreManager::CurrencyCheck(int amount, CurrencyTypes currency) const {
    // Any currency but coins counts as not affordable, so QueuePurchaseVirtualItem turns such an
    // item away before the dialog opens.
    if (currency != CurrencyTypes::Coins) return false;
    return Progress::canAfford(amount);
}

void GDK_StoreManager::ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                              const std::string& identifier, CurrencyTypes currency) {
    // Having a value here is what marks a purchase as pending; PurchaseVirtualItem does nothing
    // without it.
    tempIdentifer = identifier;
    tempCurrency = currency;
    question = TextCatalog::fill(
        "store.question", {{"name", itemName}, {"n", itemPrice}, {"currency", currencyName(currency)}});
    // The answers name what the buttons do; the buttons say it in the player's language.
    answers = {"Purchase", "Cancel"};
    if (PromptQuestion) PromptQuestion->text = question;
    const char* answerKeys[] = {"store.purchase", "store.cancel"};
    for (int a = 0; a < 2; ++a) {
        if (PromptAnswers[a]) PromptAnswers[a]->text = TextCatalog::text(answerKeys[a]);
    }
    if (PromptPanel) PromptPanel->setActive(true);
}

// Compares with the fixed words in answers, not the translated labels, so the two have to change
// together. Other text is ignored. On "Cancel" it is the cleared tempIdentifer that blocks a
// purchase; tempID 0 could not, being the valid index of the first item.
void GDK_StoreManager::ConfirmItemPurchase(const std::string& _buttonPressed) {
    if (_buttonPressed == "Purchase") {
        PurchaseVirtualItem();
    } else if (_buttonPressed == "Cancel") {
        tempID = 0;
        tempIdentifer.reset();
    }
}

void GDK_StoreManager::PurchaseVirtualItem() {
    if (!tempIdentifer || tempID < 0 || tempID >= static_cast<int>(VirtualItems.size())) return;
    // The price charged is read from the item again, not from the text of the question.
    const VirtualItem& item = VirtualItems[std::size_t(tempID)];
    // The question stays pending after a purchase, so a second "Purchase" buys again: the coins are
    // counted again too, or the balance could go below zero.
    if (tempCurrency == CurrencyTypes::Coins) {
        if (!CurrencyCheck(item.Price, CurrencyTypes::Coins)) {
            ScreenNotice::show(TextCatalog::fill("message.store_short", {{"name", item.Name}}));
            return;
        }
    }
    if (*tempIdentifer == "onehundred_bullets") Log::info("One Hundred Bullets");
    playEffect(SoundType::VirtualItemPurchased);
    // Paid and saved in one step; the balance on the store follows.
    if (tempCurrency == CurrencyTypes::Coins) {
        // The amount is the one CurrencyCheck has just accepted, with nothing in between that
        // spends coins.
        Progress::spendCoins(item.Price);
    } else {
        SaveLoadManager::SaveGame();
    }
    ScreenNotice::show(TextCatalog::fill(
        "message.store_bought",
        {{"name", item.Name}, {"n", std::to_string(item.Price)}, {"currency", currencyName(item.Currency)}}));
}

void GDK_StoreManager::ButtonPressed() {
    playEffect(SoundType::ButtonPressed);
}

void GDK_StoreManager::UpdateCoins() {
    // Read afresh from the progress record each time; the store keeps no balance of its own that
    // could fall behind.
    if (Coins) Coins->text = std::to_string(Progress::record().UserCoins);
}
