// The fencer against the level: walls that are run up, clung to or only
// stop it, landings, stairs.
#include <gtest/gtest.h>

#include "fencer/FencerCollisionWithTheLevel.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// A fencer facing right at (100, 100) meets something along x; the wall's
// face is at `wallX` (none below 0), a ledge at (106, 87) within reach.
TEST(WallContact, RunUpClingGrabOrStop) {
    // The tests call manCollideX directly, so contact is taken as given: rows with `wallX` at -1
    // build no Block and still get the response to a hit.
    struct Case {
        const char* what;
        double state, hspd, vspd, onGround;
        Buttons held;
        double wallX;
        bool ledge;
        // A `requested` of -1 means no state was asked for. The speed is lost even then; it is
        // kept at 3 only in the entering and warping states, which ignore the contact.
        double requested, hspdAfter;
    } const cases[] = {
        {"run into a wall", st::run, 3, 0, 1, kRight, -1, false, st::runUpWall, 0},
        {"run, forward released", st::run, 3, 0, 1, kNone, -1, false, -1, 0},
        {"run at 1", st::run, 1, 0, 1, kRight, -1, false, -1, 0},
        {"falling by a wall", st::jumpUp, 1, 2, 0, kRight, 104, false, 62, 0},
        {"falling, the wall 5 ahead", st::jumpUp, 1, 2, 0, kRight, 105, false, -1, 0},
        {"falling head first by a ledge", st::fallingHeadFirst, 1, 2, 0, kRight, -1, true, st::hangingOnEdge, 0},
        {"the same, forward released", st::fallingHeadFirst, 1, 2, 0, kNone, -1, true, -1, 0},
        {"dropping down: both", st::dropDown, 1, 2, 0, kRight, -1, true, st::hangingOnEdge, 0},
        {"entering the screen", st::enteringScreen, 3, 0, 1, kRight, -1, false, -1, 3},
        {"warping in", 79, 3, 0, 1, kRight, -1, false, -1, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Put("YellowPlayer", 100, 100, "\"state\": " + Number(c.state))};
        // The clinging reach lies between two rows: from x 100 a face at 104 is 4 ahead and gives
        // request 62, while one at 105 is 5 ahead and gives none.
        if (c.wallX >= 0) level.push_back(Piece("Block", c.wallX, 0, 20, 200));
        if (c.ledge) level.push_back(Put("Ledge", 106, 87));
        RunGame(Playground(1, level), [&] {
            CInstance* man = First(obj::YellowPlayer);
            // The same set is passed as held now and held before, so forward counts as held but
            // not as newly pressed.
            SetButtons(1, c.held, c.held);
            Set(man, kslVar_hspd, c.hspd);
            Set(man, kslVar_vspd, c.vspd);
            Set(man, kslVar_onGround, c.onGround);
            manCollideX(man, man);
            // The collision only requests a state; `state` itself changes later, when the request
            // is processed, so `nextState` is what to read here.
            EXPECT_EQ(Real(man, kslVar_nextState), c.requested) << c.what;
            EXPECT_EQ(Real(man, kslVar_hspd), c.hspdAfter) << c.what;
        });
    }
}

// Moving right while facing left with left (forward) held: the running
// states turn toward the motion, then run up.
TEST(WallContact, RunningTurnsTowardItsMotion) {
    RunGame(Playground(1, {Put("YellowPlayer", 100, 100, "\"state\": " + Number(st::run))}), [&] {
        CInstance* man = First(obj::YellowPlayer);
        SetButtons(1, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});  // left: forward while facing left
        // Facing and motion must disagree at the start. After the turn to 1, left is no longer
        // forward, yet the run-up is still requested, so forward has to be judged by the facing
        // before the turn.
        Set(man, kslVar_facingXScale, -1);
        Set(man, kslVar_hspd, 2);
        manCollideX(man, man);
        EXPECT_EQ(Real(man, kslVar_facingXScale), 1);
        EXPECT_EQ(Real(man, kslVar_nextState), st::runUpWall);
    });
}

TEST(FloorContact, ALandingHalvesTheSpeed) {
    // 79.0 is written as a double because the braced list needs one element type.
    for (double state : {st::run, st::enteringScreen, 79.0}) {
        RunGame(Playground(1, {Put("YellowPlayer", 100, 100, "\"state\": " + Number(state))}), [&] {
            CInstance* man = First(obj::YellowPlayer);
            Set(man, kslVar_hspd, 4);
            Set(man, kslVar_vspd, 3);
            manCollideY(man, man);
            // Only the run responds: 4 is halved to 2 and the fall of 3 stops. The other two
            // states keep both speeds, as they do at a wall.
            bool responds = state == st::run;
            EXPECT_EQ(Real(man, kslVar_hspd), responds ? 2 : 4) << state;
            EXPECT_EQ(Real(man, kslVar_vspd), responds ? 0 : 3) << state;
        });
    }
}

// The legs follow x: round(101 / 2) = 50, modulo 8 frames = 2; the speed is
// held to 1.5 after the footwork's friction.
TEST(Stairs, StepsFollowThePosition) {
    RunGame(Playground(1, {Floor(160), Put("YellowPlayer", 101, 160, "\"state\": 30")}), [&] {
        CInstance* man = First(obj::YellowPlayer);
        SetButtons(1, kNone);
        // The sprite belongs to the separate flesh instance and must be set before stepping, since
        // its image count is the modulus for the frame.
        SetOf(Real(man, kslVar_flesh), kslVar_sprite_index, spr::sManUpStairsMed);
        Set(man, kslVar_hspd, 3);
        stairStepping(man, man);
        // The odd x tests the rounding: 50.5 goes to the even 50, while rounding up to 51 would
        // give frame 3.
        EXPECT_EQ(Real(man, kslVar_frame), 2);
        // Were the limit applied before the friction, the result would be below 1.5.
        EXPECT_EQ(Real(man, kslVar_hspd), 1.5);
    });
}

TEST(Stairs, OnlyAColouredFencerInAStairState) {
    gametest::Run run = RunGame(Playground(1, {Put("YellowPlayer", 100, 150, "\"state\": 30"),
                                              Put("OrangePlayer", 200, 150, "\"state\": 31")}),
                                [&] {
                                    // The caller is the System instance, so the answer must come
                                    // from the id passed, not from `self`.
                                    CInstance* self = System();
                                    CInstance* yellow = First(obj::YellowPlayer);
                                    CInstance* orange = First(obj::OrangePlayer);
                                    EXPECT_TRUE(isOnStairs(self, self, Id(yellow)));
                                    EXPECT_TRUE(isOnStairs(self, self, Id(orange)));
                                    // A value between the two stair states is refused, so they are
                                    // matched exactly, not as a range.
                                    Set(orange, kslVar_state, 30.5);
                                    EXPECT_FALSE(isOnStairs(self, self, Id(orange)));
                                    double man = Builtin("instance_create", 0, 0, obj::Man).Real();
                                    SetOf(man, kslVar_state, 30);
                                    EXPECT_FALSE(isOnStairs(self, self, man)) << "a plain Man";
                                    // The id is taken while the instance still exists; `yellow`
                                    // must not be read after the destroy.
                                    double id = Id(yellow);
                                    Builtin("instance_destroy", id);
                                    EXPECT_FALSE(isOnStairs(self, self, id)) << "destroyed";
                                });
    // Asking about a destroyed id must answer false without ending the run in an error.
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
