/*
 * Keeps a receiver, an owner mark and a payment count for each reward index, in a table taken from
 * the current run context. Public calls test the index before they touch the table, because the
 * arrays are subscripted unchecked. A payment is counted and logged first and then handed to the
 * receiver, if the slot holds one.
 */
#include "services/RewardDispatch.h"

#include <array>
#include <string>
#include <utility>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"

namespace {

struct RewardTable {
    std::array<std::function<void()>, RewardDispatch::kCount> receivers;
    // Used as identity marks: compared, not dereferenced. Null means the receiver was set by index
    // alone.
    std::array<const void*, RewardDispatch::kCount> owners{};
    std::array<int, RewardDispatch::kCount> paid{};
};

RewardTable& table() {
    return RunContext::current().get<RewardTable>();
}

bool inRange(int index) {
    return index >= 0 && index < RewardDispatch::kCount;
}

}  // namespace

const char* RewardDispatch::receiverName(int index) {
    static const char* const kNames[kCount] = {
        "surpriseboxpanel.Instance().CompleteMethod()",       // opens the surprise box
        "carselection.Instance().CompleteMethod()",           // unlocks the chosen vehicle
        "chestboxScript.Instance().CompleteMethod()",         // free keys
        "carOnPercentageReward.Instance().CompleteMethod()",  // the offered vehicle
        "gameHander.Instance().CompleteMethodskiplevel()",
        "gameHander.Instance().CompleteMethodmakecoinsfivetime()",
    };
    return inRange(index) ? kNames[index] : nullptr;
}

void RewardDispatch::setReceiver(int index, std::function<void()> receiver) {
    if (!inRange(index)) return;
    RewardTable& t = table();
    const auto slot = static_cast<std::size_t>(index);
    t.receivers[slot] = std::move(receiver);
    t.owners[slot] = nullptr;
}

void RewardDispatch::setReceiver(Reward reward, const void* owner, std::function<void()> receiver) {
    const int index = rewardKey(reward);
    // This call resets the slot's owner to null, so the new owner has to be written after it.
    setReceiver(index, std::move(receiver));
    if (inRange(index)) table().owners[static_cast<std::size_t>(index)] = owner;
}

void RewardDispatch::dropReceiver(Reward reward, const void* owner) {
    const int index = rewardKey(reward);
    // A null owner would match a slot set by index alone and clear a receiver that nobody claimed,
    // so it is turned away here.
    if (!inRange(index) || owner == nullptr) return;
    RewardTable& t = table();
    const auto slot = static_cast<std::size_t>(index);
    if (t.owners[slot] != owner) return;
    t.receivers[slot] = nullptr;
    t.owners[slot] = nullptr;
}

bool RewardDispatch::pay(int index) {
    if (!inRange(index)) return false;
    RewardTable& t = table();
    const auto slot = static_cast<std::size_t>(index);
    // Counted before the receiver runs, so a receiver that reads paidCount sees its own payment
    // included. A slot without a receiver counts too and still returns true.
    ++t.paid[slot];
    const std::function<void()>& receiver = t.receivers[slot];
    Trace::event("reward.paid",
                 {{"reward", std::int64_t(index)}, {"receiver", std::string_view(receiverName(index))}});
    Log::info("Reward " + std::to_string(index) + " paid: " + receiverName(index) +
              (receiver ? "" : " (not built yet)"));
    if (receiver) receiver();
    return true;
}

int RewardDispatch::paidCount(int index) {
    return inRange(index) ? table().paid[static_cast<std::size_t>(index)] : 0;
}

int RewardDispatch::totalPaid() {
    int total = 0;
    for (int n : table().paid) total += n;
    return total;
}
