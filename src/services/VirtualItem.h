#pragma once
// VirtualItem: one item of the coin store, as the store's editor values give it.

#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "state/GameEnums.h"

struct VirtualItem {
    std::string Name;         // on the item's button and in the question
    std::string Description;  // not shown by the store
    std::string Identifier;   // how a purchase is recognised
    CurrencyTypes Currency = CurrencyTypes::Coins;
    int Price = 0;
    std::string Icon;        // sprite on the button
    Ref<Button> ItemButton;  // with children "Name" and "Price" (texts) and "Icon" (an image)
};
