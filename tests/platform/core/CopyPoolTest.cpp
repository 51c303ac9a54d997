// Copies kept for reuse: made hidden ahead without waking, shown for their seconds as a copy in play,
// hidden again when the time is over (in that frame), then shown again, brought up to date, in place
// of a new copy; a new copy only when every kept one is in use.

#include "platform/core/CopyPool.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Beeper : Component {
    int enables = 0;
    int freshness = 0;
    void onEnable() override { ++enables; }
};

int shownCopies(Engine& engine) {
    int n = 0;
    for (auto& o : engine.objects())
        n += o && !o->isDestroyed() && o->activeInHierarchy() && o->name == "Beep(Clone)";
    return n;
}
int madeCopies(Engine& engine) {
    int n = 0;
    for (auto& o : engine.objects()) n += o && !o->isDestroyed() && o->name == "Beep(Clone)";
    return n;
}

TEST(CopyPoolTest, KeptCopiesAreShownForTheirSecondsReusedAndMadeAnewOnlyWhenAllAreInUse) {
    Engine engine;
    int reused = 0;
    Template beep(
        "Beep", [](GameObject& root) { root.addComponent<Beeper>(); },
        [&reused](GameObject& root) { root.getComponent<Beeper>()->freshness = ++reused; });
    CopyPool pool;
    pool.prepare(beep, 2);
    EXPECT_EQ(madeCopies(engine), 2);
    EXPECT_EQ(shownCopies(engine), 0);
    for (auto& o : engine.objects()) {
        if (!o || o->name != "Beep(Clone)") continue;
        EXPECT_EQ(o->getComponent<Beeper>()->enables, 0) << "never woke";
    }

    GameObject* first = pool.showForSeconds(0.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->getComponent<Beeper>()->enables, 1);
    EXPECT_EQ(first->getComponent<Beeper>()->freshness, 1) << "brought up to date before it is shown";
    GameObject* second = pool.showForSeconds(2.0f);
    GameObject* third = pool.showForSeconds(2.0f);
    EXPECT_NE(second, first);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(madeCopies(engine), 3) << "all kept ones in use: one more is made, and kept";
    EXPECT_EQ(shownCopies(engine), 3);

    // Hidden in the frame in which a timed destroy of the same seconds would have ended it.
    int frames = 0;
    while (first->activeSelf() && frames < 120) {
        engine.tick(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(shownCopies(engine), 2);

    GameObject* again = pool.showForSeconds(1.0f);
    EXPECT_EQ(again, first) << "the hidden copy, not a new one";
    EXPECT_EQ(again->getComponent<Beeper>()->enables, 2) << "enabled again: a sound starts again";
    EXPECT_EQ(again->getComponent<Beeper>()->freshness, 3) << "the third reuse: the new copy needed none";
    EXPECT_EQ(madeCopies(engine), 3);
}

TEST(CopyPoolTest, AnEmptyTemplateGivesNothing) {
    Engine engine;
    CopyPool pool;
    pool.prepare(Template(), 3);
    EXPECT_EQ(pool.showForSeconds(1.0f), nullptr);
    EXPECT_EQ(engine.objectCount(), 0u);
}

}  // namespace
