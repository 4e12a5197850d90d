// The sky's clouds one by one in rPlayground: the rows a cloud area lays,
// a cloud block dissolving under a touch and forming again with its
// platform, and the puffs that burst where a fencer passes and form again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace sky_clouds_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::SetFrame;
using gametest::Gone;
using namespace ksl;

// The object's step in the match frame.
void MatchStep(CInstance* inst) { Event_Perform(inst, inst, EVENT_OTHER, 12); }

double Count(int32_t object) { return Builtin("instance_number", object).Real(); }


// A fencer that is only its place: the puffs read nothing else of it.
CInstance* BareFencer(double x, double y) {
    return RunningRoom->CreateInstance(static_cast<float>(x), static_cast<float>(y), obj::Man);
}

TEST(CloudBlocks, AnAreaLaysACloudEverySixteenPixelsAndGoes) {
    InGame("rPlayground", [](CInstance* self) {
        const struct {
            double xscale;
            double clouds;
        } cases[] = {{7, 14}, {6.5, 13}, {4.12903, 9}, {1, 2}, {0.4, 1}};
        for (const auto& c : cases) {
            Placed(obj::CloudBlockArea, 100, 80, c.xscale, 4);
            EXPECT_EQ(Count(obj::NewCloudBlock), c.clouds) << c.xscale;
            EXPECT_EQ(Count(obj::CloudBlockArea), 0) << c.xscale;
            EXPECT_EQ(RealOf(obj::NewCloudBlock, kslVar_x), 100) << "the row starts at the area's corner";
            EXPECT_EQ(Count(obj::PassThroughBlock), 0) << "no platform before the first match frame";
            killEvery(self, self, obj::NewCloudBlock);
        }
    });
}

// A cloud touched on every step loses its platform on the 47th; one left
// after 46 keeps it. A gone cloud has it back on its first untouched step
// and is whole again 187 steps after it was gone.
TEST(CloudBlocks, DissolvesUnderATouchAndFormsAgain) {
    InGame("rPlayground", [](CInstance* self) {
        for (int touchedSteps : {46, 47}) {
            CInstance* cloud = Placed(obj::NewCloudBlock, 120, 100);
            const double platforms = Count(obj::PassThroughBlock);
            for (int step = 1; step <= touchedSteps; ++step) {
                Set(cloud, kslVar_touched, 1);
                MatchStep(cloud);
                EXPECT_EQ(Real(cloud, kslVar_touched), 0) << "the touch is spent";
                const bool gone = step == 47;
                EXPECT_EQ(Eq(Real(cloud, kslVar_block), kNoone), gone) << "step " << step;
                EXPECT_EQ(Count(obj::PassThroughBlock), platforms + (gone ? 0 : 1)) << "step " << step;
            }
            if (touchedSteps == 46) {
                const double block = Real(cloud, kslVar_block);
                EXPECT_EQ(RealOf(block, kslVar_x), 120);
                EXPECT_EQ(RealOf(block, kslVar_y), 100);
                EXPECT_EQ(RealOf(block, kslVar_image_xscale) * 64, 16) << "16 x 100 of the 64-pixel square";
                EXPECT_EQ(RealOf(block, kslVar_image_yscale) * 64, 100);
                for (int step = 0; step < 300; ++step) MatchStep(cloud);
                EXPECT_EQ(Real(cloud, kslVar_block), block) << "the same platform throughout";
                EXPECT_EQ(Real(cloud, kslVar_frame), 0);
            } else {
                EXPECT_EQ(Real(cloud, kslVar_frame), 14);
                MatchStep(cloud);
                EXPECT_FALSE(Eq(Real(cloud, kslVar_block), kNoone)) << "back on the first untouched step";
                EXPECT_NEAR(Real(cloud, kslVar_frame), 13.925, 1e-9);
                EXPECT_EQ(std::floor(Real(cloud, kslVar_image_index)), 13) << "the picture is still all but gone";
                for (int step = 2; step <= 186; ++step) MatchStep(cloud);
                EXPECT_GT(Real(cloud, kslVar_frame), 0) << "not whole after 186";
                MatchStep(cloud);
                EXPECT_EQ(Real(cloud, kslVar_frame), 0) << "whole after 187";
            }
            // Destroyed by other code, it takes its platform along.
            const double block = Real(cloud, kslVar_block);
            kill(self, self, Id(cloud));
            EXPECT_FALSE(Exists(self, self, block));
            EXPECT_EQ(Count(obj::PassThroughBlock), platforms);
        }
    });
}

// A paused match sends no step: the cloud neither forms nor changes.
TEST(CloudBlocks, APausedMatchLeavesThemAsTheyAre) {
    double frameWhenPaused = -1;
    gametest::Run run = gametest::RunGame(
        gametest::Playground(30, {gametest::Put("Match", 0, 0),
                                  gametest::Put("NewCloudBlock", 120, 100, "\"frame\": 5")}),
        {}, [&](const sim::SimStep& s) {
            CInstance* cloud = gametest::First(obj::NewCloudBlock);
            if (s.step == 10) {
                EXPECT_LT(Real(cloud, kslVar_frame), 5) << "forming while the match runs";
                frameWhenPaused = Real(cloud, kslVar_frame);
                CInstance* sys = gametest::System();
                make(sys, sys, obj::PauseController);
            } else if (s.step > 10) {
                EXPECT_EQ(Real(cloud, kslVar_frame), frameWhenPaused) << s.step;
                EXPECT_TRUE(Exists(cloud, cloud, Real(cloud, kslVar_block))) << s.step;
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

// A puff more than 200 pixels across from the view's centre skips its step
// whole; at 200 it bobs, looks for fencers and changes its frame.
TEST(CloudPuffs, OnlyThoseNearTheViewsCentreStep) {
    InGame("rPlayground", [](CInstance* self) {
        const double centre = cameraCenterX(self, self);
        for (double away : {201.0, 200.0, -201.0, -200.0}) {
            CInstance* puff = Placed(obj::CloudPoof, centre + away, 100);
            Set(puff, kslVar_touchTimer, 0);
            CInstance* man = BareFencer(centre + away, 100);
            SetFrame(8);
            MatchStep(puff);
            const bool steps = std::fabs(away) <= 200;
            EXPECT_EQ(Real(puff, kslVar_touched), steps ? 1 : 0) << away;
            EXPECT_EQ(Real(puff, kslVar_sprite_index), steps ? spr::sCloudEvaporate : spr::sCloudPoof) << away;
            EXPECT_EQ(Real(puff, kslVar_image_xscale) != 1, steps) << away;
            Gone(man);
            Gone(puff);
        }
    });
}

// A puff looks for fencers on the steps where its touchTimer and the frame
// add up to a multiple of 4, and keeps what it found in between; a fencer
// bursts it when its feet or its head point (20 pixels up) are nearer than
// 22 pixels.
TEST(CloudPuffs, CheckStepsAndReach) {
    InGame("rPlayground", [](CInstance* self) {
        const double x = cameraCenterX(self, self), y = 96;
        CInstance* puff = Placed(obj::CloudPoof, x, y);
        Set(puff, kslVar_touchTimer, 3);
        CInstance* man = BareFencer(x, y);
        for (double t = 0; t < 8; ++t) {
            Set(puff, kslVar_touched, 0);
            SetFrame(t);
            MatchStep(puff);
            EXPECT_EQ(Real(puff, kslVar_touched), std::fmod(t, 4) == 1 ? 1 : 0) << "frame " << t;
        }
        Gone(man);
        // touchTimer from the place: round(x / 32 + y / 32) mod 7.
        EXPECT_EQ(Real(Placed(obj::CloudPoof, 64, 32), kslVar_touchTimer), 3);
        EXPECT_EQ(Real(Placed(obj::CloudPoof, 160, 96), kslVar_touchTimer), 1);

        const struct {
            const char* what;
            double dx, dy;  // the fencer's feet from the puff
            double touched;
        } cases[] = {
            {"head point 21 away", 21, 20, 1},  {"feet 21 away", 21, 0, 1},
            {"feet 22 away", 22, 0, 0},         {"head point 22 away", 22, 20, 0},
            {"head over the puff", 0, 20, 1},   {"far above", 0, -30, 0},
        };
        Set(puff, kslVar_touchTimer, 0);
        SetFrame(0);
        for (const auto& c : cases) {
            CInstance* near = BareFencer(x + c.dx, y + c.dy);
            MatchStep(puff);
            EXPECT_EQ(Real(puff, kslVar_touched), c.touched) << c.what;
            Gone(near);
        }
    });
}

// Burst, it plays its evaporation a frame a step while touched and half a
// frame a step back while not; back at 0 it is a whole puff again.
TEST(CloudPuffs, BurstAndFormAgain) {
    InGame("rPlayground", [](CInstance* self) {
        const double x = cameraCenterX(self, self), y = 96;
        CInstance* puff = Placed(obj::CloudPoof, x, y);
        Set(puff, kslVar_touchTimer, 1);  // checks on odd frames from 3: none below
        SetFrame(0);
        Set(puff, kslVar_touched, 1);
        MatchStep(puff);
        EXPECT_EQ(Real(puff, kslVar_sprite_index), spr::sCloudEvaporate);
        EXPECT_EQ(Real(puff, kslVar_frame), 0);
        for (int i = 1; i <= 25; ++i) {
            SetFrame(i % 2 ? 4 : 8);  // never a check step
            MatchStep(puff);
        }
        EXPECT_EQ(Real(puff, kslVar_frame), 19) << "held at the last frame";
        Set(puff, kslVar_touched, 0);
        Set(puff, kslVar_frame, 0.5);
        MatchStep(puff);
        EXPECT_EQ(Real(puff, kslVar_sprite_index), spr::sCloudPoof) << "whole the next step";
        const double frame = Real(puff, kslVar_frame);
        EXPECT_TRUE(frame >= 0 && frame <= 5 && frame == std::floor(frame)) << frame;
        MatchStep(puff);
        EXPECT_NEAR(Real(puff, kslVar_frame), frame + 0.1, 1e-9) << "a whole puff creeps a tenth a step";
    });
}

TEST(CloudPuffs, AFakeOneNeverBursts) {
    InGame("rPlayground", [](CInstance* self) {
        const double x = cameraCenterX(self, self), y = 96;
        CInstance* fake = Placed(obj::FakeCloudPoof, x, y);
        EXPECT_EQ(Real(fake, kslVar_sprite_index), spr::sCloudPoof);
        CInstance* man = BareFencer(x, y);
        for (double t = 0; t < 12; ++t) {
            SetFrame(t);
            MatchStep(fake);
            EXPECT_EQ(Real(fake, kslVar_sprite_index), spr::sCloudPoof) << t;
        }
        EXPECT_NE(Real(fake, kslVar_image_xscale), 1) << "it bobs";
        Gone(man);
    });
}

}  // namespace sky_clouds_test
