#pragma once
// singleboxchest: one key chest; it holds the coins found in it and shows them.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class singleboxchest : public Component {
public:
    int myAmount = 0;
    Ref<Text> amount;

    void update() override;
    void generatereward();

    static constexpr int kMinCoins = 20;
    static constexpr int kMaxCoins = 299;
};
