/*
 * Rolls a chest's coins, 20 to 299, and rewrites its label each update.
 */
#include "rewards/singleboxchest.h"

#include <string>

#include "platform/core/Random.h"

void singleboxchest::update() {
    if (amount) amount->text = std::to_string(myAmount);
}

void singleboxchest::generatereward() {
    myAmount = Random::range(kMinCoins, kMaxCoins + 1);
}
