// Moving a fencer by force: out of the blocks it is stuck in, and sideways
// by a push that walks the level.
#include <gtest/gtest.h>

#include "fencer/PushingOut.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Outcome {
    double x = 0, y = 0, h_counter = 0, hspd = 0;
    bool result = false;
    std::vector<std::string> console, log;
};

// Runs `push` on the yellow fencer placed at (x, y) among the pieces.
template <class Push>
Outcome Pushed(std::vector<std::string> level, double x, double y, Push push) {
    level.push_back(Put("YellowPlayer", x, y));
    Outcome out;
    ConsoleLines console;
    gametest::Run run = RunGame(Playground(1, level), [&] {
        CInstance* man = First(obj::YellowPlayer);
        ConsoleLines::Lines().clear();
        out.result = push(man);
        out.console = ConsoleLines::Lines();
        out.x = Real(man, kslVar_x);
        out.y = Real(man, kslVar_y);
        out.h_counter = Real(man, kslVar_h_counter);
        out.hspd = Real(man, kslVar_hspd);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    out.log = run.log;
    return out;
}

Outcome ForcedOut(const std::vector<std::string>& level, double x, double y) {
    return Pushed(level, x, y, [](CInstance* man) {
        force_out(man, man);
        return true;
    });
}

// A fencer at x 100 spans columns 98 to 101.
TEST(ForceOut, TriesTheFourRaysOutward) {
    Outcome two = ForcedOut({Piece("Block", 0, 100, 100, 100)}, 100, 150);
    EXPECT_EQ(two.x, 102) << "1 right, up, left, down, then 2 right";
    EXPECT_EQ(two.y, 150);
    EXPECT_EQ(two.console, (std::vector<std::string>{"YellowPlayer forced 5 times"}));

    Outcome free = ForcedOut({Piece("Block", 0, 100, 90, 100)}, 100, 150);
    EXPECT_EQ(free.x, 100);
    EXPECT_TRUE(free.console.empty());
}

// Stuck in an L of blocks whose nearest free spot lies 3 pixels up and
// right: the spot on a ray, 12 pixels right, is taken instead.
TEST(ForceOut, NeverTakesADiagonalSpot) {
    Outcome out = ForcedOut({Piece("Block", 0, 147, 210, 53), Piece("Block", 0, 0, 201, 147)}, 200, 150);
    EXPECT_EQ(out.x, 212);
    EXPECT_EQ(out.y, 150);
    EXPECT_EQ(out.console, (std::vector<std::string>{"YellowPlayer forced 45 times"}));
}

// Buried deeper than 50 pixels: left at the 200th candidate, 50 down.
TEST(ForceOut, GivesUpFiftyPixelsDown) {
    Outcome out = ForcedOut({Piece("Block", 0, 0, 400, 200)}, 200, 100);
    EXPECT_EQ(out.x, 200);
    EXPECT_EQ(out.y, 150);
    EXPECT_EQ(out.console, (std::vector<std::string>{"YellowPlayer forced 200 times"}));
}

TEST(ForceShiftObjectHorizontal, WalksThePushThroughTheLevel) {
    struct Case {
        std::vector<std::string> level;
        double amount, h_counter, x;
        bool through;
        double hspd;  // the wall's response stops a fencer moving at 1
    } const cases[] = {
        {{Floor(160)}, -2, 0, 98, true, 1},
        {{Floor(160), Piece("Block", 0, 100, 97, 60)}, -2, 0, 99, false, 0},
        {{Floor(160)}, 0.3, 0.3, 100, true, 1},
        {{Floor(160)}, 2.5, 0.5, 102, true, 1},
    };
    for (const Case& c : cases) {
        Outcome out = Pushed(c.level, 100, 160, [&](CInstance* man) {
            Set(man, kslVar_state, 12);  // no state of its own to keep the fencer from stopping
            Set(man, kslVar_hspd, 1);
            return forceShiftObjectHorizontal(man, man, Id(man), c.amount);
        });
        EXPECT_EQ(out.result, c.through) << "amount " << c.amount;
        EXPECT_EQ(out.x, c.x) << "amount " << c.amount;
        EXPECT_EQ(out.y, 160);
        EXPECT_NEAR(out.h_counter, c.h_counter, 1e-12);
        EXPECT_EQ(out.hspd, c.hspd) << "amount " << c.amount;
    }
}

// An object index pushes its first instance; no instance, nothing.
TEST(ForceShiftObjectHorizontal, TargetsAnObjectOrNothing) {
    Outcome object = Pushed({Floor(160)}, 100, 160, [](CInstance* man) {
        return forceShiftObjectHorizontal(man, man, obj::YellowPlayer, 3);
    });
    EXPECT_TRUE(object.result);
    EXPECT_EQ(object.x, 103);
    Outcome none = Pushed({Floor(160)}, 100, 160, [](CInstance* man) {
        return forceShiftObjectHorizontal(man, man, obj::OrangePlayer, 3) ||
               forceShiftObjectHorizontal(man, man, kNoone, 3);
    });
    EXPECT_FALSE(none.result);
    EXPECT_EQ(none.x, 100);
}

}  // namespace
