// The single-instance rule of the run's one-of-a-kind objects: the first to wake stays, a later copy gives
// way, and the slot is free again once its holder is gone.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"

namespace {

// Every one made, in order, and whether it claimed the slot.
template <Keep K, LaterCopy L>
struct Claimer : Component {
    static inline std::vector<Ref<Claimer>> made;
    bool claimed = false;
    void awake() override {
        made.push_back(this);
        claimed = claimSingleInstance(*this, K, L);
    }
    void onDestroy() override { releaseSingleInstance(*this); }
};

// What became of the first and the second of a scene that brings one, loaded twice: right after the
// second load, and a frame later.
struct Seen {
    bool copyClaimed;
    bool firstLives, copyLives;            // right after the second load
    bool firstLivesLater, copyLivesLater;  // a frame later
    int instance;                          // which holds the slot a frame later: 0, 1, or -1 for none
};

template <class T>
Seen loadTwice() {
    T::made.clear();
    Engine engine;
    engine.scenes().addScene("Play", [] { GameObject::create("Claimer").addComponent<T>(); });
    for (int load = 0; load < 2; ++load) {
        engine.scenes().loadScene("Play");
        engine.scenes().switchNow();
    }
    EXPECT_EQ(T::made.size(), 2u);
    if (T::made.size() != 2) return {};
    const Ref<T> first = T::made[0], copy = T::made[1];
    Seen seen{};
    seen.copyClaimed = copy && copy->claimed;
    seen.firstLives = bool(first);
    seen.copyLives = bool(copy);
    engine.tick(1.0f / 60.0f);
    seen.firstLivesLater = bool(first);
    seen.copyLivesLater = bool(copy);
    T* held = singleInstance<T>();
    seen.instance = held && held == first.get() ? 0 : held && held == copy.get() ? 1 : -1;
    return seen;
}

TEST(SingleInstanceTest, TheFirstStaysALaterCopyGivesWayAndOneOfTheSceneGoesWithIt) {
    struct Case {
        const char* name;
        Seen seen, expected;
    };
    // Seen: the copy claimed; first, copy live after the load; first, copy live a frame later; the holder.
    const Case cases[] = {
        {"kept across loads: the copy goes before the frame goes on",
         loadTwice<Claimer<Keep::AcrossLoads, LaterCopy::DestroyedNow>>(),
         {false, true, false, true, false, 0}},
        {"kept across loads: the copy stays for its maker until the frame ends",
         loadTwice<Claimer<Keep::AcrossLoads, LaterCopy::DestroyedAtFrameEnd>>(),
         {false, true, true, true, false, 0}},
        {"of its scene: it goes with the scene and the next scene's one claims the slot",
         loadTwice<Claimer<Keep::WithScene, LaterCopy::DestroyedNow>>(),
         {true, false, true, false, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.seen.firstLives, c.expected.firstLives);
        EXPECT_EQ(c.seen.copyLives, c.expected.copyLives);
        EXPECT_EQ(c.seen.copyClaimed, c.expected.copyClaimed);
        EXPECT_EQ(c.seen.firstLivesLater, c.expected.firstLivesLater);
        EXPECT_EQ(c.seen.copyLivesLater, c.expected.copyLivesLater);
        EXPECT_EQ(c.seen.instance, c.expected.instance);
    }
}

TEST(SingleInstanceTest, TheSlotIsFreeOnceItsHolderIsDestroyedAndBelongsToItsEngine) {
    using Kept = Claimer<Keep::AcrossLoads, LaterCopy::DestroyedNow>;
    Kept::made.clear();
    Engine engine;
    auto& first = GameObject::create("Claimer").addComponent<Kept>();
    ASSERT_TRUE(first.claimed);
    destroyImmediate(first.gameObject());
    EXPECT_EQ(singleInstance<Kept>(), nullptr);
    auto& next = GameObject::create("Claimer").addComponent<Kept>();
    EXPECT_TRUE(next.claimed);
    EXPECT_EQ(singleInstance<Kept>(), &next);
    {
        Engine other;
        EXPECT_EQ(singleInstance<Kept>(), nullptr) << "the first engine's one is not this run's";
    }
    EXPECT_EQ(singleInstance<Kept>(), &next);
}

}  // namespace
