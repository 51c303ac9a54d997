#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiEvent.h"

using ::testing::ElementsAre;

TEST(UiEventTest, ListenersRunInOrderAndCanBeRemovedById) {
    UiEvent<int> e;
    std::vector<std::string> calls;
    auto a = e.addListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = e.addListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.addListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    EXPECT_NE(a, b);
    e.invoke(1);
    EXPECT_TRUE(e.removeListener(b));
    EXPECT_FALSE(e.removeListener(b));
    e.invoke(2);
    e.removeAllListeners();
    e.invoke(3);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
    EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(UiEventTest, ChangesDuringInvokeAreSafe) {
    UiEvent<> e;
    std::vector<std::string> calls;
    ListenerId self = 0, later = 0;
    // Removes itself: runs this time only. The string keeps the closure non-trivial, so ASan
    // sees a use after free if the running closure were destroyed.
    std::string tag = "once";
    self = e.addListener([&, tag] {
        e.removeListener(self);
        calls.push_back(tag);
    });
    // Removes a later one before it runs, and adds one that first runs next time.
    e.addListener([&] {
        calls.push_back("remover");
        e.removeListener(later);
        e.addListener([&] { calls.push_back("added"); });
    });
    later = e.addListener([&] { calls.push_back("later"); });
    e.invoke();
    EXPECT_THAT(calls, ElementsAre("once", "remover"));
    calls.clear();
    e.invoke();
    EXPECT_THAT(calls, ElementsAre("remover", "added"));
}

TEST(UiEventTest, RemoveAllFromInsideStopsTheRest) {
    UiEvent<> e;
    std::vector<std::string> calls;
    e.addListener([&] {
        calls.push_back("first");
        e.removeAllListeners();
    });
    e.addListener([&] { calls.push_back("second"); });
    e.invoke();
    e.invoke();
    EXPECT_THAT(calls, ElementsAre("first"));
}

TEST(UiEventTest, NestedInvokeKeepsEntriesUntilTheOuterEnds) {
    UiEvent<> e;
    std::vector<std::string> calls;
    int depth = 0;
    ListenerId outer = 0;
    outer = e.addListener([&] {
        calls.push_back("outer" + std::to_string(depth));
        if (depth++ == 0) {
            e.removeListener(outer);
            e.invoke();  // outer is gone already: only "tail" runs inside
        }
    });
    e.addListener([&] { calls.push_back("tail"); });
    e.invoke();
    EXPECT_THAT(calls, ElementsAre("outer0", "tail", "tail"));
}
