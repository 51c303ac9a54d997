// The networks' steps and callbacks: a closure kept inside or on the heap is called where it lands and
// ended exactly once, however often it was moved.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ads/AdTask.h"

namespace {

TEST(AdTaskTest, AClosureIsCalledAfterMovesAndEndedOnce) {
    struct Case {
        const char* name;
        bool large;  // too large to be kept inside: it goes to the heap
    };
    for (Case c : {Case{"a handler's share and a value", false}, Case{"a large closure", true}}) {
        SCOPED_TRACE(c.name);
        auto share = std::make_shared<int>(0);
        {
            std::vector<AdTask> batch;
            if (c.large) {
                std::array<int, 32> padding{};
                padding[3] = 2;
                batch.emplace_back([share, padding] { *share += padding[3]; });
            } else {
                batch.emplace_back([share, add = 2] { *share += add; });
            }
            EXPECT_EQ(share.use_count(), 2);
            // Moved as a vector grows and as a batch is swapped over to the callback thread.
            for (int i = 0; i < 20; ++i) batch.emplace_back([share] { *share += 100; });
            std::vector<AdTask> taken;
            taken.swap(batch);
            AdTask first = std::move(taken.front());
            EXPECT_FALSE(taken.front());
            first();
            first();
            EXPECT_EQ(*share, 4);
            taken.front() = std::move(first);
            EXPECT_EQ(share.use_count(), 22);
        }
        EXPECT_EQ(share.use_count(), 1) << "every capture ended with its task";
    }
}

}  // namespace
