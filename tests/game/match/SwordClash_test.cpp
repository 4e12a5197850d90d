// The clash of the two held swords, run as the Match on the duel's two
// fencers with their swords laid by hand: yellow's blade pointing right at
// (200, 130), orange's pointing left from `apart` pixels further right.
#include <gtest/gtest.h>

#include <cmath>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "match/SwordClash.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kSwordY = 130, kYellowSwordX = 200;

struct Crossing {
    double apart = 15;
    bool yellowMoved = false, orangeMoved = false;
    double yellowType = 2, orangeType = 2;
    bool yellowVisible = true;
    double orangeState = st::fencing, yellowState = st::fencing;
};

CInstance* Sword(CInstance* fencer) { return Instance_FindById(Int(Real(fencer, kslVar_weapon))); }

void LayCrossing(Duel& d, const Crossing& c) {
    CInstance* match = First(obj::Match);
    Set(match, kslVar_yellowInstance, Id(d.yellow));
    Set(match, kslVar_orangeInstance, Id(d.orange));
    struct Side {
        CInstance* fencer;
        double x, facing, type, state;
        bool moved, visible;
    } const sides[] = {{d.yellow, kYellowSwordX, 1, c.yellowType, c.yellowState, c.yellowMoved, c.yellowVisible},
                       {d.orange, kYellowSwordX + c.apart, -1, c.orangeType, c.orangeState, c.orangeMoved, true}};
    for (const Side& s : sides) {
        CInstance* sword = Sword(s.fencer);
        Set(s.fencer, kslVar_state, s.state);
        Set(s.fencer, kslVar_facingXScale, s.facing);
        Set(sword, kslVar_x, s.x);
        Set(sword, kslVar_y, kSwordY);
        Set(sword, kslVar_tipY, kSwordY);
        Set(sword, kslVar_image_xscale, s.facing);
        Set(sword, kslVar_sprite_index, spr::sSword);
        Set(sword, kslVar_type, s.type);
        Set(sword, kslVar_visible, s.visible ? 1 : 0);
        Set(s.fencer, kslVar_weaponYPrevious, kSwordY + (s.moved ? 7 : 0));
        Set(s.fencer, kslVar_hspd, 0);
    }
}

struct ClashOutcome {
    bool clashed = false;
    double yellowHspd = 0, orangeHspd = 0, draws = -1;
    int dropped = 0, disarmSounds = 0;
    double orangeNext = -1, yellowNext = -1;
};

ClashOutcome Clash(const Crossing& c) {
    ClashOutcome out;
    InDuel([&](Duel& d) {
        LayCrossing(d, c);
        CInstance* match = First(obj::Match);
        out.draws = Draws([&] { out.clashed = check_HeldWeapon_to_HeldWeapon(match, match); });
        out.yellowHspd = Real(d.yellow, kslVar_hspd);
        out.orangeHspd = Real(d.orange, kslVar_hspd);
        out.dropped = Builtin("instance_number", obj::DroppedWeapon).Int();
        out.disarmSounds = d.Heard(snd::sfxDisarm);
        out.orangeNext = Real(d.orange, kslVar_nextState);
        out.yellowNext = Real(d.yellow, kslVar_nextState);
    });
    return out;
}

// No clash when either sword is hidden or either hand empty: nothing
// changes and no number is drawn.
TEST(SwordClash, HiddenSwordsAndEmptyHandsNeverClash) {
    Crossing hidden, yellowEmpty, orangeEmpty, apart;
    hidden.yellowVisible = false;
    yellowEmpty.yellowType = 1;
    orangeEmpty.orangeType = 1;
    apart.apart = 40;
    for (const Crossing& c : {hidden, yellowEmpty, orangeEmpty, apart}) {
        ClashOutcome out = Clash(c);
        EXPECT_FALSE(out.clashed) << c.apart;
        EXPECT_EQ(out.yellowHspd, 0);
        EXPECT_EQ(out.orangeHspd, 0);
        EXPECT_EQ(out.draws, 0);
    }
}

// Crossed swords push the fencers one pixel a frame apart (yellow right of
// or level with orange goes right) and each tip jumps, one draw each.
TEST(SwordClash, CrossedSwordsPushApartAndJitterBothTips) {
    for (double yellowX : {150.0, 250.0, 300.0}) {
        Crossing c;
        ClashOutcome out;
        InDuel([&](Duel& d) {
            LayCrossing(d, c);
            Set(d.yellow, kslVar_x, yellowX);
            CInstance* match = First(obj::Match);
            out.draws = Draws([&] { out.clashed = check_HeldWeapon_to_HeldWeapon(match, match); });
            out.yellowHspd = Real(d.yellow, kslVar_hspd);
            out.orangeHspd = Real(d.orange, kslVar_hspd);
            // Yellow's tip, jumped first by 0 plus a jitter; orange's then
            // reads yellow's new tip.
            double yellowTip = RealOf(Real(d.yellow, kslVar_weapon), kslVar_tipY);
            double orangeTip = RealOf(Real(d.orange, kslVar_weapon), kslVar_tipY);
            EXPECT_LE(std::fabs(yellowTip - kSwordY), 1);
            EXPECT_LE(std::fabs(orangeTip - yellowTip), 1);
        });
        EXPECT_TRUE(out.clashed);
        double left = yellowX < 250 ? -1 : 1;
        EXPECT_EQ(out.yellowHspd, left) << yellowX;
        EXPECT_EQ(out.orangeHspd, -left) << yellowX;
        EXPECT_EQ(out.draws, 2);
    }
}

// The disarm: exactly one sword moved up or down, the two closer than 1.65
// sword lengths (1.75 against a lunge), and nobody on the stairs.
TEST(SwordClash, OnlyTheSwordThatMovedAloneDisarms) {
    struct Case {
        const char* what;
        bool yellowMoved, orangeMoved;
        double apart, orangeState, yellowState;
        bool orangeLoses, yellowLoses;
    } const cases[] = {
        {"neither moved", false, false, 15, st::fencing, st::fencing, false, false},
        {"yellow moved", true, false, 15, st::fencing, st::fencing, true, false},
        {"orange moved", false, true, 15, st::fencing, st::fencing, false, true},
        {"both moved", true, true, 15, st::fencing, st::fencing, false, false},
        {"just inside the reach", true, false, 29.6, st::fencing, st::fencing, true, false},
        {"past the reach, not lunging", true, false, 30, st::fencing, st::fencing, false, false},
        {"against a lunge", true, false, 30, st::lunging, st::fencing, true, false},
        // Positions are single floats: 1.75 lengths is the reach met exactly.
        {"exactly the reach of a lunge", true, false, 31.5, st::lunging, st::fencing, false, false},
        {"victim on the stairs", true, false, 15, 30, st::fencing, false, false},
        {"disarmer on the stairs", false, true, 15, 31, st::fencing, false, false},
    };
    for (const Case& k : cases) {
        Crossing c;
        c.yellowMoved = k.yellowMoved;
        c.orangeMoved = k.orangeMoved;
        c.apart = k.apart;
        c.orangeState = k.orangeState;
        c.yellowState = k.yellowState;
        ClashOutcome out = Clash(c);
        EXPECT_TRUE(out.clashed) << k.what;
        const bool anyone = k.orangeLoses || k.yellowLoses;
        EXPECT_EQ(out.dropped, anyone ? 1 : 0) << k.what;
        EXPECT_EQ(out.disarmSounds, anyone ? 1 : 0) << k.what;
        EXPECT_EQ(out.orangeNext == st::disarmed, k.orangeLoses) << k.what;
        EXPECT_EQ(out.yellowNext == st::disarmed, k.yellowLoses) << k.what;
    }
}

// The knocked-away sword flies 2 a frame toward the disarmer's back and
// rises at 4; the loser's hand is empty; a disarm counts event 12, credits
// challenge move 6 and flashes; in the tutorial only orange's loss
// completes the move.
TEST(SwordClash, TheKnockedAwaySwordFliesBehindTheDisarmer) {
    for (bool yellowDisarms : {true, false}) {
        Crossing c;
        c.yellowMoved = yellowDisarms;
        c.orangeMoved = !yellowDisarms;
        InDuel([&](Duel& d) {
            LayCrossing(d, c);
            CInstance* match = First(obj::Match);
            double before = Counted(12);
            check_HeldWeapon_to_HeldWeapon(match, match);
            CInstance* dropped = First(obj::DroppedWeapon);
            ASSERT_NE(dropped, nullptr);
            CInstance* disarmer = yellowDisarms ? d.yellow : d.orange;
            CInstance* victim = yellowDisarms ? d.orange : d.yellow;
            EXPECT_EQ(Real(dropped, kslVar_hspd), -2 * Real(disarmer, kslVar_facingXScale));
            EXPECT_EQ(Real(dropped, kslVar_vspd), -4);
            EXPECT_EQ(Real(dropped, kslVar_type), 2);
            EXPECT_EQ(RealOf(Real(victim, kslVar_weapon), kslVar_type), 1);
            EXPECT_EQ(Counted(12) - before, 1);
            EXPECT_EQ(Count(*d.log, "challengeMode_move_completed " + std::string(yellowDisarms ? "1" : "2")), 1);
            EXPECT_EQ(Builtin("instance_number", obj::Flash).Int(), 1);
            EXPECT_EQ(Real(First(obj::Tutorial), kslVar_COMPLETED_MOVE), yellowDisarms ? 1 : 0);
        }, "", "", {}, {}, {Put("Tutorial", 0, 0)});
    }
}

// A third held sword left over jumps too, measured against yellow's sword,
// with its own draw. A plain HeldWeapon comes before the two colours in
// the engine's with order, so it reads yellow's tip before yellow's jump.
TEST(SwordClash, EveryHeldSwordJumps) {
    InDuel([](Duel& d) {
        LayCrossing(d, Crossing{});
        CInstance* third = Instance_FindById(
            Call(kslFunc_instance_create, d.yellow, d.yellow, 50, 60, obj::HeldWeapon).Int());
        Set(third, kslVar_tipY, 70);
        CInstance* match = First(obj::Match);
        EXPECT_EQ(Draws([&] { check_HeldWeapon_to_HeldWeapon(match, match); }), 3);
        EXPECT_NEAR(Real(third, kslVar_tipY), 60 + 130 - 70, 1);
    });
}

}  // namespace
