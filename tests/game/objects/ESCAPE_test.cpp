// ESCAPE: the key press in rMacTest ends the game through the end-game
// action, at the end of the step it came in.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "game/Level.h"

namespace {

TEST(Escape, TheKeyPressEndsTheGameAtOnce) {
    gametest::Run run = gametest::RunGame(gametest::Fixture("escape-ends-game.json"));
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back().step, 5) << "no step after the key press";
}

}  // namespace
