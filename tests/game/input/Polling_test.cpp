// The poll: each player's six buttons from the Brain that drives it or
// from the library, and one player's cut out of both.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "input/Polling.h"
#include "match/GeneralUtilities.h"
#include "ai/BrainCore.h"

namespace {

using gametest::Builtin;
using namespace ksl;

std::string Cells(double grid, int width) {
    std::string cells;
    for (int x = 0; x < width; ++x) cells += Builtin("ds_grid_get", grid, x, 0).Int() ? '1' : '0';
    return cells;
}

// A brain for player 2 pressing attack, player 1 holding left: the
// Part's example; ignoring brains reads player 2 from the library. Of two
// brains of one player the first found drives it.
TEST(Polling, BrainsAndTheLibrary) {
    gametest::Run run = gametest::RunGame("{\"room\": \"rPlayground\", \"frames\": 2, \"input\": [{\"step\": 0, "
                                          "\"player1\": [1, 0, 0, 0, 0, 0], \"player2\": [0, 1, 0, 0, 0, 0]}]}",
                                          {}, [](const sim::SimStep& s) {
        if (s.step != 1) return;
        CInstance* self = gametest::System();
        double a = make(self, self, obj::Brain), b = make(self, self, obj::Brain), idle = make(self, self, obj::Brain);
        SetOf(a, kslVar_playerIndex, 2);
        SetOf(b, kslVar_playerIndex, 2);
        double first = findBrainWithPlayerIndex(self, self, 2), second = first == a ? b : a;
        Builtin("ds_grid_set", Of(first, kslVar_grid), 5, 0, 1);
        Builtin("ds_grid_set", Of(second, kslVar_grid), 0, 0, 1);
        Builtin("ds_grid_set", Of(idle, kslVar_grid), 3, 0, 1);  // playerIndex -1: drives nobody
        struct Case {
            double grid;
            int width;
            const char* cells;
        } const cases[] = {
            {pollJoysticks(self, self), 12, "100000000001"},
            {pollJoysticks(self, self, 1), 12, "100000010000"},
            {pollPlayerJoystick(self, self, 1), 6, "100000"},
            {pollPlayerJoystick(self, self, 2), 6, "000001"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Cells(c.grid, c.width), c.cells);
            Builtin("ds_grid_destroy", c.grid);
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Another index: a debug line and an all-zero grid.
TEST(Polling, AnUnknownPlayerGivesZeros) {
    gametest::RunGame("{\"frames\": 2, \"input\": [{\"step\": 0, \"player1\": [1, 0, 0, 0, 0, 0]}]}", {},
                      [](const sim::SimStep& s) {
        if (s.step != 1) return;
        CInstance* self = gametest::System();
        double grid = pollPlayerJoystick(self, self, 3);
        EXPECT_EQ(Cells(grid, 6), "000000");
        Builtin("ds_grid_destroy", grid);
    });
}

}  // namespace
