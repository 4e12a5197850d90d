// The mines' belts, cutter, mini worms, machinery and centre-room camera:
// what they carry and draw, how the worms steer and stamp, what the
// machines draw from the match frame counter, and what they release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"

namespace mines_objects_test {

using gametest::SetFrame;
using namespace gametest;
using namespace ksl;

constexpr double kFloor = 168;                // the test family's floor
const char* const kFencing = "\"state\": 29"; // a fencer that stands still

// A belt on the floor, `tiles` of its 8-pixel tiles long and 16 px deep.
std::string Belt(const char* kind, double x, double tiles) {
    return Put(kind, x, kFloor - 16, "\"image_xscale\": " + Number(tiles));
}

void Perform(CInstance* inst, int event, int number) {
    Event_Perform(inst, inst, event, number);
}

// Bodies on a belt that carries to the right, laid on the floor (its top
// at 152): a fencer, a sword on the ground (a container to pick up from
// its first step on) and a crusher placed on it each drift 0.5 px a step.
TEST(Belts, CarryFencersSwordsAndCrushers) {
    constexpr double kTop = kFloor - 16;
    std::vector<std::vector<double>> xs; // fencer, sword, crusher after each step
    gametest::Run run =
        RunGame(TestFamily("rTestCenter", 40,
                           {Belt("ConveyorRight", 100, 40), Put("YellowPlayer", 150, kTop, kFencing),
                            Put("DroppedWeapon", 250, kTop), Put("Smoosher", 350, kTop)}),
                {}, [&](const sim::SimStep&) {
                    xs.push_back({RealOf(obj::YellowPlayer, kslVar_x), RealOf(obj::PickupContainer, kslVar_x),
                                  RealOf(obj::Smoosher, kslVar_x)});
                });
    ASSERT_EQ(run.code, 0) << run.error;
    // Once all three have settled on the belt (the sword falls a little).
    for (size_t body = 0; body < 3; ++body)
        EXPECT_NEAR(xs[39][body] - xs[19][body], 10, 1e-9) << body;
}

// A belt animates at its speed and stops in the first paused step; it
// draws whole tiles of its sprite along its top, none below a scale of 1.
TEST(Belts, FreezeWhilePausedAndDrawWholeTiles) {
    BuiltinSpy spy({"draw_sprite"});
    InGame("rPlayground", [&](CInstance*) {
        CInstance* left = Create(obj::ConveyorLeft, 0, 100);
        EXPECT_EQ(Real(left, kslVar_conveyor), -0.5);
        EXPECT_EQ(Real(left, kslVar_image_speed), -0.5);
        EXPECT_EQ(Real(left, kslVar_depth), 99);
        CInstance* pause = Create(obj::PauseController, 0, 0);
        Perform(left, EVENT_STEP, 0);
        EXPECT_EQ(Real(left, kslVar_image_speed), 0);
        Builtin("instance_deactivate_object", pause->id);
        Perform(left, EVENT_STEP, 0);
        EXPECT_EQ(Real(left, kslVar_image_speed), -0.5);

        struct Case {
            double scale;
            int tiles;
        } const cases[] = {{13.7143, 13}, {14, 14}, {0.9, 0}};
        for (const Case& c : cases) {
            Set(left, kslVar_image_xscale, c.scale);
            spy.calls.clear();
            spy.Install();
            Perform(left, EVENT_DRAW, 0);
            spy.Remove();
            EXPECT_EQ(spy.Count("draw_sprite"), c.tiles) << c.scale;
            // The last tile, unscaled, 8 px after the one before it.
            if (c.tiles > 0) {
                EXPECT_EQ(spy.calls.back(), "draw_sprite " + std::to_string(spr::sConveyor) + " 0 " +
                                                Number(8 * (c.tiles - 1)) + " 100");
            }
        }
    });
}

// A belt below a scale of 1 (6 px long) still carries a fencer standing
// on it, until he has drifted off its end.
TEST(Belts, AShortBeltStillCarries) {
    std::vector<double> xs;
    gametest::Run run = RunGame(
        TestFamily("rTestCenter", 12,
                   {Belt("ConveyorRight", 146, 0.75), Put("YellowPlayer", 150, kFloor - 16, kFencing)}),
        {}, [&](const sim::SimStep&) { xs.push_back(RealOf(obj::YellowPlayer, kslVar_x)); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(xs[0], 150.5);
    EXPECT_EQ(xs[2], 151.5);
    EXPECT_EQ(xs[11], xs[10]);
}

// The cutter falls 3 px a step on the engine's motion and stabs a fencer
// it touches, unless he is already stabbed.
TEST(Cutter, StabsAFencerNotAlreadyStabbed) {
    for (double state : {-1.0, static_cast<double>(st::stabbedStanding)}) {
        double asked = 0, cutterY = 0;
        std::string yellow = state < 0 ? "" : "\"state\": " + Number(state);
        gametest::Run run =
            RunGame(TestFamily("rTestCenter", 1,
                               {Put("YellowPlayer", 150, kFloor, yellow), Put("Cutter", 150, kFloor - 30)}),
                    {}, [&](const sim::SimStep&) {
                        asked = Real(First(obj::YellowPlayer), kslVar_nextState);
                        cutterY = Real(First(obj::Cutter), kslVar_y);
                    });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(cutterY, kFloor - 27);
        if (state < 0) {
            EXPECT_EQ(asked, st::stabbedMidAir);
        } else {
            EXPECT_NE(asked, st::stabbedMidAir);
        }
    }
}

// A head in open air turns right 2 degrees a step at 0.2 px a step: a
// circle of radius 0.2 / (2 pi / 180) px, about 5.73, closed after 180
// steps. Its chain hangs on it. Paused, it keeps its heading and speed.
TEST(MiniWorms, CircleInOpenAirAndHoldWhilePaused) {
    InGame("rPlayground", [&](CInstance*) {
        SetFrame(1);
        CInstance* head = Create(obj::MiniWorm, 200, 40);
        const double pieces = Real(head, kslVar_pieces);
        ASSERT_EQ(Builtin("ds_list_size", pieces).Real(), 10);
        const double angle = Real(head, kslVar_image_angle);
        double widest = 0;
        for (int i = 0; i < 180; ++i) {
            Perform(head, EVENT_STEP, 0);
            EXPECT_NEAR(Real(head, kslVar_speed), 0.2, 1e-6); // kept as a float
            // The engine's move along the direction.
            head->SetPosition(
                Real(head, kslVar_x) + 0.2 * std::cos(Real(head, kslVar_direction) * M_PI / 180),
                Real(head, kslVar_y) - 0.2 * std::sin(Real(head, kslVar_direction) * M_PI / 180));
            widest = std::max(widest, std::hypot(Real(head, kslVar_x) - 200, Real(head, kslVar_y) - 40));
        }
        EXPECT_NEAR(Real(head, kslVar_image_angle), angle - 360, 1e-6);
        EXPECT_NEAR(widest, 2 * 0.2 / (2 * M_PI / 180), 0.05);
        EXPECT_NEAR(Real(head, kslVar_x), 200, 0.01);
        EXPECT_NEAR(Real(head, kslVar_y), 40, 0.01);
        // After a pull every segment lies within 2 px of its leader.
        Perform(head, EVENT_OTHER, 10);
        double leader = head->id;
        for (int i = 0; i < 10; ++i) {
            const double piece = Builtin("ds_list_find_value", pieces, i).Real();
            EXPECT_LE(std::hypot(RealOf(piece, kslVar_x) - RealOf(leader, kslVar_x),
                                 RealOf(piece, kslVar_y) - RealOf(leader, kslVar_y)),
                      2 + 1e-4) // positions are floats
                << i;
            leader = piece;
        }

        Create(obj::PauseController, 0, 0);
        const double held = Real(head, kslVar_image_angle);
        Perform(head, EVENT_STEP, 0);
        EXPECT_EQ(Real(head, kslVar_image_angle), held);
        EXPECT_EQ(Real(head, kslVar_speed), 0);
        EXPECT_NEAR(Real(head, kslVar_holdSpeed), 0.2, 1e-6);
    });
}

// A head in the ground wanders by the match frame and its own id, and the
// heads' random numbers are drawn only where the rules draw them: none in
// open air, one where both probes are in the ground.
TEST(MiniWorms, DrawOnlyWhereBothProbesAreInTheGround) {
    InGame("rPlayground", [&](CInstance*) {
        SetFrame(7);
        CInstance* head = Create(obj::MiniWorm, 200, 40);
        Set(head, kslVar_beat, 40);
        EXPECT_EQ(Draws([&] { Perform(head, EVENT_STEP, 0); }), 0);
        CInstance* ground = Create(obj::Block, 150, 0);
        Set(ground, kslVar_image_xscale, 2);
        Set(ground, kslVar_image_yscale, 2);
        EXPECT_EQ(Draws([&] { Perform(head, EVENT_STEP, 0); }), 1);
        // The renewal of the beat, at a multiple of five beats.
        SetFrame(200);
        EXPECT_EQ(Draws([&] { Perform(head, EVENT_STEP, 0); }), 2);
    });
}

// The tunnel surface is as large as the room; one lost is made again at
// the next step, empty, and freed at the room's end.
TEST(MiniWorms, ALostTunnelSurfaceStartsAgain) {
    InGame("rPlayground", [&](CInstance*) {
        CInstance* surface = Create(obj::WormSurface, 0, 0);
        const Value first = Get(surface, kslVar_wormSurface);
        ASSERT_TRUE(Builtin("surface_exists", first).True());
        EXPECT_EQ(Builtin("surface_get_width", first).Real(), Real(surface, kslVar_room_width));
        EXPECT_EQ(Builtin("surface_get_height", first).Real(), Real(surface, kslVar_room_height));
        Builtin("surface_free", first);
        Perform(surface, EVENT_STEP, 0);
        EXPECT_TRUE(Builtin("surface_exists", Get(surface, kslVar_wormSurface)).True());
        Perform(surface, EVENT_OTHER, 5);
        EXPECT_FALSE(Builtin("surface_exists", Get(surface, kslVar_wormSurface)).True());
    });
}

// The pump's rod end shows frame 0 while the head is level and frame 20
// (wrapped by the drawing) at its steepest; a screw draws one piece per
// sprite height of its length, none with a negative length.
TEST(Machinery, PumpAndScrewDrawing) {
    BuiltinSpy spy({"draw_sprite_ext"});
    InGame("rPlayground", [&](CInstance*) {
        CInstance* pump = Create(obj::Pump, 240, 560);
        const std::string end = "draw_sprite_ext " + std::to_string(spr::sPumpEnd) + " ";
        struct Case {
            double frame;
            std::string rod;
        } const cases[] = {{0, "0 310 440 1 1 0 "}, {10 * M_PI, "20 "}};
        for (const Case& c : cases) {
            SetFrame(c.frame);
            spy.calls.clear();
            spy.Install();
            Perform(pump, EVENT_DRAW, 0);
            spy.Remove();
            ASSERT_EQ(spy.calls.size(), 3u) << c.frame;
            EXPECT_EQ(spy.calls[2].rfind(end + c.rod, 0), 0u) << spy.calls[2];
        }

        CInstance* screw = Create(obj::Screw, 480, 160);
        const double speed = Real(screw, kslVar_imageSpeed);
        EXPECT_GE(speed, 0.6);
        EXPECT_LT(speed, 0.65);
        for (double length : {10.0, -10.0}) {
            Set(screw, kslVar_image_yscale, length);
            spy.calls.clear();
            spy.Install();
            const int draws = Draws([&] { Perform(screw, EVENT_DRAW, 0); });
            spy.Remove();
            EXPECT_EQ(spy.Count("draw_sprite_ext"), length > 0 ? 10 : 0) << length;
            EXPECT_EQ(draws, length > 0 ? 10 : 0) << length; // a width per piece
        }
    });
}

// The smokers burst smoke when the match frame counter is a multiple of
// six and embers on a multiple of five; the room's end releases their
// systems, emitters and types once, and a later Destroy releases nothing.
TEST(Machinery, SmokersBurstAndReleaseOnce) {
    BuiltinSpy spy(
        {"part_emitter_burst", "part_system_destroy", "part_emitter_destroy", "part_type_destroy"});
    InGame("rPlayground", [&](CInstance*) {
        CInstance* smoker = Create(obj::Smoker, 160, 560);
        const std::string smoke = Number(Real(smoker, kslVar_smoke)),
                          ember = Number(Real(smoker, kslVar_ember));
        spy.Install();
        for (double f = 0; f < 31; ++f) {
            SetFrame(f);
            spy.calls.clear();
            Perform(smoker, EVENT_STEP, 0);
            int smokes = 0, embers = 0;
            for (const std::string& call : spy.calls) {
                smokes += call.size() > smoke.size() + 2 &&
                          call.compare(call.size() - smoke.size() - 2, smoke.size(), smoke) == 0;
                embers += call.size() > ember.size() + 2 &&
                          call.compare(call.size() - ember.size() - 2, ember.size(), ember) == 0;
            }
            EXPECT_EQ(smokes, std::fmod(f, 6) == 0 ? 1 : 0) << f;
            EXPECT_EQ(embers, std::fmod(f, 5) == 0 ? 1 : 0) << f;
        }
        const double system = Real(smoker, kslVar_particleSystem);
        EXPECT_EQ(LiveParticles(system).size() > 0, true);
        spy.calls.clear();
        Perform(smoker, EVENT_OTHER, 5);
        Perform(smoker, EVENT_DESTROY, 0);
        spy.Remove();
        EXPECT_EQ(spy.Count("part_system_destroy"), 1);
        EXPECT_EQ(spy.Count("part_emitter_destroy"), 1);
        EXPECT_EQ(spy.Count("part_type_destroy"), 2);
        EXPECT_FALSE(Builtin("part_system_exists", system).True());
    });
}

// Entering the centre room after a match's first frames puts the view at
// the room's bottom at once; at the start it glides down (the scenario
// mines-centre.json follows the glide).
TEST(MinesCenterCamera, LaterEntryShowsTheBottomAtOnce) {
    InGame("rMinesCenter", [&](CInstance* self) {
        SetFrame(3);
        setCameraCenterY(self, self, 0);
        CInstance* camera = Create(obj::MinesCenterCamera, 240, 328);
        EXPECT_EQ(Real(camera, kslVar_pan), 0);
        EXPECT_EQ(cameraBottom(self, self), 600);
        SetFrame(2);
        setCameraCenterY(self, self, 0);
        camera = Create(obj::MinesCenterCamera, 240, 328);
        EXPECT_EQ(Real(camera, kslVar_pan), 1);
        const double centre = cameraCenterY(self, self);
        Perform(camera, EVENT_STEP, 0);
        EXPECT_EQ(cameraCenterY(self, self), centre + 5);
    });
}

} // namespace mines_objects_test
