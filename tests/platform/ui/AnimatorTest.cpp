/*
 * Drives an Animator frame by frame at 60 frames a second and checks which state it is in. Most
 * tests share Panel, which wires timed exits, triggers and one transition from any state, then
 * steps the engine through frames(). Frame counts are chosen to fall a little before or after a
 * state's length, so that rounding in the summed time does not decide the result. The test of
 * conditions builds a smaller animator of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Animator.h"

using ::testing::ElementsAre;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A settings panel: it opens for 0.5 s, idles, shakes for 0.3 s on "shake" and returns to idle,
// and closes for 0.5 s on "close".
struct Panel {
    // Declared first so that the engine exists before the constructor creates objects, and is
    // destroyed after the other members.
    Engine engine;
    Animator* animator;
    std::vector<std::string> entered;

    Panel() {
        animator = &GameObject::create("SettingPanel").addComponent<Animator>();
        // The first state added is the one the animator starts in, so the order of these calls
        // matters.
        animator->addState("open", 0.5f);
        animator->addState("idle");
        animator->addState("shake", 0.3f);
        animator->addState("close", 0.5f);
        animator->addState("closed");
        // An exit transition needs no trigger: it is taken when the state's length has run out.
        animator->addExitTransition("open", "idle");
        animator->addTransition("idle", "shake", "shake");
        animator->addExitTransition("shake", "idle");
        animator->addTransition("idle", "close", "close");
        animator->addTransition("open", "close", "close");
        animator->addExitTransition("close", "closed");
        animator->addAnyStateTransition("open", "reopen");
        // The start in "open" is not reported to this listener, so entered begins with the first
        // change after it. The lambda holds this, so a Panel must stay where it was built.
        animator->onStateEntered.addListener([this](const std::string& s) { entered.push_back(s); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
};
}  // namespace

TEST(AnimatorTest, TimedStatesExitWhenTheirTimeRunsOut) {
    Panel p;
    EXPECT_EQ(p.animator->currentStateName(), "open");
    // 15 frames are 0.25 s, half of the 0.5 s. The 29th frame (0.483 s) is still inside the state
    // and the 31st (0.517 s) is past it.
    p.frames(15);
    EXPECT_NEAR(p.animator->normalizedTime(), 0.5f, 1e-3f);
    p.frames(14);
    EXPECT_TRUE(p.animator->isInState("open"));
    p.frames(2);
    EXPECT_TRUE(p.animator->isInState("idle"));
    // A state with no length stays.
    p.frames(600);
    EXPECT_TRUE(p.animator->isInState("idle"));
    EXPECT_FLOAT_EQ(p.animator->normalizedTime(), 0.0f);
}

TEST(AnimatorTest, TriggerMovesTheStateInTheSameFrameAndTimedExitReturns) {
    Panel p;
    p.frames(40);
    p.animator->setTrigger("shake");
    p.frames(1);
    EXPECT_TRUE(p.animator->isInState("shake"));
    p.frames(17);  // 0.283 s
    EXPECT_TRUE(p.animator->isInState("shake"));
    // 19 frames since the shake was seen, or 0.317 s, which is past its 0.3 s.
    p.frames(2);
    EXPECT_TRUE(p.animator->isInState("idle"));
    // The trigger was used up: no second shake.
    p.frames(30);
    EXPECT_TRUE(p.animator->isInState("idle"));
    EXPECT_THAT(p.entered, ElementsAre("idle", "shake", "idle"));
}

TEST(AnimatorTest, TriggerSetFromARoutineOrUpdateActsThatFrame) {
    Panel p;
    struct Closer : Component {
        Animator* target = nullptr;
        void update() override {
            // Set during the third frame's updates and expected to act by the end of that frame,
            // so the animator has to look at its triggers after this update has run. The panel is
            // still opening then, so the transition used is the one from "open".
            if (Time::frameCount() == 3) target->setTrigger("close");
        }
    };
    GameObject::create("closer").addComponent<Closer>().target = p.animator;
    p.frames(3);
    EXPECT_TRUE(p.animator->isInState("close"));
    p.frames(31);
    EXPECT_TRUE(p.animator->isInState("closed"));
}

TEST(AnimatorTest, UnusedTriggerWaitsUntilAStateCanUseItUnlessReset) {
    Panel p;
    // No transition from "open" uses "shake": it stays set, and acts once "idle" is reached.
    p.animator->setTrigger("shake");
    p.frames(31);
    EXPECT_TRUE(p.animator->isInState("shake"));

    // The same 31 frames as above, split at the tenth by the reset, so the reset alone accounts
    // for the different end.
    Panel q;
    q.animator->setTrigger("shake");
    q.frames(10);
    q.animator->resetTrigger("shake");
    q.frames(21);
    EXPECT_TRUE(q.animator->isInState("idle"));
}

TEST(AnimatorTest, SpeedAndTimeScaleScaleTheClock) {
    Panel p;
    p.animator->speed = 2.0f;
    // 16 frames at double speed count as 0.533 s, enough to finish the 0.5 s of "open".
    p.frames(16);  // 0.267 s at double speed
    EXPECT_TRUE(p.animator->isInState("idle"));
    p.animator->play("open");
    Time::setTimeScale(0.0f);
    p.frames(100);
    EXPECT_TRUE(p.animator->isInState("open"));
    EXPECT_FLOAT_EQ(p.animator->normalizedTime(), 0.0f);
}

TEST(AnimatorTest, PlayAnyStateAndLeftoverTimeCarriesAcrossExits) {
    Panel p;
    // The second argument is a share of the length, not seconds: 0.9 of 0.5 s leaves 0.05 s, or
    // three frames, and the fourth is past the end.
    p.animator->play("close", 0.9f);
    EXPECT_FLOAT_EQ(p.animator->normalizedTime(), 0.9f);
    p.frames(4);
    EXPECT_TRUE(p.animator->isInState("closed"));
    p.animator->setTrigger("reopen");
    p.frames(1);
    EXPECT_TRUE(p.animator->isInState("open"));
    // One long step runs through open (0.5 s) into idle.
    p.animator->play("open");
    // Takes seconds directly, without a tick. "open" uses 0.5 s and the remaining 0.25 s goes to
    // "idle", which has no length to run out.
    p.animator->advance(0.75f);
    EXPECT_TRUE(p.animator->isInState("idle"));
}

TEST(AnimatorTest, ConditionsOnParametersGateTransitions) {
    Engine engine;
    auto& a = GameObject::create("box").addComponent<Animator>();
    a.addState("shut");
    a.addState("open");
    // The trigger and both conditions must hold together. Greater is strict in its name and is met
    // here by 3 against 2.
    a.addTransition({.from = "shut",
                     .to = "open",
                     .trigger = "tap",
                     .conditions = {{"unlocked", Animator::Condition::Op::If, 0},
                                    {"keys", Animator::Condition::Op::Greater, 2}}});
    a.setTrigger("tap");
    a.setInteger("keys", 3);
    // The keys suffice but "unlocked" is not set yet, so the tap stays pending. The next tick uses
    // it without a second setTrigger.
    engine.tick(kFrame);
    EXPECT_TRUE(a.isInState("shut"));
    a.setBool("unlocked", true);
    engine.tick(kFrame);
    EXPECT_TRUE(a.isInState("open"));
    EXPECT_EQ(a.getInteger("keys"), 3);
    EXPECT_TRUE(a.getBool("unlocked"));
    EXPECT_FLOAT_EQ(a.getFloat("missing"), 0.0f);
}

TEST(AnimatorTest, ShownAgainItStartsOver) {
    Panel p;
    p.frames(40);
    p.animator->setTrigger("close");
    p.frames(40);
    EXPECT_TRUE(p.animator->isInState("closed"));
    // Switching the object off and on restarts it at once, before any tick, and "open" then runs
    // its full length again.
    p.animator->gameObject().setActive(false);
    p.animator->gameObject().setActive(true);
    EXPECT_TRUE(p.animator->isInState("open"));
    p.frames(31);
    EXPECT_TRUE(p.animator->isInState("idle"));
}

TEST(AnimatorTest, MisspeltNamesAreReportedOnce) {
    Panel p;
    LogCapture log;
    // Names are matched by case: "close" is used by transitions, "Close" by none. The second call
    // must not log again.
    p.animator->setTrigger("Close");
    p.animator->setTrigger("Close");
    p.animator->play("opened");
    EXPECT_EQ(log.count("Animator on 'SettingPanel': no transition uses trigger 'Close'"), 1u);
    EXPECT_TRUE(log.contains("Animator on 'SettingPanel': no state named 'opened'"));
    EXPECT_TRUE(p.animator->isInState("open"));
}
