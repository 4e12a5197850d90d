// Facing: turning toward the opponent, or keeping the facing when there is
// none to turn to.
#include <gtest/gtest.h>

#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

TEST(Facing, EachFencerTurnsTowardTheOther) {
    struct Case {
        double yellowX, orangeX;  // orange absent below 0
        std::string orange;       // orange's variables
        double yellowAfter, orangeAfter;
    } const cases[] = {
        {100, 100, "", -1, -1},                                         // the same x: both left
        {100, 150, "", 1, -1},                                          // yellow left of orange
        {100, 50, "\"nextState\": " + Number(st::fallingDead), 1, 1},  // a collapsing opponent behind
        {100, -1, "", 1, 0},                                            // no opponent
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Put("YellowPlayer", c.yellowX, 150, "\"facingXScale\": 1")};
        if (c.orangeX >= 0) level.push_back(Put("OrangePlayer", c.orangeX, 150, c.orange));
        gametest::Run run = RunGame(Playground(1, level), [&] {
            CInstance* yellow = First(obj::YellowPlayer);
            CInstance* orange = First(obj::OrangePlayer);
            if (orange) Set(orange, kslVar_facingXScale, 1);
            faceOpponent(yellow, yellow);
            if (orange) faceOpponent(orange, orange);
            EXPECT_EQ(Real(yellow, kslVar_facingXScale), c.yellowAfter) << c.yellowX << " and " << c.orangeX;
            if (orange) EXPECT_EQ(Real(orange, kslVar_facingXScale), c.orangeAfter) << c.yellowX << " and " << c.orangeX;
        });
        EXPECT_EQ(run.code, 0) << run.error;
    }
}

// Setting the facing it already has leaves it; nothing else is written.
TEST(Facing, LeftAndRightAreMinusOneAndOne) {
    InGame("rPlayground", [](CInstance*) {
        double man = Builtin("instance_create", 100, 150, obj::YellowPlayer).Real();
        CInstance* self = Instance_FindById(Int(man));
        for (int i = 0; i < 2; ++i) face_left(self, self);
        EXPECT_EQ(Real(self, kslVar_facingXScale), -1);
        face_right(self, self);
        EXPECT_EQ(Real(self, kslVar_facingXScale), 1);
    });
}

}  // namespace
