// The contact tracker on its own, fed made-up findings: no engine, no Bullet world (only the
// call-line helpers of the physics scenes are shared).

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContactScene.h"
#include "platform/physics/ContactTracker.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Kind = ContactTracker::Kind;
using Phase = ContactTracker::Phase;
using ContactScene::both;
using ContactScene::joined;

namespace {

// Three colliders whose slots follow neither their ids nor their names, so that calls in slot
// order or in the order of finding would show.
struct FakeWorld {
    struct Entry {
        std::string name;
        std::uint64_t id;
        std::uint32_t generation = 0;
        bool present = true;  // in the world: the narrow phase can find it
    };
    std::vector<Entry> slots{{"coin", 30}, {"car", 10}, {"gate", 20}};
    int step = 0;
    std::vector<std::string> log;  // "self.hook(other)@step"
    // Runs after each call with its log line, to act inside a callback.
    std::function<void(const std::string&)> during;
    // The contacts and relative velocity of the last call, as that side saw them.
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};

    bool holds(int slot, std::uint32_t generation) const { return slots[slot].generation == generation; }

    void deliver(const ContactTracker::Pair& p, bool toA, Phase phase, std::span<const ContactPoint> seen) {
        static const char* const kTrigger[] = {"enter", "stay", "exit"};
        static const char* const kCollision[] = {"hitEnter", "hitStay", "hitExit"};
        const auto hook = (p.kind == Kind::Trigger ? kTrigger : kCollision)[static_cast<int>(phase)];
        const std::string line = slots[(toA ? p.a : p.b).slot].name + "." + hook + "(" +
                                 slots[(toA ? p.b : p.a).slot].name + ")@" + std::to_string(step);
        log.push_back(line);
        contacts.assign(seen.begin(), seen.end());
        relativeVelocity = toA ? p.relativeVelocity : -p.relativeVelocity;
        if (during) during(line);
    }

    int slotOf(const std::string& name) const {
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (slots[i].name == name) return i;
        }
        ADD_FAILURE() << "no collider " << name;
        return 0;
    }
    ContactTracker::Member member(const std::string& name) const {
        const int slot = slotOf(name);
        return {slots[slot].id, slot, slots[slot].generation, nullptr};
    }
    bool present(const std::string& name) const { return slots[slotOf(name)].present; }
    // The world frees the slot: its generation rises.
    void leave(const std::string& name) {
        Entry& e = slots[slotOf(name)];
        ++e.generation;
        e.present = false;
    }
};

struct Finding {
    const char* x;
    const char* y;
    Kind kind = Kind::Trigger;
};

// One step: the findings whose colliders are both in the world, as the narrow phase would give.
void step(ContactTracker& tracker, FakeWorld& world, const std::vector<Finding>& findings) {
    ++world.step;
    tracker.beginStep();
    for (const Finding& f : findings) {
        if (!world.present(f.x) || !world.present(f.y)) continue;
        if (f.kind == Kind::Trigger) {
            tracker.addTrigger(world.member(f.x), world.member(f.y));
        } else {
            tracker.addContact(world.member(f.x), world.member(f.y), glm::vec3(0.0f),
                               glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, glm::vec3(0.0f));
        }
    }
    tracker.dispatch(world);
}

}  // namespace

struct ScriptCase {
    const char* name;
    std::vector<std::vector<Finding>> steps;
    std::vector<std::string> expected;
};

TEST(ContactTrackerTest, EachStepsFindingsBecomeOneCallPerPairAndPhaseInIdOrder) {
    // Ids: car 10, gate 20, coin 30; slots: coin 0, car 1, gate 2.
    const ScriptCase cases[] = {
        // The lower id (the car) hears first, whichever way round the pair was found.
        {"enters, stays, and exits the step after it is last found",
         {{{"coin", "car"}}, {{"coin", "car"}}, {}, {}},
         joined({both("car", "coin", "enter", 1), both("car", "coin", "stay", 2),
                 both("car", "coin", "exit", 3)})},
        // Found by the exact trigger test and again among Bullet's points, either way round.
        {"found several times in a step",
         {{{"car", "coin"}, {"coin", "car"}, {"car", "coin"}}, {{"coin", "car"}, {"coin", "car"}}},
         joined({both("car", "coin", "enter", 1), both("car", "coin", "stay", 2)})},
        // Car-gate ends, car-coin begins and gate-coin goes on in one step: key order, not kind.
        {"exits, enters and stays of one step",
         {{{"gate", "coin"}, {"gate", "car"}}, {{"gate", "coin"}, {"coin", "car"}}},
         joined({both("car", "gate", "enter", 1), both("gate", "coin", "enter", 1),
                 both("car", "gate", "exit", 2), both("car", "coin", "enter", 2),
                 both("gate", "coin", "stay", 2)})},
        // The coin's trigger switch went on: the collision ends as the trigger pair begins.
        {"a trigger and a collision of the same two colliders",
         {{{"car", "coin", Kind::Collision}}, {{"car", "coin", Kind::Trigger}}},
         joined({both("car", "coin", "hitEnter", 1), both("car", "coin", "enter", 2),
                 both("car", "coin", "hitExit", 2)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactTracker tracker;
        FakeWorld world;
        for (const auto& findings : c.steps) step(tracker, world, findings);
        EXPECT_THAT(world.log, ElementsAreArray(c.expected));
    }
}

TEST(ContactTrackerTest, ContactPointsArriveInTheOrderFoundSeenFromEachSide) {
    ContactTracker tracker;
    FakeWorld world;
    std::vector<std::vector<ContactPoint>> seen;
    std::vector<glm::vec3> velocities;
    world.during = [&](const std::string&) {
        seen.push_back(world.contacts);
        velocities.push_back(world.relativeVelocity);
    };
    ++world.step;
    tracker.beginStep();
    // Two points found from the coin's side (normals towards the coin), one from the car's.
    const glm::vec3 coinVelocity(0.0f, 0.0f, 3.0f);
    tracker.addContact(world.member("coin"), world.member("car"), {1, 0, 0}, {0, 1, 0}, -0.01f, coinVelocity);
    tracker.addContact(world.member("car"), world.member("coin"), {2, 0, 0}, {0, -1, 0}, -0.02f,
                       -coinVelocity);
    tracker.addContact(world.member("coin"), world.member("car"), {3, 0, 0}, {0, 1, 0}, -0.03f, coinVelocity);
    tracker.dispatch(world);
    ASSERT_THAT(world.log, ElementsAreArray(both("car", "coin", "hitEnter", 1)));
    ASSERT_EQ(seen.size(), 2u);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "car" : "coin");
        ASSERT_EQ(seen[side].size(), 3u);
        const float towardsSelf = side == 0 ? -1.0f : 1.0f;  // the points' normals face the receiver
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(seen[side][k].point.x, static_cast<float>(k + 1));
            EXPECT_FLOAT_EQ(seen[side][k].separation, -0.01f * static_cast<float>(k + 1));
            EXPECT_EQ(seen[side][k].normal, glm::vec3(0.0f, towardsSelf, 0.0f));
        }
        EXPECT_EQ(velocities[side], coinVelocity * towardsSelf);  // own body's minus the other's
    }
    // An exit carries no points.
    seen.clear();
    step(tracker, world, {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_THAT(seen[0], IsEmpty());
    EXPECT_THAT(seen[1], IsEmpty());
}

struct LeaveInCallbackCase {
    const char* name;
    const char* atCall;  // the log line whose callback takes a collider out of the world
    const char* leaver;
    std::vector<std::string> expected;  // over both steps
};

TEST(ContactTrackerTest, AColliderTakenOutInACallbackGetsNoMoreCallsNotEvenAnExit) {
    const std::vector<Finding> all = {{"car", "gate"}, {"car", "coin"}, {"gate", "coin"}};
    const LeaveInCallbackCase cases[] = {
        // The car's own call ends it: the gate never hears of the car, the coin neither.
        {"first side takes itself out", "car.enter(gate)@1", "car",
         joined({{"car.enter(gate)@1"}, both("gate", "coin", "enter", 1), both("gate", "coin", "stay", 2)})},
        // The second side's call ends the gate: the car's later pair goes on.
        {"second side takes itself out", "gate.enter(car)@1", "gate",
         joined({both("car", "gate", "enter", 1), both("car", "coin", "enter", 1),
                 both("car", "coin", "stay", 2)})},
        // A third collider, one of a later pair, goes while another pair is being called.
        {"a later pair's collider goes", "car.enter(gate)@1", "coin",
         joined({both("car", "gate", "enter", 1), both("car", "gate", "stay", 2)})},
        // Leaving during an exit: the rest of that exit and every later call of it are dropped.
        {"taken out during its exit", "car.exit(gate)@2", "car",
         joined({both("car", "gate", "enter", 1), {"car.exit(gate)@2"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactTracker tracker;
        FakeWorld world;
        world.during = [&](const std::string& line) {
            if (line == c.atCall) world.leave(c.leaver);
        };
        const bool exitCase = std::string(c.atCall).find("exit") != std::string::npos;
        if (exitCase) {
            step(tracker, world, {{"car", "gate"}});
            step(tracker, world, {});
        } else {
            step(tracker, world, all);
            step(tracker, world, all);  // the world no longer finds the leaver's pairs
        }
        EXPECT_THAT(world.log, ElementsAreArray(c.expected));
    }
}

struct LeaveBetweenStepsCase {
    const char* name;
    void (*change)(FakeWorld& world);
    std::vector<Finding> next;  // what the next step finds
    std::vector<std::string> expected;
};

TEST(ContactTrackerTest, AColliderThatLeftBetweenStepsEndsItsPairsSilently) {
    const LeaveBetweenStepsCase cases[] = {
        {"left for good", [](FakeWorld& w) { w.leave("coin"); }, {{"car", "coin"}}, {}},
        // Disabled and enabled again: same id, a new generation. A fresh enter, no stay.
        {"came back",
         [](FakeWorld& w) {
             w.leave("coin");
             w.slots[w.slotOf("coin")].present = true;
         },
         {{"car", "coin"}},
         both("car", "coin", "enter", 2)},
        // Its slot went to a new collider: the old pair must not read as the new one's.
        {"slot taken by another",
         [](FakeWorld& w) {
             w.leave("coin");
             FakeWorld::Entry& e = w.slots[w.slotOf("coin")];
             e = {"key", 40, e.generation};
         },
         {{"car", "key"}},
         both("car", "key", "enter", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactTracker tracker;
        FakeWorld world;
        step(tracker, world, {{"car", "coin"}});
        world.log.clear();
        c.change(world);
        step(tracker, world, c.next);
        EXPECT_THAT(world.log, ElementsAreArray(c.expected));
    }
}
