// Sword against body: what yellow's attack does to orange. The blade is
// laid into orange's posed hit box with the motion of the case; the check
// then decides from the states, the impact speed and the postures.
#include <gtest/gtest.h>

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "match/SwordAgainstBody.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kRisingStab = 67, kCatching = 4, kCaught = 5;

struct Attack {
    double state = st::fencing;
    double apart = 10;        // orange's x - yellow's x
    double swordDx = 3;       // the blade's motion this frame
    double swordDy = 0;
    bool victimOnGround = true;
    double victimState = st::fencing;
    bool lastCrouched = false;
    bool reaches = true;      // the blade lies in the body
};

struct Scene {
    CInstance* match;
    double sword, body;
    double victimX;  // before the check
    void Check(const Duel& d) const {
        check_HeldWeapon_to_FleshCollisionMask(match, match, Real(d.yellow, kslVar_flesh));
    }
};

// Yellow (high stance, facing right) attacks orange, whose hit box is posed
// in the middle fencing image; the blade's middle lies at orange's x.
Scene Lay(Duel& d, const Attack& a) {
    CInstance* match = First(obj::Match);
    Set(match, kslVar_yellowInstance, Id(d.yellow));
    Set(match, kslVar_orangeInstance, Id(d.orange));
    Set(match, kslVar_cleanSword, 1);

    const double victimX = 200;
    Set(d.orange, kslVar_x, victimX);
    Set(d.orange, kslVar_state, a.victimState);
    Set(d.orange, kslVar_onGround, a.victimOnGround ? 1 : 0);
    Set(d.orange, kslVar_facingXScale, -1);
    Set(d.yellow, kslVar_x, victimX - a.apart);
    Set(d.yellow, kslVar_state, a.state);
    Set(d.yellow, kslVar_stance, 1);
    Set(d.yellow, kslVar_facingXScale, 1);
    Set(d.yellow, kslVar_lastCrouched, a.lastCrouched ? 1 : 0);

    const double body = Real(d.orange, kslVar_flesh);
    SetOf(body, kslVar_x, victimX);
    SetOf(body, kslVar_y, 150);
    SetOf(body, kslVar_previousX, victimX);
    SetOf(body, kslVar_sprite_index, spr::sManSwordStandMed);
    SetOf(body, kslVar_image_single, 0);
    SetOf(body, kslVar_image_xscale, -1);

    const double sword = Real(d.yellow, kslVar_weapon);
    const double x = a.reaches ? victimX - 9 : victimX - 60, y = 131;
    SetOf(sword, kslVar_sprite_index, spr::sSword);
    SetOf(sword, kslVar_image_xscale, 1);
    SetOf(sword, kslVar_xScalePrevious, 1);
    SetOf(sword, kslVar_visiblePrevious, 1);
    SetOf(sword, kslVar_x, x);
    SetOf(sword, kslVar_previousX, x - a.swordDx);
    SetOf(sword, kslVar_y, y);
    SetOf(sword, kslVar_previousY, y - a.swordDy);
    SetOf(sword, kslVar_tipY, y);
    for (CInstance* man : {d.yellow, d.orange}) Set(man, kslVar_nextState, -1);
    Set(d.orange, kslVar_swordCollision, 0);
    d.log->clear();
    return {match, sword, body, victimX};
}

struct Outcome {
    double yellowNext, orangeNext;
    bool blade;   // orange's swordCollision
    bool bled;    // a BloodEffect was made
    bool scored;  // a challenge move, a statistics event and the clean sword lost
};

Outcome Judge(Duel& d, const Attack& a, double event) {
    Scene s = Lay(d, a);
    const double counted = Counted(event);
    s.Check(d);
    return {Real(d.yellow, kslVar_nextState), Real(d.orange, kslVar_nextState), Is(d.orange, kslVar_swordCollision),
            Builtin("instance_number", obj::BloodEffect).Real() > 0,
            Count(*d.log, "challengeMode_move_completed move") == 1 && Counted(event) == counted + 1 &&
                Real(s.match, kslVar_cleanSword) == 0};
}

void ExpectOutcome(const Outcome& o, const Outcome& want, const char* what) {
    EXPECT_EQ(o.yellowNext, want.yellowNext) << what;
    EXPECT_EQ(o.orangeNext, want.orangeNext) << what;
    EXPECT_EQ(o.blade, want.blade) << what;
    EXPECT_EQ(o.bled, want.bled) << what;
    EXPECT_EQ(o.scored, want.scored) << what;
}

TEST(SwordAgainstBody, TheThrustsOutcome) {
    struct Case {
        const char* what;
        Attack a;
        Outcome out;
    };
    Attack still;
    still.swordDx = 0.5;
    Attack raised;
    raised.swordDx = 0;
    raised.swordDy = -1;
    Attack short_;
    short_.reaches = false;
    Attack intoStabbed;
    intoStabbed.victimState = st::stabbedStanding;
    Attack intoCollapse;
    intoCollapse.victimState = st::standingCollapse;
    Attack intoAir;
    intoAir.victimOnGround = false;
    Attack risingIntoAir = intoAir;
    risingIntoAir.state = kRisingStab;
    Attack intoDuck;
    intoDuck.victimState = st::crawl;
    Attack fromCrouch;
    fromCrouch.lastCrouched = true;
    const Case cases[] = {
        {"a blade resting without speed", still, {-1, -1, false, false, false}},
        {"a blade short of the body", short_, {-1, -1, false, false, false}},
        {"a raised blade in the body", raised, {-1, st::stabbedStanding, true, true, true}},
        {"a driven blade", {}, {-1, st::stabbedStanding, true, true, true}},
        {"into an already stabbed body", intoStabbed, {-1, -1, true, false, false}},
        {"into a collapsing body", intoCollapse, {-1, -1, true, false, false}},
        {"into the air: the catch", intoAir, {kCatching, kCaught, true, true, true}},
        {"rising into the air", risingIntoAir, {-1, st::stabbedStanding, true, true, true}},
        {"into a duck", intoDuck, {-1, st::stabbedDucking, true, true, true}},
        {"out of a crouch", fromCrouch, {kRisingStab, st::stabbedStanding, true, true, true}},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            ExpectOutcome(Judge(d, c.a, 4), c.out, c.what);
        });
    }
}

TEST(SwordAgainstBody, TheLungesOutcome) {
    struct Case {
        const char* what;
        double victimState;
        bool onGround;
        double swordDx;
        Outcome out;
    } const cases[] = {
        {"standing", st::fencing, true, 3, {-1, st::stabbedStanding, true, true, true}},
        {"ducking", st::crawl, true, 3, {-1, st::stabbedDucking, true, true, true}},
        {"in the air", st::jumpUp, false, 3, {-1, st::fallingDead, true, true, true}},
        {"already stabbed", st::stabbedDucking, true, 3, {-1, -1, true, false, false}},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Attack a;
            a.state = st::lunging;
            a.victimState = c.victimState;
            a.victimOnGround = c.onGround;
            a.swordDx = c.swordDx;
            ExpectOutcome(Judge(d, a, 5), c.out, c.what);
        });
    }
}

// A lunge that only touches the body still costs player 1 the clean sword;
// a fencing blade that only touches does not.
TEST(SwordAgainstBody, ALungeThatTouchesClearsTheCleanSword) {
    for (double state : {st::lunging, st::fencing}) {
        InDuel([&](Duel& d) {
            Attack a;
            a.state = state;
            a.swordDx = 0.5;
            Scene s = Lay(d, a);
            s.Check(d);
            EXPECT_EQ(Real(s.match, kslVar_cleanSword), state == st::lunging ? 0 : 1) << state;
            EXPECT_EQ(Real(d.orange, kslVar_nextState), -1) << state;
        });
    }
}

// The stab's splash: at orange's x (where it stood for the thrust, where it
// was pulled to for the lunge) and the blade's height, in orange's colour,
// facing yellow's way; the thrust's is the slow splash.
TEST(SwordAgainstBody, BloodAndThePullTo18Pixels) {
    for (double state : {st::fencing, st::lunging}) {
        InDuel([&](Duel& d) {
            Attack a;
            a.state = state;
            Scene s = Lay(d, a);
            s.Check(d);
            CInstance* blood = First(obj::BloodEffect);
            ASSERT_NE(blood, nullptr) << state;
            EXPECT_EQ(Real(d.orange, kslVar_x), 190 + 18) << "pulled 18 in front of yellow";
            EXPECT_EQ(Real(blood, kslVar_x), state == st::fencing ? s.victimX : 208) << state;
            EXPECT_EQ(Real(blood, kslVar_y), 131) << state;
            EXPECT_EQ(Real(blood, kslVar_image_blend), RealOf(s.body, kslVar_image_blend)) << state;
            EXPECT_EQ(Real(blood, kslVar_image_xscale), 1) << state;
            EXPECT_EQ(Real(blood, kslVar_sprite_index), state == st::fencing ? spr::sBloodSlow : spr::sBloodEffect);
            EXPECT_EQ(Real(blood, kslVar_image_speed), 0.6f);
        });
    }
}

// The tip bends by the stance's factor times 4, less with distance, not at
// all from 32 apart; only the thrust bends it.
TEST(SwordAgainstBody, TheThrustBendsTheTip) {
    struct Case {
        double state, stance, apart, bend;
    } const cases[] = {
        {st::fencing, 1, 0, 4},    {st::fencing, 1, 16, 2},   {st::fencing, 2, 8, -3},
        {st::fencing, 3, 0, 1.332}, {st::fencing, 1, 40, 0},  {st::fencing, 1, 32, 0},
        {st::lunging, 1, 0, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Attack a;
            a.state = c.state;
            a.apart = c.apart;
            Scene s = Lay(d, a);
            Set(d.yellow, kslVar_stance, c.stance);
            s.Check(d);
            EXPECT_NEAR(RealOf(s.sword, kslVar_tipY) - RealOf(s.sword, kslVar_y), c.bend, 1e-5)
                << c.state << " stance " << c.stance << " apart " << c.apart;
        });
    }
}

// A fencer being stabbed or going down hits nothing, whatever its state;
// the victim's blade flag is then left as it was.
TEST(SwordAgainstBody, AStabbedOrCollapsingAttackerHitsNothing) {
    for (double pinned : {st::stabbedStanding, st::fallingDead}) {
        for (bool requested : {false, true}) {
            InDuel([&](Duel& d) {
                Scene s = Lay(d, {});
                Set(d.orange, kslVar_swordCollision, 1);
                Set(d.yellow, requested ? kslVar_nextState : kslVar_state, pinned);
                s.Check(d);
                EXPECT_EQ(Real(d.orange, kslVar_nextState), -1) << pinned;
                EXPECT_TRUE(Is(d.orange, kslVar_swordCollision)) << pinned;
                EXPECT_EQ(Builtin("instance_number", obj::BloodEffect).Real(), 0) << pinned;
            });
        }
    }
}

// The unarmed blows go to their resolvers, with the victim's blade flag
// reset first; other states and texts resolve nothing.
// The unarmed states reach their blows (what each does is told in the
// blows' own tests): on its striking frame each makes orange ask for its
// state; a state cut toward zero counts, a text does not.
TEST(SwordAgainstBody, EachAttackGoesToItsResolver) {
    struct Case {
        Value state;
        double frame, victimState, request;
    } const cases[] = {
        {st::punching, 3, st::fencing, st::hitInFace},
        {st::secondPunching, 5, st::fencing, st::hitInFace},
        {45, 3, st::fencing, 40},
        {45.9, 3, st::fencing, 40},
        {st::craneStanceKicking, 0, st::fencing, st::hitUpwards},
        {st::sweepKick, 5, st::fencing, st::trippingBackward},
        {st::diveKick, 0, st::fencing, st::hitUpwards},
        {35, 0, st::fencing, st::hitUpwards},
        {69, 0, 47, 68},
        {st::run, 3, st::fencing, -1},
        {Value("45"), 3, st::fencing, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Scene s = Lay(d, {});
            Arm(d.yellow, 1);
            Set(d.yellow, kslVar_state, c.state);
            Set(d.yellow, kslVar_frame, c.frame);
            Set(d.orange, kslVar_state, c.victimState);
            // The heel of the dive kick and the ground pound at orange's chest.
            const double heel = Real(d.yellow, kslVar_flesh);
            SetOf(heel, kslVar_x, s.victimX - 3);
            SetOf(heel, kslVar_y, 130);
            SetOf(heel, kslVar_image_xscale, 1);
            Set(d.orange, kslVar_swordCollision, 1);
            s.Check(d);
            EXPECT_FALSE(Is(d.orange, kslVar_swordCollision));
            EXPECT_EQ(Real(d.orange, kslVar_nextState), c.request) << c.state.Real();
        });
    }
}

TEST(SwordAgainstBody, NoPriorityOrAStrangeMaskIsOnlyReported) {
    InDuel([](Duel& d) {
        ConsoleLines console;
        Scene s = Lay(d, {});
        for (double mask : {0.0, kNoone}) check_HeldWeapon_to_FleshCollisionMask(s.match, s.match, mask);
        EXPECT_EQ(console.Count("check weapon to flesh needs a priority instance"), 2);
        const double stray = Builtin("instance_create", 10, 10, obj::FleshCollisionMask).Real();
        SetOf(stray, kslVar_mother, 12345);
        check_HeldWeapon_to_FleshCollisionMask(s.match, s.match, stray);
        EXPECT_EQ(console.Count("bad p1 in check weapon container to flesh collision mask"), 1);
        EXPECT_EQ(console.Count("12345"), 1);
        EXPECT_EQ(Real(d.orange, kslVar_nextState), -1);
    });
}

}  // namespace
