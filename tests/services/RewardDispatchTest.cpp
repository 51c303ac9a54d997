// The reward table's receivers: whose they are, and that a panel going away drops only its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/AdFixture.h"
#include "services/RewardDispatch.h"

class RewardDispatchTest : public AdFixture {};

TEST_F(RewardDispatchTest, AnOwnerDropsOnlyTheReceiverItStillHolds) {
    // Two panels of the same reward, as an old scene's and a new one's during a reload, in either order.
    struct Step {
        char who;   // 'a' or 'b'
        bool drop;  // true: the owner lets go; false: it takes the reward
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string paid;  // who the reward reaches afterwards; empty: nobody
    };
    const Case cases[] = {
        {"taken", {{'a', false}}, "a"},
        {"taken and dropped", {{'a', false}, {'a', true}}, ""},
        {"taken over, the first drops late", {{'a', false}, {'b', false}, {'a', true}}, "b"},
        {"taken over, the newer drops", {{'a', false}, {'b', false}, {'b', true}}, ""},
        {"dropped before the newer takes it", {{'a', false}, {'a', true}, {'b', false}}, "b"},
        {"dropped by one that never held it", {{'a', false}, {'b', true}}, "a"},
    };
    const int a = 0;
    const int b = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string paid;
        for (const Step& s : c.steps) {
            const void* owner = s.who == 'a' ? static_cast<const void*>(&a) : static_cast<const void*>(&b);
            if (s.drop) {
                RewardDispatch::dropReceiver(Reward::KeyChests, owner);
            } else {
                RewardDispatch::setReceiver(Reward::KeyChests, owner, [&paid, who = s.who] { paid += who; });
            }
        }
        EXPECT_TRUE(RewardDispatch::pay(Reward::KeyChests));
        EXPECT_EQ(paid, c.paid);
        RewardDispatch::setReceiver(rewardKey(Reward::KeyChests), nullptr);
    }
}

TEST_F(RewardDispatchTest, TheNamedRewardsKeepTheirStoredKeys) {
    // "RewardKey" holds these integers; saves and scripts of earlier versions name rewards by them.
    const std::pair<Reward, int> keys[] = {
        {Reward::SurpriseBox, 0},    {Reward::Vehicle, 1},   {Reward::KeyChests, 2},
        {Reward::OfferedVehicle, 3}, {Reward::SkipLevel, 4}, {Reward::FiveFoldCoins, 5},
    };
    // The counts are the process's: counted from what earlier tests in the same program paid.
    const int paidBefore = RewardDispatch::totalPaid();
    for (const auto& [reward, key] : keys) {
        EXPECT_EQ(rewardKey(reward), key);
        const int before = RewardDispatch::paidCount(key);
        RewardDispatch::pay(reward);
        EXPECT_EQ(RewardDispatch::paidCount(key), before + 1) << key;
    }
    EXPECT_EQ(RewardDispatch::totalPaid() - paidBefore, RewardDispatch::kCount);
}
