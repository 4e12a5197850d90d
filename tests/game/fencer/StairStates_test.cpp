// Fencing on stairs: turning swaps the two states, the sprites by state and
// stance, the stance shifts of one frame, and the ways off the stairs.
// Placed stairs remove themselves at their creation, so these flights are
// made here without it.
#include <gtest/gtest.h>

#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kDownStairs = 30, kUpStairs = 31;

// A flight rising to the right whose slope passes just under yellow's feet
// at (150, 150); with `opponentLeft` orange stands to yellow's left.
void OnStairs(bool opponentLeft, const std::function<void(Duel&)>& body) {
    InDuel([&](Duel& d) {
        RunningRoom->CreateInstance(130, 130, obj::Stairs);
        if (opponentLeft) Set(d.orange, kslVar_x, 50);
        body(d);
    });
}

int StanceChanges(const Duel& d) {
    int n = 0;
    for (double s = snd::sfxChangeLevel1; s <= snd::sfxChangeLevel9; ++s) n += d.Heard(s);
    return n;
}

// Facing left in 30 with the opponent passing to its right: it turns and
// asks for 31 in that frame, neither stepping nor showing another sprite.
TEST(Stairs, TurningSwapsTheStateWithoutAStep) {
    for (double state : {kDownStairs, kUpStairs}) {
        OnStairs(state == kUpStairs, [&](Duel& d) {
            Set(d.yellow, kslVar_facingXScale, state == kDownStairs ? -1 : 1);
            Frames f(d.yellow, state);
            setFleshSprite(d.yellow, d.yellow, spr::sManSwordStandMed);
            f.Behave(Holding({kR, kU}));
            EXPECT_EQ(f.Var(kslVar_facingXScale), state == kDownStairs ? 1 : -1);
            EXPECT_EQ(f.Var(kslVar_nextState), state == kDownStairs ? kUpStairs : kDownStairs);
            EXPECT_EQ(f.Var(kslVar_hspd), 0);
            EXPECT_EQ(f.Var(kslVar_stance), st::medStance);
            EXPECT_EQ(f.Sprite(), spr::sManSwordStandMed);
        });
    }
}

// Down the stairs the stance never shows; up them only the high one does.
// The sword's offset on the stairs is put back to 0.
TEST(Stairs, SpriteByStateAndStance) {
    struct Case {
        double state, stance, sprite;
    } const cases[] = {
        {kDownStairs, st::hiStance, spr::sManDownStairsMed}, {kDownStairs, st::loStance, spr::sManDownStairsMed},
        {kDownStairs, st::medStance, spr::sManDownStairsMed}, {kUpStairs, st::hiStance, spr::sManUpStairsHi},
        {kUpStairs, st::medStance, spr::sManUpStairsMed},     {kUpStairs, st::loStance, spr::sManUpStairsMed},
    };
    for (const Case& c : cases) {
        OnStairs(c.state == kDownStairs, [&](Duel& d) {
            Set(d.yellow, kslVar_facingXScale, c.state == kDownStairs ? -1 : 1);
            Set(d.yellow, kslVar_stance, c.stance);
            Set(d.yellow, kslVar_stairYModifier, 5);
            Frames f(d.yellow, c.state);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), -1);
            EXPECT_EQ(f.Sprite(), c.sprite) << c.state << ", stance " << c.stance;
            EXPECT_EQ(f.Var(kslVar_stairYModifier), 0);
        });
    }
}

// Up and down pressed together raise then lower: from the top only the
// lowering happens. Each change sounds once.
TEST(Stairs, UpAndDownInOneFrame) {
    struct Case {
        double stance, after;
        int changes;
    } const cases[] = {
        {st::hiStance, st::medStance, 1},
        {st::medStance, st::medStance, 2},
        {st::loStance, st::loStance, 2},
    };
    for (const Case& c : cases) {
        OnStairs(false, [&](Duel& d) {
            Set(d.yellow, kslVar_stance, c.stance);
            Frames f(d.yellow, kUpStairs);
            f.Behave(Holding({kU, kD}));
            EXPECT_EQ(f.Var(kslVar_stance), c.after) << "from " << c.stance;
            EXPECT_EQ(StanceChanges(d), c.changes) << "from " << c.stance;
        });
    }
}

// Off the stairs it fences, in the air it falls, jump jumps; attack is not
// read on the stairs, and left or right step along them.
TEST(Stairs, WaysOffAndTheStep) {
    struct Case {
        bool stairs, onGround;
        Buttons held;
        double request;
    } const cases[] = {
        {false, true, Holding({kJ}), st::fencing},
        {true, false, Holding({kJ}), st::fallingHeadFirst},
        {true, true, Holding({kJ, kA}), st::jumpUp},
        {true, true, Holding({kA}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            if (c.stairs) RunningRoom->CreateInstance(130, 130, obj::Stairs);
            Frames f(d.yellow, kUpStairs);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.request;
        });
    }
    OnStairs(false, [](Duel& d) {
        Frames f(d.yellow, kUpStairs);
        f.Behave(Holding({kR}));
        EXPECT_GT(f.Var(kslVar_hspd), 0);
        EXPECT_LE(f.Var(kslVar_hspd), 1.5);
        EXPECT_EQ(f.Var(kslVar_nextState), -1);
    });
}

}  // namespace
