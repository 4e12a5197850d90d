// The wilds' grass in rPlayground: the rows an area plants, and a blade's
// step under fencers and swords: who rustles it, who presses it flat, how
// its frames run, and where and when it looks.
#include <gtest/gtest.h>

#include <cmath>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace grass_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::SetFrame;
using gametest::Gone;
using namespace ksl;

constexpr double kGround = 150;

void MatchStep(CInstance* inst) { Event_Perform(inst, inst, EVENT_OTHER, 12); }
double Count(int32_t object) { return Builtin("instance_number", object).Real(); }

// A fencer that is only what the blade reads of it.
CInstance* Fencer(double x, double y, double hspd = 0, double vspd = 0, double state = 0) {
    CInstance* man = RunningRoom->CreateInstance(static_cast<float>(x), static_cast<float>(y), obj::Man);
    Set(man, kslVar_hspd, hspd);
    Set(man, kslVar_vspd, vspd);
    Set(man, kslVar_state, state);
    Set(man, kslVar_nextState, -1);
    return man;
}

// A blade near the view's centre whose test frames are those where the
// game's frame is a multiple of 3 (its x over its 32 px width rounds to a
// multiple of 7), moved by dx.
CInstance* Blade(CInstance* self, double dx = 0) {
    const double x = std::round(cameraCenterX(self, self) / 224) * 224 + dx;
    return Placed(obj::Grass, x, kGround - 2);
}

TEST(GrassArea, PlantsABladeEverySixteenPixelsAlongItsBottom) {
    InGame("rPlayground", [](CInstance* self) {
        const struct {
            double width, blades;
        } cases[] = {{666.4, 42}, {392, 25}, {384, 24}, {16, 1}, {0, 0}};
        for (const auto& c : cases) {
            CInstance* area = Placed(obj::GrassArea, 40, 100, c.width / 64, 0.5);
            EXPECT_EQ(Count(obj::Grass), c.blades) << c.width;
            double x = 40;
            for (CInstance* blade : gametest::All(obj::Grass)) {
                EXPECT_EQ(Real(blade, kslVar_x), x) << c.width;
                EXPECT_EQ(Real(blade, kslVar_y), 134) << "2 px under the area's bottom edge";
                x += 16;
            }
            EXPECT_TRUE(Exists(self, self, Id(area))) << "the area stays";
            killEvery(self, self, obj::Grass);
            Gone(area);
        }
    });
}

// Only blades within 200 px of the view's centre step; a far one keeps
// everything, however long a fencer runs on it.
TEST(Grass, OnlyThoseNearTheViewsCentreStep) {
    InGame("rPlayground", [](CInstance* self) {
        const double centre = cameraCenterX(self, self);
        for (double away : {201.0, 200.0, -201.0, -200.0}) {
            CInstance* blade = Placed(obj::Grass, centre + away, kGround - 2);
            CInstance* man = Fencer(centre + away + 8, kGround, 3);
            for (double t = 0; t < 6; ++t) {
                SetFrame(t);
                MatchStep(blade);
            }
            const bool steps = std::fabs(away) <= 200;
            EXPECT_EQ(Real(blade, kslVar_sprite_index), steps ? spr::sGrassOccupied : spr::sGrassFlatten) << away;
            EXPECT_EQ(Real(blade, kslVar_touchTimer) == 0, !steps) << away;
            EXPECT_EQ(Real(blade, kslVar_image_speed) == 0, steps) << away;
            Gone(man);
            Gone(blade);
        }
    });
}

// What a fencer over the blade does to it at a test frame.
TEST(Grass, FencersRustleOrPressItFlat) {
    InGame("rPlayground", [](CInstance* self) {
        const struct {
            const char* what;
            double hspd, vspd, state, timer;  // the fencer; the blade's timer before
            double touchTimer, flattened;     // the blade after one step at a test frame
        } cases[] = {
            {"standing still", 0, 0, 0, 0, -1, 0},
            {"walking at 1", 1, 0, 0, 0, -1, 0},
            {"running", 1.5, 0, 0, 0, 19, 0},
            {"running left", -2, 0, 0, 0, 19, 0},
            {"lunging in place", 0, 0, 48, 0, 19, 0},  // an attack
            {"falling, timer 5", 0, 1, 0, 5, 4, 1},
            {"falling, timer 0: flat cleared in the same step", 0, 1, 0, 0, -1, 0},
            {"sliding, timer 5", 0, 0, 58, 5, 4, 1},
            {"state 61, timer 5", 0, 0, 61, 5, 4, 1},
            {"knocked down", 0, 0, 47, 0, 29, 1},
            {"collapsing", 0, 0, 39, 0, 29, 1},
        };
        for (const auto& c : cases) {
            CInstance* blade = Blade(self);
            Set(blade, kslVar_touchTimer, c.timer);
            CInstance* man = Fencer(Real(blade, kslVar_x) + 8, kGround, c.hspd, c.vspd, c.state);
            SetFrame(3);
            MatchStep(blade);
            EXPECT_EQ(Real(blade, kslVar_touchTimer), c.touchTimer) << c.what;
            EXPECT_EQ(Real(blade, kslVar_flattened), c.flattened) << c.what;
            Gone(man);
            Gone(blade);
        }
        // Beyond the window (12 px from blade.x + 8, or a fencer's height
        // above) nothing happens.
        for (double dx : {-4.0, 20.0}) {
            CInstance* blade = Blade(self);
            CInstance* man = Fencer(Real(blade, kslVar_x) + dx, kGround, 3);
            SetFrame(3);
            MatchStep(blade);
            EXPECT_EQ(Real(blade, kslVar_touchTimer), -1) << dx;
            Gone(man);
            Gone(blade);
        }
    });
}

// A running fencer is seen only on test frames: the timer is set to 20 at
// the next one; a blade at a negative x tests every third frame too.
TEST(Grass, LooksEveryThirdFrameStaggeredByPlace) {
    InGame("rPlayground", [](CInstance* self) {
        for (double dx : {0.0, 32.0, -5 * 32.0}) {
            CInstance* blade = Blade(self, dx);
            CInstance* man = Fencer(Real(blade, kslVar_x) + 8, kGround, 3);
            int tests = 0;
            for (double t = 0; t < 12; ++t) {
                Set(blade, kslVar_touchTimer, 0);
                SetFrame(t);
                MatchStep(blade);
                if (Real(blade, kslVar_touchTimer) == 19) {
                    ++tests;
                    EXPECT_EQ(Mod(t + Real(blade, kslVar_checkTimer), 3), 0) << dx << " frame " << t;
                }
            }
            EXPECT_EQ(tests, 4) << dx;
            Gone(man);
            Gone(blade);
        }
        // Far to the left of the room the phase is negative and still
        // gives every third frame.
        CInstance* far = Placed(obj::Grass, -32 * 5, kGround);
        EXPECT_EQ(Real(far, kslVar_checkTimer), -5);
        Gone(far);
    });
}

// After a collapse the blade lies flat with 30 and ignores fencers until
// its timer drops below 30; it stands up again once the timer runs out.
TEST(Grass, AFlatBladeIgnoresFencersAndRisesAgain) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* blade = Blade(self);
        CInstance* man = Fencer(Real(blade, kslVar_x) + 8, kGround, 0, 0, 39);
        SetFrame(0);
        MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_touchTimer), 29);
        Gone(man);
        // Flat with 30: a running fencer leaves it be.
        Set(blade, kslVar_touchTimer, 30);
        CInstance* runner = Fencer(Real(blade, kslVar_x) + 8, kGround, 3);
        SetFrame(3);
        MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_touchTimer), 29) << "ignored at 30";
        EXPECT_EQ(Real(blade, kslVar_flattened), 1);
        Set(blade, kslVar_touchTimer, 29.5);
        SetFrame(6);
        MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_touchTimer), 19) << "seen below 30";
        Gone(runner);
        EXPECT_EQ(Real(blade, kslVar_sprite_index), spr::sGrassFlatten);
        EXPECT_NEAR(Real(blade, kslVar_image_index), 0.9, 1e-6) << "flattening forward 0.3 a step";
        for (int i = 0; i < 30; ++i) MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_flattened), 0);
        EXPECT_EQ(Real(blade, kslVar_sprite_index), spr::sGrassFlatten);
        EXPECT_LT(Real(blade, kslVar_frame), 4) << "rising again";
        for (int i = 0; i < 30; ++i) MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_frame), 0) << "upright";
    });
}

// The rustle loop plays 0.6 a step, wraps onto its first frame, and goes
// straight back to the upright still frame when the timer runs out.
TEST(Grass, TheRustleLoopWrapsAndEnds) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* blade = Blade(self);
        SetFrame(1);  // no test frame
        Set(blade, kslVar_sprite_index, spr::sGrassOccupied);
        Set(blade, kslVar_frame, 3.9);
        Set(blade, kslVar_touchTimer, 5);
        MatchStep(blade);
        EXPECT_NEAR(Real(blade, kslVar_frame), 0.5, 1e-9);
        EXPECT_EQ(Real(blade, kslVar_sprite_index), spr::sGrassOccupied);
        Set(blade, kslVar_touchTimer, 0);
        MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_sprite_index), spr::sGrassFlatten);
        EXPECT_EQ(Real(blade, kslVar_frame), 0);
        // The sway replaces the room's horizontal scale and multiplies its
        // vertical one.
        CInstance* placed = Placed(obj::Grass, Real(blade, kslVar_x), kGround, 1.125, 0.6);
        SetFrame(0);
        MatchStep(placed);
        const double x = Real(placed, kslVar_x);
        EXPECT_NEAR(Real(placed, kslVar_image_xscale), 1 + 0.2 * std::fabs(std::sin(x / 50)), 1e-6);
        EXPECT_NEAR(Real(placed, kslVar_image_yscale), 0.6 * (0.9 + 0.1 * std::fabs(std::sin(100 * x / 200))), 1e-6);
    });
}

// Swords: a flying one rustles the blade whenever it is within its window;
// a held one only when it moved, tested 9 px ahead against a window
// centred 8 px left of the blade.
TEST(Grass, SwordsRustleIt) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* blade = Blade(self);
        const double bx = Real(blade, kslVar_x), by = Real(blade, kslVar_y);
        SetFrame(3);
        CInstance* flying = RunningRoom->CreateInstance(static_cast<float>(bx + 8), static_cast<float>(by - 10),
                                                        obj::FlyingWeapon);
        MatchStep(blade);
        EXPECT_EQ(Real(blade, kslVar_touchTimer), 19) << "flying sword";
        Gone(flying);

        CInstance* holder = Fencer(bx - 200, kGround);
        Set(holder, kslVar_facingXScale, 1);
        const struct {
            const char* what;
            double dx, moved, type, visible, touchTimer;  // the sword's x from the blade's
        } cases[] = {
            {"moving sword 17 px left", -17, 1, 2, 1, 9},
            {"still sword", -17, 0, 2, 1, -1},
            {"bare hands", -17, 1, 1, 1, -1},
            {"hidden sword", -17, 1, 2, 0, -1},
            {"at the blade's right window", 8, 1, 2, 1, -1},
            {"far left", -50, 1, 2, 1, -1},
        };
        for (const auto& c : cases) {
            Set(blade, kslVar_touchTimer, 0);
            Set(blade, kslVar_flattened, 0);
            CInstance* sword = RunningRoom->CreateInstance(static_cast<float>(bx + c.dx), static_cast<float>(by - 10),
                                                           obj::HeldWeapon);
            Set(sword, kslVar_type, c.type);
            Set(sword, kslVar_visible, c.visible);
            Set(sword, kslVar_mother, Id(holder));
            Set(sword, kslVar_xprevious, bx + c.dx - c.moved);
            Set(sword, kslVar_yprevious, by - 10);
            MatchStep(blade);
            EXPECT_EQ(Real(blade, kslVar_touchTimer), c.touchTimer) << c.what;
            Gone(sword);
        }
        Gone(holder);
    });
}

}  // namespace grass_test
