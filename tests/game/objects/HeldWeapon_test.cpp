// The held sword: its sprite by weapon type and stairs, the tip's target
// and its two springs, its drawing turned toward the tip, and its lists
// freed with it.
#include <gtest/gtest.h>

#include <cmath>

#include "Function/Function_Data_Structures.h"
#include "Object/Instance_Main.h"
#include "Runner/Runner_Form.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/DrawRecord.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kX = 120, kY = 150;

void StepSword(CInstance* weapon) {
    Call(kslFunc_event_user, weapon, weapon, 2);
}
void DrawHeld(CInstance* inst) {
    Call(kslFunc_event_perform, inst, inst, 8, 0);
}

// A fencer standing on a floor with its held sword; the body runs before
// the first step.
void WithSword(const std::function<void(CInstance* man, CInstance* weapon)>& body) {
    RunGame(Playground(1, {Floor(kY), Put("YellowPlayer", kX, kY)}),
            [&] { body(First(obj::YellowPlayer), First(obj::HeldWeapon)); });
}

TEST(HeldWeapon, SpriteByTypeAndStairs) {
    struct Case {
        double type, state;
        int32_t before, after;
    } const cases[] = {
        {2, st::fencing, spr::blankSprite, spr::sSword},
        {2, 30, spr::sSword, spr::sSwordDownStairs},
        {2, 31, spr::sSword, spr::sSwordUpStairs},
        {1, 30, spr::sSword, spr::blankSprite},
        {3, st::fencing, spr::sSwordUpStairs, spr::sSwordUpStairs},
    };
    WithSword([&](CInstance* man, CInstance* weapon) {
        for (const Case& c : cases) {
            Set(weapon, kslVar_type, c.type);
            Set(man, kslVar_state, c.state);
            Set(weapon, kslVar_sprite_index, c.before);
            StepSword(weapon);
            EXPECT_EQ(Real(weapon, kslVar_sprite_index), c.after) << c.type << " in state " << c.state;
        }
        // A sword whose holder is gone is straight.
        Set(weapon, kslVar_type, 2);
        Set(weapon, kslVar_mother, kNoone);
        StepSword(weapon);
        EXPECT_EQ(Real(weapon, kslVar_sprite_index), spr::sSword);
    });
}

// From rest at the hand, one loose step moves the tip by 0.4 of its
// target's offset: the offset is read back from that step.
TEST(HeldWeapon, TheTipsTargetBobsWhileFencingAndShiftsWithTheStance) {
    struct Case {
        double state, stance, facing, frame, stairs, offset;
    } const cases[] = {
        {st::run, st::hiStance, 1, 7, 0, 0},
        {st::run, st::medStance, 1, 7, -3, -3},
        {st::fencing, st::medStance, 1, 0, 0, 0},
        {st::fencing, st::medStance, 1, 7, 0, 0.5 * std::sin(1.4)},
        {st::fencing, st::medStance, -1, 7, 0, 0.5 * std::sin(-1.4)},
        {st::fencing, st::hiStance, 1, 7, 0, 0.5 * std::sin(1.4) - 1},
        {st::fencing, st::loStance, -1, 20, 2, 0.5 * std::sin(-4.0) + 1 + 2},
    };
    WithSword([&](CInstance* man, CInstance* weapon) {
        Set(weapon, kslVar_bounce, 0);
        for (const Case& c : cases) {
            Set(man, kslVar_state, c.state);
            Set(man, kslVar_stance, c.stance);
            Set(man, kslVar_facingXScale, c.facing);
            Set(man, kslVar_stairYModifier, c.stairs);
            SetOf(obj::System, kslVar_frame, c.frame);
            Set(weapon, kslVar_tipY, Real(weapon, kslVar_y));
            Set(weapon, kslVar_tipYSpd, 0);
            StepSword(weapon);
            EXPECT_NEAR(Real(weapon, kslVar_tipYSpd) / 0.4, c.offset, 1e-12)
                << c.state << " stance " << c.stance << " facing " << c.facing << " frame " << c.frame;
        }
    });
}

// The tip at rest 13 pixels above a fixed target, each spring's swing;
// and far away the speed is capped.
TEST(HeldWeapon, TheTipSpringsTowardItsTarget) {
    WithSword([](CInstance*, CInstance* weapon) {
        const double target = Real(weapon, kslVar_y);
        auto swing = [&](double bounce, double from, int steps) {
            std::vector<double> beyond;
            Set(weapon, kslVar_bounce, bounce);
            Set(weapon, kslVar_tipY, target - from);
            Set(weapon, kslVar_tipYSpd, 0);
            for (int i = 0; i < steps; ++i) {
                StepSword(weapon);
                beyond.push_back(Real(weapon, kslVar_tipY) - target);
            }
            return beyond;
        };

        std::vector<double> loose = swing(0.49, 13, 20);
        EXPECT_LT(loose[1], 0) << "loose: short of the target after two steps";
        EXPECT_GT(loose[2], 0) << "loose: past it in the third";
        EXPECT_NEAR(loose[3], 4.3, 0.01) << "loose: its peak in the fourth";
        EXPECT_LT(loose[3] - loose[2], 1.5);
        EXPECT_NEAR(*std::max_element(loose.begin(), loose.end()), loose[3], 0);
        EXPECT_GT(std::fabs(loose[16]), 0.09) << "loose: still swinging";

        std::vector<double> stiff = swing(0.51, 13, 20);
        EXPECT_LT(stiff[0], 0);
        EXPECT_GT(stiff[1], 0) << "stiff: past the target in the second step";
        EXPECT_NEAR(stiff[2], 1.74, 0.01) << "stiff: its peak in the third";
        for (size_t i = 8; i < stiff.size(); ++i)
            EXPECT_LT(std::fabs(stiff[i]), 0.05) << "stiff, step " << i + 1;

        for (double bounce : {0.0, 0.99}) {
            const double cap = bounce > 0.5 ? 50 : 30;
            swing(bounce, 1000, 1);
            EXPECT_EQ(Real(weapon, kslVar_tipYSpd), cap);
            swing(bounce, -1000, 1);
            EXPECT_EQ(Real(weapon, kslVar_tipYSpd), -cap);
        }
    });
}

// An empty hand draws nothing, yet moves with the fencer and its tip
// follows.
TEST(HeldWeapon, AnEmptyHandIsNotDrawnButFollows) {
    std::vector<double> tipX, tipY, handX;
    std::vector<CapturedVertex> drawn = {{}};
    const std::string level = Playground(30, {Floor(kY), Put("YellowPlayer", kX, kY, "\"hspd\": 1")});
    gametest::Run run = RunGame(level, {}, [&](const sim::SimStep& s) {
        CInstance* weapon = First(obj::HeldWeapon);
        Set(weapon, kslVar_visible, 1);
        tipX.push_back(Real(weapon, kslVar_tipX));
        tipY.push_back(Real(weapon, kslVar_tipY));
        handX.push_back(Real(weapon, kslVar_x));
        if (s.step == 29) drawn = VerticesDrawnBy([&] { DrawHeld(weapon); });
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(drawn.empty());
    EXPECT_GT(handX.back(), handX.front()) << "the sword moved with its fencer";
    EXPECT_EQ(tipX.back(), handX[handX.size() - 2] + 4)
        << "its tip ends the blank sprite placed a frame before";
    EXPECT_NEAR(tipY.back(), kY - 19, 0.5) << "its tip came to the hand's height";
}

// Turned toward its tip: a mirrored sword with its tip level to the left
// turns by 180 + 180; in debug mode a green copy and "held" follow.
TEST(HeldWeapon, IsDrawnTurnedTowardItsTip) {
    auto& header = const_cast<GameDataHeader&>(GameData_Header());
    WithSword([&](CInstance*, CInstance* weapon) {
        const double x = 100, y = 131;
        Set(weapon, kslVar_type, 2);
        Set(weapon, kslVar_sprite_index, spr::sSword);
        Set(weapon, kslVar_x, x);
        Set(weapon, kslVar_y, y);
        Set(weapon, kslVar_image_xscale, -1);
        Set(weapon, kslVar_tipX, x - 18);
        Set(weapon, kslVar_tipY, y);
        auto reference = [&](double angle, double colour) {
            Call(kslFunc_draw_sprite_ext, weapon, weapon, spr::sSword, 0, x, y, -1, 1, angle, colour, 1);
        };
        std::vector<CapturedVertex> drawn = VerticesDrawnBy([&] { DrawHeld(weapon); });
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, VerticesDrawnBy([&] { reference(360, 16777215); }));
        EXPECT_NE(drawn, VerticesDrawnBy([&] { reference(180, 16777215); }));

        // Tip 18 ahead and 18 down, facing right: turned 45 degrees clockwise.
        Set(weapon, kslVar_image_xscale, 1);
        Set(weapon, kslVar_tipX, x + 18);
        Set(weapon, kslVar_tipY, y + 18);
        EXPECT_EQ(VerticesDrawnBy([&] { DrawHeld(weapon); }), VerticesDrawnBy([&] {
                      Call(kslFunc_draw_sprite_ext, weapon, weapon, spr::sSword, 0, x, y, 1, 1, 315, 16777215,
                           1);
                  }));

        header.debuggerOff = false;
        std::vector<CapturedVertex> debug = VerticesDrawnBy([&] { DrawHeld(weapon); });
        header.debuggerOff = true;
        size_t green = 0;
        for (const CapturedVertex& v : debug)
            green += (v.colour & 0xFFFFFF) == 0x00FF00;
        EXPECT_GT(green, 0u) << "a green copy";
        EXPECT_GT(debug.size(), drawn.size() * 2) << "and the text";
        EXPECT_EQ(Real(weapon, kslVar_image_blend), 16777215);
    });
}

int LiveLists() {
    int n = 0;
    for (int32_t i = 0; i < g_DsLists.count; ++i)
        n += g_DsLists.slots[i] != nullptr;
    return n;
}

// Each fencer's sword makes two lists; a fencer's death and a room's end
// free them.
TEST(HeldWeapon, LeavesNoListsBehind) {
    InGame("rPlayground", [](CInstance* system) {
        const int before = LiveLists();
        for (int life = 0; life < 1000; ++life) {
            double man = Call(kslFunc_instance_create, system, system, kX, kY, obj::YellowPlayer).Real();
            CInstance* fencer = Instance_FindById(Int(man));
            Call(kslFunc_instance_destroy, fencer, fencer);
        }
        EXPECT_EQ(LiveLists(), before);
    });

    // The test room makes a new Match at each start: the growth without
    // fencers is the room's own.
    auto growth = [](bool fencers) {
        std::vector<int> lists;
        RunGame("{\"room\": \"rPlayground\", \"frames\": 201}", {}, [&](const sim::SimStep& s) {
            CInstance* system = System();
            if (s.step % 2 == 0) {
                for (int32_t fencer : {obj::YellowPlayer, obj::OrangePlayer}) {
                    if (fencers) Call(kslFunc_instance_create, system, system, kX, kY, fencer);
                }
                lists.push_back(LiveLists());
            } else {
                Builtin("room_restart");
            }
        });
        EXPECT_EQ(lists.size(), 101u);
        return lists.back() - lists.front();
    };
    EXPECT_EQ(growth(true), growth(false)) << "after 100 room changes";
}

} // namespace
