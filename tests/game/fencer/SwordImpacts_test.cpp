// How a sword meets a body: the impact speed from both instances' motion in
// this frame, and the drag of the blade on a skewered body.
#include <gtest/gtest.h>

#include "support/DialogCapture.h"
#include "fencer/SwordImpacts.h"
#include "game/fencer/Duel.h"

namespace {

using namespace gametest;
using namespace ksl;

// Positions are those of the current frame. A dx is the signed move that led there, negative to
// the left.
struct Motion {
    double swordX, swordDx, bodyX, bodyDx;
};

// Yellow's sword against orange's hit box, each having moved by its dx
// since the frame before; the sword level, unturned and visible unless the
// case says otherwise.
double Impact(Duel& d, const Motion& m, double dy = 0, double turned = false, double hidden = false) {
    // The fencers hold only the ids of their sword and hit box, so the fields are written through
    // SetOf.
    const double sword = Real(d.yellow, kslVar_weapon), body = Real(d.orange, kslVar_flesh);
    SetOf(sword, kslVar_x, m.swordX);
    // The function gets no speed, only two positions: x 100 with a dx of 3 means 97 in the frame
    // before.
    SetOf(sword, kslVar_previousX, m.swordX - m.swordDx);
    SetOf(sword, kslVar_y, 125);
    SetOf(sword, kslVar_previousY, 125 - dy);
    SetOf(sword, kslVar_image_xscale, 1);
    // A sword counts as turned when its scale differs from that of the frame before, here 1 after
    // -1.
    SetOf(sword, kslVar_xScalePrevious, turned ? -1 : 1);
    SetOf(sword, kslVar_visiblePrevious, hidden ? 0 : 1);
    SetOf(body, kslVar_x, m.bodyX);
    SetOf(body, kslVar_previousX, m.bodyX - m.bodyDx);
    return getImpactVelocitySwordFlesh(d.yellow, d.yellow, sword, body);
}

TEST(SwordImpact, SpeedOfTheFasterClosingOnTheOther) {
    struct Case {
        const char* what;
        Motion m;
        double impact;
    } const cases[] = {
        {"sword 3 onto a body going away at 1", {100, 3, 110, 1}, 2},
        {"sword 3 onto a body coming at 1", {100, 3, 110, -1}, 2},
        {"sword 0.5 onto a body going away at 0.3", {100, 0.5, 110, 0.3}, 0.3},
        {"sword from the right", {120, -3, 110, 0}, 3},
        {"body onto a still sword from the right", {100, 0, 110, -2}, 2},
        {"body onto a still sword from the left", {120, 0, 110, 1.5}, 1.5},
        {"equal speeds", {100, 1, 110, 1}, 0},
        {"equal speeds meeting", {100, 1, 110, -1}, 0},
        {"sword drawn back", {100, -3, 110, 0}, 0},
        {"body backing off a still sword", {100, 0, 110, 2}, 0},
        {"sword at the body's x", {110, 3, 110, 0}, 0},
        {"nothing moves", {100, 0, 110, 0}, 0},
    };
    // One duel serves all cases because Impact rewrites every field it depends on here.
    InDuel([&](Duel& d) {
        for (const Case& c : cases) EXPECT_NEAR(Impact(d, c.m), c.impact, 1e-9) << c.what;
    });
}

// The checks have an order: a turn gives 0 even with a vertical move, a vertical move gives 3
// however small it is, and only then does a sword that was hidden give 4. The closing motion alone
// would give 3, so the 4 cannot come from it.
TEST(SwordImpact, ATurnedMovedOrHiddenSwordIsJudgedByThatAlone) {
    InDuel([](Duel& d) {
        const Motion closing{100, 3, 110, 0}, still{100, 0, 110, 0};
        EXPECT_EQ(Impact(d, closing, 1, true), 0) << "turned, whatever it moved";
        EXPECT_EQ(Impact(d, still, 1), 3) << "raised";
        EXPECT_EQ(Impact(d, still, -0.5), 3) << "lowered";
        EXPECT_EQ(Impact(d, closing, 0, false, true), 4) << "hidden at the frame's start";
        EXPECT_EQ(Impact(d, still, 1, false, true), 3) << "the vertical move comes first";
    });
}

// One argument is passed instead of two, which only the call by script index allows. The System
// instance is already gone when the call returns.
TEST(SwordImpact, AnyOtherArgumentCountShowsBadAndEndsTheGame) {
    ShownDialogs().clear();
    InDuel([](Duel& d) {
        const double sword = Real(d.yellow, kslVar_weapon);
        EXPECT_EQ(Script(ksl_Script_getImpactVelocitySwordFlesh, d.yellow, d.yellow, sword).Real(), 0);
        EXPECT_EQ(Builtin("instance_number", obj::System).Real(), 0);
    });
    // An assertion, since the next line reads the first element.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].text, "bad");
}

// Orange's blade in yellow's body: yellow is the skewered one.
struct Skewer {
    double blade;
    CInstance* body;
};
// The body remembers the blade's last x in its own swordX, and the push is measured from there to
// bladeX. The two stances differ so that a copied stance can be seen, and hspd starts at 0 so that
// what is found later comes from the call.
Skewer Skewered(Duel& d, double bladeX, double lastBladeX) {
    const double blade = Real(d.orange, kslVar_weapon);
    SetOf(blade, kslVar_x, bladeX);
    SetOf(blade, kslVar_y, 131);
    SetOf(blade, kslVar_image_xscale, -1);  // 18 long to the left
    Set(d.orange, kslVar_stance, 2);
    Set(d.yellow, kslVar_stance, 3);
    Set(d.yellow, kslVar_swordX, lastBladeX);
    Set(d.yellow, kslVar_hspd, 0);
    return {blade, d.yellow};
}

// The push is the distance without a sign, while hspd gets 0.27 of the signed move: from 160 to
// 158 that is -2 * 0.27 = -0.54. Against orange's facing only 0.3 of this remains. A move of
// exactly 5 still drags, one of 5.5 does not.
TEST(PushedBySword, TheBladeDragsTheBodyAlongOrBarelyBack) {
    struct Case {
        const char* what;
        double bladeX, lastBladeX, pushed, hspd;
    } const cases[] = {
        {"along orange's facing", 158, 160, 2, -0.54},
        {"pulled back", 162, 160, 2, 0.3 * 0.54},
        {"by 5", 155, 160, 5, -1.35},
        {"first call: a jump of more than 5", 154.5, 160, 0, 0},
        {"still", 160, 160, 0, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Skewer s = Skewered(d, c.bladeX, c.lastBladeX);
            EXPECT_NEAR(getPushedBySword(s.body, s.body), c.pushed, 1e-9) << c.what;
            EXPECT_NEAR(Real(s.body, kslVar_hspd), c.hspd, 1e-9) << c.what;
            EXPECT_EQ(Real(s.body, kslVar_stance), 2) << c.what;
            // Stored even when nothing was pushed, so that after a jump the next call measures
            // from the blade's present place.
            EXPECT_EQ(Real(s.body, kslVar_swordX), c.bladeX) << c.what;
            EXPECT_EQ(Real(s.body, kslVar_swordY), 131) << c.what;
            EXPECT_EQ(Real(s.body, kslVar_swordXScale), -1) << c.what;
        });
    }
}

// The frame shows how deep the blade's middle sits: 5.5 at the body's
// origin, 0 from 10 to its right, 11 from 10 to its left.
TEST(PushedBySword, TheFrameFollowsTheBladesDepth) {
    // The frame falls by 0.55 for each pixel to the right: at 4 it is 5.5 - 2.2 = 3.3. The cases
    // 14 and -30 show that it stays within 0 and 11.
    struct Case {
        double middleFromBody, frame;
    } const cases[] = {{0, 5.5}, {10, 0}, {14, 0}, {-10, 11}, {-30, 11}, {4, 3.3}};
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            const double bladeX = 150 + c.middleFromBody + 9;  // its middle 9 left of its x
            // The same x twice means no push, which leaves the depth as the only influence.
            Skewer s = Skewered(d, bladeX, bladeX);
            getPushedBySword(s.body, s.body);
            EXPECT_NEAR(Real(s.body, kslVar_frame), c.frame, 1e-9) << c.middleFromBody;
        });
    }
}

// The blade has moved by 2, which would push the body if orange were there. Frame 3 is also unlike
// the 6.05 that this depth would give, so any update would be noticed.
TEST(PushedBySword, WithoutAnOpponentNothingChanges) {
    InDuel([](Duel& d) {
        Skewer s = Skewered(d, 158, 160);
        Builtin("instance_destroy", Id(d.orange));
        Set(s.body, kslVar_frame, 3);
        EXPECT_EQ(getPushedBySword(s.body, s.body), 0);
        EXPECT_EQ(Real(s.body, kslVar_hspd), 0);
        EXPECT_EQ(Real(s.body, kslVar_stance), 3);
        EXPECT_EQ(Real(s.body, kslVar_frame), 3);
        EXPECT_EQ(Real(s.body, kslVar_swordX), 160);
    });
}

}  // namespace
