// The physics parent and the level blocks: blocks shown only in debug
// mode, the falling block, stairs that never take part, the moving
// platforms' legs.
#include <gtest/gtest.h>

#include "Graphics_API/NullDevice.h"
#include "Runner/Runner_Form.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

// Vertices the null device drew over a few steps of the level, in debug
// mode or not; without the grain, whose scribbles follow the generator.
uint64_t VerticesDrawn(const std::vector<std::string>& level, bool debug) {
    auto& header = const_cast<GameDataHeader&>(GameData_Header());
    uint64_t vertices = 0;
    RunGame(Playground(3, level),
            [&] {
                header.debuggerOff = !debug;
                kill(System(), System(), obj::BackgroundObject);
            },
            [&](const sim::SimStep& s) {
                if (s.step != 2) return;
                if (NullDevice* device = NullDevice_Current()) vertices = device->stats.verticesDrawn;
                header.debuggerOff = true;
            });
    return vertices;
}

TEST(Block, IsDrawnOnlyInDebugMode) {
    const std::string block = Piece("Block", 100, 100, 64, 64);
    EXPECT_EQ(VerticesDrawn({block}, false), VerticesDrawn({}, false));
    EXPECT_GT(VerticesDrawn({block}, true), VerticesDrawn({}, true));
    EXPECT_EQ(VerticesDrawn({Piece("PassThroughBlock", 100, 100, 64, 64)}, true), VerticesDrawn({}, true));
}

TEST(PhysicsObject, CreateSetsTheBodyVariables) {
    RunGame(Playground(1, {Put("PhysicsObject", 120, 80)}), [] {
        CInstance* body = First(obj::PhysicsObject);
        for (const CompiledNameCell* var : {&kslVar_hspd, &kslVar_vspd, &kslVar_h_counter, &kslVar_v_counter,
                                            &kslVar_onGround, &kslVar_ground_moving, &kslVar_add_hspd,
                                            &kslVar_add_vspd, &kslVar_pHSPD, &kslVar_XACCEL, &kslVar_z}) {
            EXPECT_EQ(Real(body, *var), 0) << var->name;
        }
        EXPECT_EQ(Real(body, kslVar_S_SLOPE_SLOW), 0.5);
        EXPECT_EQ(Real(body, kslVar_previousX), 120);
        EXPECT_EQ(Real(body, kslVar_previousY), 80);
    });
}

// Its mask lies 3 to 15 pixels below its y: on the floor at 160 it rests
// at y 144, where it turns into a FallenBlock.
TEST(FallingBlock, FallsFasterUntilItLandsAndStays) {
    std::vector<double> speeds;
    double fallenY = -1, fallenVisible = -1;
    RunGame(Playground(40, {Floor(160), Put("FallingBlock", 100, 100)}), {}, [&](const sim::SimStep&) {
        if (CInstance* block = First(obj::FallingBlock)) speeds.push_back(Real(block, kslVar_vspd));
        if (CInstance* fallen = First(obj::FallenBlock)) {
            fallenY = Real(fallen, kslVar_y);
            fallenVisible = Real(fallen, kslVar_visible);
        }
    });
    ASSERT_GE(speeds.size(), 3u);
    for (size_t i = 0; i + 1 < speeds.size() && speeds[i + 1] != 0; ++i) {
        EXPECT_NEAR(speeds[i + 1] - speeds[i], 0.3, 1e-9) << "step " << i;
    }
    EXPECT_LT(speeds.size(), 40u) << "it landed";
    EXPECT_EQ(fallenY, 144);
    EXPECT_EQ(fallenVisible, 1);
}

TEST(Stairs, ArePlacedAndGoneBeforeTheFirstStep) {
    double stairs = -1, slopes = -1;
    RunGame(Playground(1, {Put("Stairs", 100, 100), Put("obj_slopeR2_mask", 200, 100)}), [&] {
        stairs = Builtin("instance_number", obj::Stairs).Real();
        slopes = Builtin("instance_number", obj::obj_slopeR2_mask).Real();
    });
    EXPECT_EQ(stairs, 0);
    EXPECT_EQ(slopes, 1) << "its parent stays";
}

// The engine steps at which a platform turns (its speed changes sign).
std::vector<int> Turns(const char* object, int frames) {
    std::vector<int> turns;
    double before = 0;
    RunGame(Playground(frames, {Put(object, 200, 100)}), {}, [&](const sim::SimStep& s) {
        CInstance* platform = First(obj::o_block_moving);
        double speed = Real(platform, kslVar_hspd) + Real(platform, kslVar_vspd);
        if (s.step > 0 && speed * before < 0) turns.push_back(s.step + 1);
        before = speed;
    });
    return turns;
}

TEST(MovingPlatforms, SwingInLegsOfTheirLength) {
    EXPECT_EQ(Turns("o_moving_vert", 310), (std::vector<int>{61, 182, 303}));
    EXPECT_EQ(Turns("o_moving_vert_d", 200), (std::vector<int>{61, 182}));
    EXPECT_EQ(Turns("o_moving_hor", 310), (std::vector<int>{101, 202, 303}));
}

// A platform that has done its leg turns on its next step, after one more
// move; a still one keeps counting without moving.
TEST(MovingPlatforms, TurnAfterOneMoreMove) {
    struct Case {
        const char* object;
        double pos, x, y, hspd, vspd, posAfter;
    } const cases[] = {
        {"o_moving_vert", 120, 200, 99, 0, 1, 0},
        {"o_moving_vert", 130, 200, 99, 0, 1, 0},
        {"o_moving_hor", 99, 201, 100, 1, 0, 100},
        {"o_block_moving", 120, 200, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double x = 0, y = 0, hspd = 0, vspd = 0, pos = 0;
        RunGame(Playground(1, {Put(c.object, 200, 100, "\"pos\": " + Number(c.pos))}), {}, [&](const sim::SimStep&) {
            CInstance* platform = First(obj::o_block_moving);
            x = Real(platform, kslVar_x), y = Real(platform, kslVar_y);
            hspd = Real(platform, kslVar_hspd), vspd = Real(platform, kslVar_vspd), pos = Real(platform, kslVar_pos);
        });
        EXPECT_EQ(x, c.x) << c.object << " at pos " << c.pos;
        EXPECT_EQ(y, c.y) << c.object << " at pos " << c.pos;
        EXPECT_EQ(hspd, c.hspd) << c.object << " at pos " << c.pos;
        EXPECT_EQ(vspd, c.vspd) << c.object << " at pos " << c.pos;
        EXPECT_EQ(pos, c.posAfter) << c.object << " at pos " << c.pos;
    }
}

}  // namespace
