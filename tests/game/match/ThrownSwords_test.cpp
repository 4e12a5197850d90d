// Thrown swords meeting each other, a parrying blade and a body, run on
// the duel's two fencers (yellow at x 150, orange at x 250, feet at 150)
// with thrown swords laid by hand, level (angle 0, blade 18 long).
#include <gtest/gtest.h>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "match/ThrownSwords.h"

namespace {

using namespace gametest;
using namespace ksl;

CInstance* Thrown(int32_t object, double x, double y, double hspd, double counter = 0) {
    CInstance* sword = Create(object, x, y);
    Set(sword, kslVar_hspd, hspd);
    Set(sword, kslVar_counter, counter);
    return sword;
}

bool Alive(CInstance* inst) { return Builtin("instance_exists", Id(inst)).True(); }
double Listed() { return Builtin("ds_list_size", MatchVar(kslVar_flyingWeapons)).Real(); }

// Each dropped sword's (hspd, vspd), in the room's order.
std::vector<std::pair<double, double>> Drops() {
    std::vector<std::pair<double, double>> drops;
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object_index == obj::DroppedWeapon)
            drops.push_back({Real(inst, kslVar_hspd), Real(inst, kslVar_vspd)});
    }
    return drops;
}

// ---- Sword against sword --------------------------------------------------------------------

// Two that meet fall back the way they came at a quarter of their speed,
// rising at 3; the thrower of the one that flew fewer frames is credited,
// on a tie the earlier thrown.
TEST(ThrownSwords, TwoThatMeetBothFallBack) {
    struct Case {
        double earlierCounter, laterCounter;
        const char* credited;
    } const cases[] = {{5, 3, "2"}, {3, 5, "1"}, {4, 4, "1"}};
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Thrown(obj::YellowFlyingWeapon, 200, 100, 4, c.earlierCounter);
            Thrown(obj::OrangeFlyingWeapon, 205, 100, -4, c.laterCounter);
            double before = Counted(13);
            CInstance* match = First(obj::Match);
            check_FlyingWeapons_to_FlyingWeapons(match, match);
            EXPECT_EQ(InstanceCount(obj::FlyingWeapon), 0);
            EXPECT_EQ(Listed(), 0);
            using Drop = std::pair<double, double>;
            EXPECT_EQ(Drops(), (std::vector<Drop>{{1, -3}, {-1, -3}})) << "the later thrown first";
            EXPECT_EQ(Counted(13) - before, 1);
            EXPECT_EQ(Count(*d.log, "challengeMode_move_completed move 8"), 1);
            EXPECT_EQ(Count(*d.log, std::string("challengeMode_move_completed ") + c.credited), 1);
            EXPECT_EQ(d.Clashes(), 1);
        });
    }
}

// Only neighbours in the list meet: a pair that met shrinks the list and
// the next pair read holds nothing, which ends the check; the first and
// third are never compared.
TEST(ThrownSwords, OnlyNeighboursInTheListMeet) {
    InDuel([](Duel&) {
        Thrown(obj::YellowFlyingWeapon, 100, 60, 4);
        Thrown(obj::OrangeFlyingWeapon, 105, 60, -4);
        CInstance* third = Thrown(obj::YellowFlyingWeapon, 300, 60, 4);
        Thrown(obj::OrangeFlyingWeapon, 305, 60, -4);  // meets the third, unchecked this frame
        CInstance* match = First(obj::Match);
        check_FlyingWeapons_to_FlyingWeapons(match, match);
        EXPECT_EQ(Listed(), 2);
        EXPECT_TRUE(Alive(third));
        EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 2);
    });
    InDuel([](Duel&) {
        CInstance* first = Thrown(obj::YellowFlyingWeapon, 100, 60, 4);
        Thrown(obj::OrangeFlyingWeapon, 300, 60, -4);
        Thrown(obj::OrangeFlyingWeapon, 105, 60, -4);
        CInstance* match = First(obj::Match);
        check_FlyingWeapons_to_FlyingWeapons(match, match);
        EXPECT_TRUE(Alive(first));
        EXPECT_EQ(Listed(), 3);
    });
}

// ---- The parry ------------------------------------------------------------------------------

// Yellow's blade lies from x 203.6 to 218 at y 130.
void LayYellowBlade(Duel& d, double type = 2, bool visible = true) {
    CInstance* sword = Instance_FindById(Int(Real(d.yellow, kslVar_weapon)));
    Set(sword, kslVar_x, 200);
    Set(sword, kslVar_y, 130);
    Set(sword, kslVar_tipY, 130);
    Set(sword, kslVar_image_xscale, 1);
    Set(sword, kslVar_sprite_index, spr::sSword);
    Set(sword, kslVar_type, type);
    Set(sword, kslVar_visible, visible ? 1 : 0);
}

void Parry(Duel& d) { check_HeldWeapon_to_FlyingWeapons(d.yellow, d.yellow, Real(d.yellow, kslVar_weapon)); }

// Two swords on the blade in one frame: both drop on at a quarter of their
// speed rising at 3, each with its clash, event and credit; the blade dips.
TEST(ThrownSwords, ABladeParriesTwoSwordsInOneFrame) {
    InDuel([](Duel& d) {
        LayYellowBlade(d);
        Thrown(obj::OrangeFlyingWeapon, 210, 130, -4);
        Thrown(obj::OrangeFlyingWeapon, 212, 131, -8);
        double before = Counted(13);
        Parry(d);
        EXPECT_EQ(InstanceCount(obj::FlyingWeapon), 0);
        using Drop = std::pair<double, double>;
        EXPECT_EQ(Drops(), (std::vector<Drop>{{-1, -3}, {-2, -3}}));
        EXPECT_EQ(Counted(13) - before, 2);
        EXPECT_EQ(d.Clashes(), 2);
        EXPECT_EQ(Count(*d.log, "challengeMode_move_completed 1"), 2);
        EXPECT_EQ(RealOf(Real(d.yellow, kslVar_weapon), kslVar_tipY), 135);
    });
}

// An empty hand or a hidden sword parries nothing; the thrower's own sword
// is parried; the parent object itself never is.
TEST(ThrownSwords, WhatABladeParries) {
    struct Case {
        const char* what;
        double type;
        bool visible;
        int32_t object;
        bool parried;
    } const cases[] = {
        {"an orange sword", 2, true, obj::OrangeFlyingWeapon, true},
        {"its own player's sword", 2, true, obj::YellowFlyingWeapon, true},
        {"the parent object", 2, true, obj::FlyingWeapon, false},
        {"with an empty hand", 1, true, obj::OrangeFlyingWeapon, false},
        {"with a hidden sword", 2, false, obj::OrangeFlyingWeapon, false},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            LayYellowBlade(d, c.type, c.visible);
            CInstance* sword = Thrown(c.object, 210, 130, -4);
            Parry(d);
            EXPECT_EQ(!Alive(sword), c.parried) << c.what;
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), c.parried ? 1 : 0) << c.what;
        });
    }
}

// ---- The body -------------------------------------------------------------------------------

bool HitOrange(Duel& d) {
    return check_FlyingWeapon_to_FleshCollisionMask(d.orange, d.orange, Real(d.orange, kslVar_flesh));
}

// Another player's sword in the body is gone, with a stab, event 2 and the
// thrower's credit; it leaves no dropped sword, and yellow's kill is no
// longer clean. Orange's own sword passes; a fencer entering, stabbed or
// collapsing is not hit.
TEST(ThrownSwords, ASwordInTheBody) {
    struct Case {
        const char* what;
        int32_t object;
        double state;
        bool hit;
    } const cases[] = {
        {"yellow's sword", obj::YellowFlyingWeapon, st::fencing, true},
        {"orange's own sword", obj::OrangeFlyingWeapon, st::fencing, false},
        {"entering the screen", obj::YellowFlyingWeapon, st::enteringScreen, false},
        {"already stabbed", obj::YellowFlyingWeapon, st::stabbedStanding, false},
        {"already collapsing", obj::YellowFlyingWeapon, st::standingCollapse, false},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_state, c.state);
            Set(First(obj::Match), kslVar_cleanSword, 1);
            CInstance* sword = Thrown(c.object, 250, 130, -4);
            double before = Counted(2);
            EXPECT_EQ(HitOrange(d), c.hit) << c.what;
            EXPECT_EQ(!Alive(sword), c.hit) << c.what;
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 0) << c.what;
            EXPECT_EQ(Counted(2) - before, c.hit ? 1 : 0) << c.what;
            EXPECT_EQ(d.Heard(snd::sfxStab1), c.hit ? 1 : 0) << c.what;
            EXPECT_EQ(MatchVar(kslVar_cleanSword), c.hit ? 0 : 1) << c.what;
            EXPECT_EQ(Count(*d.log, "challengeMode_move_completed move 7"), c.hit ? 1 : 0) << c.what;
        });
    }
}

// Two swords entering one body in the same frame are both gone and both
// counted.
TEST(ThrownSwords, TwoSwordsInOneBody) {
    InDuel([](Duel& d) {
        Set(d.orange, kslVar_state, st::fencing);
        Thrown(obj::YellowFlyingWeapon, 250, 130, -4);
        Thrown(obj::YellowFlyingWeapon, 249, 135, -4);
        double before = Counted(2);
        EXPECT_TRUE(HitOrange(d));
        EXPECT_EQ(InstanceCount(obj::FlyingWeapon), 0);
        EXPECT_EQ(Counted(2) - before, 2);
    });
}

}  // namespace
