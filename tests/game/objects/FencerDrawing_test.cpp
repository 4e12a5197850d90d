// What a fencer looks like: its hit box draws the body in the player's
// colour with the sword over it, the fencer itself only its overlays. Each
// draw event is compared with the built-in draws it should amount to.
#include <gtest/gtest.h>

#include "Runner/Runner_Form.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/DrawRecord.h"
#include "game/Level.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kWhite = 16777215;

void DrawEvent(CInstance* inst) {
    Call(kslFunc_event_perform, inst, inst, 8, 0);
}

std::vector<CapturedVertex> SpriteDrawn(CInstance* self, double sprite, double frame, double x, double y,
                                        double xscale, double colour) {
    return VerticesDrawnBy(
        [&] { Call(kslFunc_draw_sprite_ext, self, self, sprite, frame, x, y, xscale, 1, 0, colour, 1); });
}

std::vector<CapturedVertex> Joined(std::vector<CapturedVertex> a, const std::vector<CapturedVertex>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The two fencers with their hit boxes; the body runs before the first step.
void WithFencers(const std::function<void(CInstance* yellow, CInstance* orange)>& body) {
    RunGame(Playground(1, {Put("YellowPlayer", 100, 150), Put("OrangePlayer", 200, 150)}),
            [&] { body(First(obj::YellowPlayer), First(obj::OrangePlayer)); });
}

CInstance* Flesh(CInstance* man) {
    return Instance_FindById(Int(Real(man, kslVar_flesh)));
}

void Pose(CInstance* flesh, int32_t sprite, double frame, double hasSword, double xscale) {
    Set(flesh, kslVar_sprite_index, sprite);
    Set(flesh, kslVar_image_single, frame);
    Set(flesh, kslVar_hasSword, hasSword);
    Set(flesh, kslVar_image_xscale, xscale);
}

// The body at its frame in the colour, and the row's sword over it,
// untinted, or no sword.
TEST(HitBoxDrawing, TheBodyAndTheSwordOfItsRow) {
    struct Case {
        const char* what;
        int32_t body;
        double hasSword;
        int32_t sword; // -1: none
    } const cases[] = {
        {"running with a sword", spr::sManRun, 1, spr::sSwordRun},
        {"running without", spr::sManRun, 0, -1},
        {"half a sword is none", spr::sManRun, 0.5, -1},
        {"a whole part of 1", spr::sManRun, 1.9, spr::sSwordRun},
        {"a body without a row", spr::sManSwordAttackHi, 1, -1},
        {"struck by a flying sword", spr::sManHitByFlying, 0, spr::sSwordHitByFlying},
        {"struck in the air", spr::sManMidairHitByFlying, 0, spr::sSwordMidAirHitByFlying},
        {"sliding shows the roll", spr::sManSlide, 1, spr::sSwordRoll},
        {"a throw in the air shares the standing throw", spr::sManThrowMidAir, 1, spr::sSwordThrowStanding},
        {"cocked shares it too", spr::sManWeaponCockedForward, 1, spr::sSwordThrowStanding},
    };
    WithFencers([&](CInstance* yellow, CInstance* orange) {
        for (CInstance* man : {yellow, orange}) {
            CInstance* flesh = Flesh(man);
            const double colour = getPlayerColor(man, man, Real(man, kslVar_playerIndex));
            const double facing = Real(man, kslVar_facingXScale);
            for (const Case& c : cases) {
                Pose(flesh, c.body, 3, c.hasSword, facing);
                std::vector<CapturedVertex> expected = SpriteDrawn(flesh, c.body, 3, Real(flesh, kslVar_x),
                                                                   Real(flesh, kslVar_y), facing, colour);
                if (c.sword >= 0) {
                    expected = Joined(expected, SpriteDrawn(flesh, c.sword, 3, Real(flesh, kslVar_x),
                                                            Real(flesh, kslVar_y), facing, kWhite));
                }
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(VerticesDrawnBy([&] { DrawEvent(flesh); }), expected)
                    << c.what << ", player " << Real(man, kslVar_playerIndex);
                EXPECT_EQ(Real(flesh, kslVar_image_blend), colour);
            }
        }
    });
}

// A tournament's player colours the body whatever the colour child set; in
// the arcade ladder the computer's fencer takes the opponent's colour.
TEST(HitBoxDrawing, TheColourOfATournamentOrTheArcadeOpponent) {
    WithFencers([](CInstance* yellow, CInstance* orange) {
        CInstance* system = System();
        auto colourDrawn = [](CInstance* man) {
            CInstance* flesh = Flesh(man);
            Pose(flesh, spr::sManRun, 0, 0, 1);
            DrawEvent(flesh);
            return Real(flesh, kslVar_image_blend);
        };

        // A new run asks for its progress room, which outside a step would
        // be entered at once: the request is dropped, the colours are asked
        // here.
        const int32_t goTo = Builtin_FindIndex("room_goto");
        const BuiltinFunction leave = BuiltinTable[goTo].function;
        Builtin_Replace("room_goto", [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {});
        double arcade = Call(kslFunc_instance_create, system, system, 0, 0, obj::ArcadeMode).Real();
        Builtin_Replace("room_goto", leave);
        // A rung whose opponent (aiCharNoThrow) has a colour of its own.
        SetOf(arcade, kslVar_level, 2);
        double brain = Call(kslFunc_instance_create, system, system, 0, 0, obj::Brain).Real();
        SetOf(brain, kslVar_playerIndex, 2);
        EXPECT_EQ(colourDrawn(orange), getPlayerColor(system, system, 123456));
        EXPECT_EQ(colourDrawn(yellow), getPlayerColor(system, system, 1)) << "no brain steers yellow";

        SetGlobal(kslVar_players, 8);
        double tournament = Call(kslFunc_instance_create, system, system, 0, 0, obj::Tournament).Real();
        SetOf(tournament, kslVar_currentPlayer, 6, At(1));
        SetOf(tournament, kslVar_currentPlayer, 2, At(2));
        EXPECT_EQ(colourDrawn(yellow), getPlayerColor(system, system, 7));
        EXPECT_EQ(colourDrawn(orange), getPlayerColor(system, system, 3))
            << "the tournament before the ladder";
        for (double made : {arcade, brain, tournament}) {
            CInstance* inst = Instance_FindById(Int(made));
            Call(kslFunc_instance_destroy, inst, inst);
        }
    });
}

// The contact overlay's frame grows with the contact's distance from the
// fencer; nothing while collapsing or stabbed, nor with everything off.
TEST(FencerDrawing, TheContactOverlayByDistance) {
    struct Case {
        double state, contact, offset;
        int frame; // -1: nothing drawn
    } const cases[] = {
        {st::fencing, 1, 3, 0},
        {st::fencing, 1, 12.5, 8},
        {st::fencing, 1, -30, 16},
        {st::fencing, 1, 20, 16},
        {st::fencing, 0, 12.5, -1},
        {st::standingCollapse, 1, 12.5, -1},
        {st::stabbedStanding, 1, 12.5, -1},
    };
    WithFencers([&](CInstance* yellow, CInstance*) {
        const double x = Real(yellow, kslVar_x);
        for (const Case& c : cases) {
            Set(yellow, kslVar_state, c.state);
            Set(yellow, kslVar_swordCollision, c.contact);
            Set(yellow, kslVar_swordX, x + c.offset);
            Set(yellow, kslVar_swordY, 131);
            Set(yellow, kslVar_swordXScale, -1);
            std::vector<CapturedVertex> expected;
            if (c.frame >= 0) {
                expected = SpriteDrawn(yellow, spr::sSwordOverlay, c.frame, x + c.offset, 131, -1, kWhite);
                ASSERT_FALSE(expected.empty());
            }
            EXPECT_EQ(VerticesDrawnBy([&] { DrawEvent(yellow); }), expected) << c.state << " at " << c.offset;
        }
    });
}

// Debug mode adds the movement mask; SHOWSTATES the state's name.
TEST(FencerDrawing, TheMaskInDebugModeAndTheStateName) {
    auto& header = const_cast<GameDataHeader&>(GameData_Header());
    WithFencers([&](CInstance* yellow, CInstance*) {
        const double x = Real(yellow, kslVar_x), y = Real(yellow, kslVar_y);
        header.debuggerOff = false;
        std::vector<CapturedVertex> debug = VerticesDrawnBy([&] { DrawEvent(yellow); });
        header.debuggerOff = true;
        EXPECT_EQ(debug, VerticesDrawnBy(
                             [&] { Call(kslFunc_draw_sprite, yellow, yellow, spr::sManMask, 0, x, y); }));

        SetOf(obj::System, kslVar_SHOWSTATES, 1);
        std::vector<CapturedVertex> named = VerticesDrawnBy([&] { DrawEvent(yellow); });
        SetOf(obj::System, kslVar_SHOWSTATES, 0);
        EXPECT_FALSE(named.empty());
        EXPECT_EQ(named, VerticesDrawnBy([&] {
                      drawSetNormal(yellow, yellow);
                      Call(kslFunc_draw_text_ext_transformed, yellow, yellow, x, y - 32, "enteringScreen", -1,
                           200, 1, 1, 90);
                  }));
    });
}

} // namespace
