// Applying a requested state: the guards, re-entry, the hit flag, the
// rising stab, the entry effects whose numbers matter, and the body sprite.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StateChange.h"
#include "game/fencer/Duel.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

// A request for the state the fencer is in only clears the request.
TEST(ProcessNextState, ReEnteringKeepsTheStateGoing) {
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        Set(y, kslVar_state, st::jumpUp);
        Set(y, kslVar_nextState, st::jumpUp);
        Set(y, kslVar_frame, 3.5);
        Set(y, kslVar_stateCounter, 7);
        Set(y, kslVar_vspd, 1);
        Set(y, kslVar_hitFlag, 1);
        processNextState(y, y);
        EXPECT_EQ(Real(y, kslVar_nextState), -1);
        EXPECT_EQ(Real(y, kslVar_frame), 3.5);
        EXPECT_EQ(Real(y, kslVar_stateCounter), 7);
        EXPECT_EQ(Real(y, kslVar_vspd), 1) << "no entry effects";
        EXPECT_EQ(Real(y, kslVar_hitFlag), 1);
        EXPECT_EQ(d.Sounds(), 0);
    });
}

// 68 is left only for evaporate, 5 only for fallingDead, and the entrance
// holds back fallingHeadFirst; a refused request stays pending, and the
// hit flag waits with it until a change is applied.
TEST(ProcessNextState, GuardsHoldRequestsBack) {
    struct Case {
        double state, request;
        bool applied;
    } const cases[] = {
        {68, st::fencing, false},          {68, st::evaporate, true},       {5, st::fencing, false},
        {5, st::evaporate, false},         {5, st::fallingDead, true},      {st::enteringScreen, st::fallingHeadFirst, false},
        {st::enteringScreen, st::run, true}, {st::fencing, st::fallingHeadFirst, true}, {68.00000000005, 29, false},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            CInstance* y = d.yellow;
            Set(y, kslVar_state, c.state);
            Set(y, kslVar_nextState, c.request);
            Set(y, kslVar_hitFlag, 1);
            Set(y, kslVar_frame, 4);
            processNextState(y, y);
            processNextState(y, y);  // tried again at the next step
            EXPECT_EQ(Real(y, kslVar_state), c.applied ? c.request : c.state) << c.state << " -> " << c.request;
            EXPECT_EQ(Real(y, kslVar_nextState), c.applied ? -1 : c.request);
            EXPECT_EQ(Real(y, kslVar_hitFlag), c.applied ? 0 : 1);
            EXPECT_EQ(Real(y, kslVar_knockDowns), c.applied ? 1 : 0);
            EXPECT_EQ(Real(y, kslVar_frame), c.applied ? 0 : 4);
        });
    }
}

// Rising into fencing from a crawl with the blade already inside the
// opponent's body stabs (state 67), unless the opponent lies on its back.
TEST(ProcessNextState, RisingOutOfACrawlStabs) {
    for (double opponentState : {st::fencing, 47.0}) {
        InDuel([&](Duel& d) {
            CInstance* y = d.yellow;
            Set(y, kslVar_state, st::crawl);
            Set(y, kslVar_lastCrouched, 1);
            Set(y, kslVar_nextState, st::fencing);
            Set(y, kslVar_stance, st::hiStance);
            Set(d.orange, kslVar_state, opponentState);
            // The grip 12 px before orange at its waist: the blade reaches in.
            const double sword = Real(y, kslVar_weapon);
            SetOf(sword, kslVar_sprite_index, spr::sSword);
            SetOf(sword, kslVar_x, 238);
            SetOf(sword, kslVar_y, 130);
            processNextState(y, y);
            if (opponentState == st::fencing) {
                EXPECT_EQ(Real(y, kslVar_state), 67);
                EXPECT_EQ(d.Heard(snd::sfxStab1), 1);
                EXPECT_EQ(Counted(4), 1);
                EXPECT_EQ(Real(y, kslVar_stance), st::hiStance) << "fencing's effects do not run";
                EXPECT_EQ(RealOf(sword, kslVar_visible), 0);
            } else {
                EXPECT_EQ(Real(y, kslVar_state), st::fencing);
                EXPECT_EQ(d.Heard(snd::sfxStab1), 0);
                EXPECT_EQ(Counted(4), 0);
                EXPECT_EQ(Real(y, kslVar_stance), st::loStance);
                EXPECT_EQ(RealOf(sword, kslVar_visible), 1);
                EXPECT_EQ(d.Sounds(), 1) << "the ring";
            }
        });
    }
}

struct Entry {
    double state;
    const char* variables;  // the fencer's before it enters
    const CompiledNameCell* var;
    double expected;
};

// Entry effects whose numbers the Part pins down.
TEST(ProcessNextState, EntryEffects) {
    const Entry entries[] = {
        {st::slide, "\"hspd\": 0.01", &kslVar_hspd, 1},
        {st::slide, "\"hspd\": -0.5", &kslVar_hspd, -2.75},
        {st::jumpUp, "\"hspd\": 2.3", &kslVar_vspd, -5.4},
        {st::jumpUp, "\"hspd\": 2.31", &kslVar_vspd, -5.94},
        {st::crouchJumpUp, "\"hspd\": -2.31", &kslVar_vspd, -3.94},
        {st::stabbedStanding, "\"hspd\": 3.5", &kslVar_hspd, 2},
        {35, "\"hspd\": -4", &kslVar_hspd, -2},
        {st::fallingDead, "\"vspd\": -3", &kslVar_vspd, 0},
        {st::lunging, "\"hspd\": -1.5", &kslVar_hspd, 0.5},
        {47, "\"facingXScale\": -1", &kslVar_facingXScale, 1},
        {st::fallingHeadFirst, "\"hspd\": -1", &kslVar_facingXScale, -1},
        {st::trippingForward, "\"hspd\": 2, \"facingXScale\": -1", &kslVar_facingXScale, 1},
        {st::dizzy, "", &kslVar_recoveryTimer, 10},
    };
    for (const Entry& e : entries) {
        InDuel(
            [&](Duel& d) {
                Set(d.yellow, kslVar_state, st::run);
                Set(d.yellow, kslVar_nextState, e.state);
                processNextState(d.yellow, d.yellow);
                EXPECT_NEAR(Real(d.yellow, *e.var), e.expected, 1e-12) << e.state << " " << e.variables;
            },
            e.variables);
    }
}

// A stab without a stance screams nothing; with one it screams once.
TEST(ProcessNextState, StabbedStandingScreamsInAStance) {
    for (double stance : {0.0, 3.0}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_stance, stance);
            Set(d.yellow, kslVar_state, st::fencing);
            Set(d.yellow, kslVar_nextState, st::stabbedStanding);
            processNextState(d.yellow, d.yellow);
            EXPECT_EQ(d.Screams(), stance == 0 ? 0 : 1) << stance;
            EXPECT_EQ(d.Heard(snd::sfxStab1) + d.Heard(snd::sfxStab2), 1);
        });
    }
}

// The collapse sprite turns with the player and the frame.
TEST(ProcessNextState, CollapseSpriteByPlayerAndFrame) {
    struct Case {
        bool orange;
        double frame;
        int32_t sprite;
    } const cases[] = {{false, 0, spr::sManCollapse2}, {false, 1, spr::sManCollapse3}, {false, 2, spr::sManCollapse},
                       {false, 0.4, spr::sManCollapse2}, {true, 0, spr::sManCollapse3}, {true, 7, spr::sManCollapse}};
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            CInstance* fencer = c.orange ? d.orange : d.yellow;
            SetOf(obj::System, kslVar_frame, c.frame);
            Set(fencer, kslVar_state, st::fencing);
            Set(fencer, kslVar_nextState, st::standingCollapse);
            processNextState(fencer, fencer);
            EXPECT_EQ(Real(fencer, kslVar_collapseAnimation), c.sprite) << c.orange << " " << c.frame;
        });
    }
}

// Hanging from the nearest ledge: facing it, 2 px short of it, 20 px
// below; a ledge straight above keeps the facing.
TEST(ProcessNextState, HangingFromTheNearestLedge) {
    struct Case {
        double ledgeX, previous, facing, x;
        int32_t sprite;
    } const cases[] = {{140, st::jumpUp, -1, 142, spr::sManHangOnEdgeFromMisJump},
                       {170, st::crouchDropDown, 1, 168, spr::sManHangOnEdgeFromRunUpWall},
                       {150, st::jumpUp, -1, 152, spr::sManHangOnEdgeFromMisJump}};
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                CInstance* y = d.yellow;
                Set(y, kslVar_state, c.previous);
                Set(y, kslVar_nextState, st::hangingOnEdge);
                processNextState(y, y);
                EXPECT_EQ(Real(y, kslVar_facingXScale), c.facing) << c.ledgeX;
                EXPECT_EQ(Real(y, kslVar_x), c.x);
                EXPECT_EQ(Real(y, kslVar_y), 120);
                EXPECT_EQ(RealOf(Real(y, kslVar_flesh), kslVar_sprite_index), c.sprite);
                EXPECT_EQ(Real(y, kslVar_hspd), 0);
            },
            "\"facingXScale\": -1, \"hspd\": 2", "", {Put("Ledge", c.ledgeX, 100)});
    }
}

// Without a ledge the fencer only stops.
TEST(ProcessNextState, HangingWithoutALedgeOnlyStops) {
    InDuel(
        [](Duel& d) {
            Set(d.yellow, kslVar_nextState, st::hangingOnEdge);
            processNextState(d.yellow, d.yellow);
            EXPECT_EQ(Real(d.yellow, kslVar_x), 150);
            EXPECT_EQ(Real(d.yellow, kslVar_facingXScale), 1);
            EXPECT_EQ(Real(d.yellow, kslVar_hspd), 0);
        },
        "\"hspd\": 2");
}

// A kill is the opponent's, in MatchStats; without MatchStats, or for a
// fencer of no player, nobody scores and nothing fails.
TEST(ProcessNextState, KillsAreCreditedToTheOpponent) {
    InDuel(
        [](Duel& d) {
            Set(d.yellow, kslVar_nextState, 37);
            processNextState(d.yellow, d.yellow);
            Set(d.orange, kslVar_nextState, 68);
            processNextState(d.orange, d.orange);
            EXPECT_EQ(Of(obj::MatchStats, kslVar_kills, At(2)).Real(), 1);
            EXPECT_EQ(Of(obj::MatchStats, kslVar_kills, At(1)).Real(), 1);
            Set(d.orange, kslVar_playerIndex, -1);
            Set(d.orange, kslVar_nextState, st::evaporate);
            processNextState(d.orange, d.orange);
            Set(d.orange, kslVar_nextState, 39);
            processNextState(d.orange, d.orange);
            EXPECT_EQ(Of(obj::MatchStats, kslVar_kills, At(1)).Real(), 1);
        },
        "", "", {Put("MatchStats", 0, 0)});
    RuntimeErrorCapture errors;
    InDuel([&](Duel& d) {
        Set(d.yellow, kslVar_nextState, st::stabbedMidAir);
        processNextState(d.yellow, d.yellow);
        EXPECT_FALSE(errors.Raised()) << errors.Take();
    });
}

// A fencer without a sword instance (weapon noone) rings nothing and shows
// or hides nothing.
TEST(ProcessNextState, WithoutASwordInstance) {
    RuntimeErrorCapture errors;
    std::vector<std::string> log;
    RunGame(Playground(1, {Floor(150), Put("Man", 150, 150)}), [&] {
        CInstance* man = First(obj::Man);
        ASSERT_EQ(Real(man, kslVar_weapon), kNoone);
        g_StandInLog->clear();
        for (double state : {1.0, 48.0, 32.0, 65.0}) {
            Set(man, kslVar_nextState, state);
            processNextState(man, man);
        }
        log = *g_StandInLog;
    });
    EXPECT_FALSE(errors.Raised()) << errors.Take();
    Duel heard{nullptr, nullptr, &log};
    EXPECT_EQ(heard.Heard(snd::sndJump), 1);
    EXPECT_EQ(heard.Heard(snd::sfxSwordRing1) + heard.Heard(snd::sfxSwordRing2) + heard.Heard(snd::sfxSwordRing3), 0);
}

// The body shows the image that the rounded frame selects, wrapped into
// the sprite's images, facing the fencer's way.
TEST(SetFleshSprite, ShowsTheFramesImage) {
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        const double flesh = Real(y, kslVar_flesh);
        ASSERT_EQ(Builtin("sprite_get_number", spr::sManSkid).Real(), 4);
        Set(y, kslVar_facingXScale, -1);
        for (auto [frame, image] : {std::pair{7.6, 0.0}, {2.4, 2.0}, {2.5, 2.0}, {5.2, 1.0}, {-1.2, -1.0}}) {
            Set(y, kslVar_frame, frame);
            setFleshSprite(y, y, spr::sManSkid);
            EXPECT_EQ(RealOf(flesh, kslVar_image_single), image) << frame;
        }
        EXPECT_EQ(RealOf(flesh, kslVar_sprite_index), spr::sManSkid);
        EXPECT_EQ(RealOf(flesh, kslVar_image_xscale), -1);
        EXPECT_EQ(RealOf(flesh, kslVar_hasSword), 1);
        Arm(y, 1);
        setFleshSprite(y, y, spr::sManSkid);
        EXPECT_EQ(RealOf(flesh, kslVar_hasSword), 0);
    });
}

}  // namespace
