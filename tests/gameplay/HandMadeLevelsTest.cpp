// Every hand-made level is won by its reference solution, drawn with the finger.

#include <gtest/gtest.h>

#include "content/HandMadeLevels.h"
#include "gameplay/PlayFixture.h"

// Opens each hand-made level in turn, draws its solution and steps frames until the flow reports a
// win, then compares coins, keys and arrivals with the level's own figures.
class HandMadeLevelsTest : public PlayFixture {};

TEST_F(HandMadeLevelsTest, EachReferenceSolutionWinsItsLevel) {
    for (const LevelSpec& spec : HandMadeLevels::all()) {
        SCOPED_TRACE(spec.name);
        open({spec});
        // Keys are compared as a gain, whatever total the save already holds.
        int keysBefore = SaveData::Instance->userKeys;
        drawSolution(spec);
        int frame = 0;
        // 1200 frames, 20 s at 60 a second, so an unwon level fails instead of looping forever.
        while (!flow().gameComplete && frame < 60 * 20) {
            frames(1);
            ++frame;
        }
        ASSERT_TRUE(flow().gameComplete) << "not won after 20 s";
        EXPECT_EQ(flow().TotalcoinsCollected, spec.expectedCoins);
        EXPECT_EQ(SaveData::Instance->userKeys - keysBefore, spec.expectedKeys);
        EXPECT_EQ(manager().planesArrived, static_cast<int>(spec.vehicles.size()));
    }
}
