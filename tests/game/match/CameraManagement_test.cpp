// The match's camera in the test family (centre 1920 wide, end rooms 400
// high, views 320 by 200): its target, its step of 8, the room's first
// frame, the end room's vertical follow, the parallax scenery and the
// small camera scripts.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "match/CameraManagement.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string Standing(const char* object, double x, double y = 168) {
    return Put(object, x, y, "\"state\": " + Number(st::fencing));
}

// The body runs with the Match past its room's first camera frame, its
// leader set and the view centred at `centre`.
void WithCamera(const char* room, const std::vector<std::string>& instances, double leader, double centre,
                const std::function<void(CInstance* match)>& body) {
    gametest::Run run = RunGame(TestFamily(room, 1, instances), [&] {
        CInstance* match = First(obj::Match);
        Set(match, kslVar_leadingPlayerIndex, leader);
        Set(match, kslVar_firstFrameOfRoom, 0);
        setCameraCenterX(match, match, centre);
        Set(match, kslVar_pCameraCenterX, centre);
        body(match);
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

TEST(Camera, MovesAtMostEightTowardTheFencersMidpoint) {
    WithCamera("rTestCenter", {Standing("YellowPlayer", 100), Standing("OrangePlayer", 300)}, 1, 180,
               [](CInstance* match) {
                   std::vector<double> centres;
                   for (int frame = 0; frame < 3; ++frame) {
                       manageCamera(match, match);
                       centres.push_back(cameraCenterX(match, match));
                   }
                   EXPECT_EQ(centres, (std::vector<double>{188, 196, 200}));
                   EXPECT_EQ(Real(match, kslVar_y), 168 + 100);
               });
}

// A lone fencer: 64 ahead of it for its leader's direction, itself with
// nobody leading; two fencers and no leader leave the target alone.
TEST(Camera, TheTarget) {
    struct Case {
        const char* object;
        double leader, target;
    } const cases[] = {{"YellowPlayer", 1, 564}, {"OrangePlayer", 2, 436}, {"YellowPlayer", 0, 500}};
    for (const Case& c : cases) {
        WithCamera("rTestCenter", {Standing(c.object, 500)}, c.leader, 500, [&](CInstance* match) {
            manageCamera(match, match);
            EXPECT_EQ(Real(match, kslVar_x), c.target) << c.object << " leader " << c.leader;
        });
    }
    WithCamera("rTestCenter", {Standing("YellowPlayer", 400), Standing("OrangePlayer", 600)}, 0, 500,
               [](CInstance* match) {
                   Set(match, kslVar_x, 123);
                   manageCamera(match, match);
                   EXPECT_EQ(Real(match, kslVar_x), 123);
                   EXPECT_EQ(cameraCenterX(match, match), 492);
               });
}

// A room's first camera frame jumps the whole way, then the view is put
// back inside the room.
TEST(Camera, TheFirstFrameOfARoomJumps) {
    struct Case {
        const char* object;
        double leader, x, left;
    } const cases[] = {{"YellowPlayer", 1, 1000, 904}, {"YellowPlayer", 1, 1880, 1600}, {"OrangePlayer", 2, 40, 0}};
    for (const Case& c : cases) {
        WithCamera("rTestCenter", {Standing(c.object, c.x)}, c.leader, 960, [&](CInstance* match) {
            Set(match, kslVar_firstFrameOfRoom, 1);
            manageCamera(match, match);
            EXPECT_EQ(cameraLeft(match, match), c.left) << c.x;
            EXPECT_EQ(Real(match, kslVar_firstFrameOfRoom), 0);
        });
    }
}

// In an end room the camera follows the lone fencer up and down, eased
// and by at most 8, never lower than 100 above the room's bottom.
TEST(Camera, TheEndRoomFollowsVertically) {
    struct Case {
        double centreY, e, after;
    } const cases[] = {{200, 15, 204.5}, {200, 40, 208}, {200, -40, 192}, {200, 10, 200}, {296, 40, 300}};
    for (const Case& c : cases) {
        WithCamera("rTestLeftEnd", {Standing("YellowPlayer", 480, c.centreY + 20 + c.e)}, 1, 480,
                   [&](CInstance* match) {
                       setCameraCenterY(match, match, c.centreY);
                       manageCamera(match, match);
                       EXPECT_EQ(cameraCenterY(match, match), c.after) << "e " << c.e;
                   });
    }
    WithCamera("rTestCenter", {Standing("YellowPlayer", 480, 20)}, 1, 480, [](CInstance* match) {
        const double before = cameraCenterY(match, match);
        manageCamera(match, match);
        EXPECT_EQ(cameraCenterY(match, match), before) << "not outside an end room";
    });
}

// Scenery moves by the view's move times depth / 400 times 0.7 (its
// override depth when that is set); a still view moves none.
TEST(Camera, ParallaxFollowsTheViewByDepth) {
    struct Case {
        double depth, overrideDepth, moved;
    } const cases[] = {{100, -1, 1.4}, {-200, -1, -2.8}, {100, 300, 4.2}};
    for (bool still : {false, true}) {
        std::vector<std::string> scenery = {Standing("YellowPlayer", 700)};
        for (const Case& c : cases) scenery.push_back(Put("ParallaxObject", 600, 50, "\"depth\": " + Number(c.depth)));
        WithCamera("rTestCenter", scenery, 1, still ? 764 : 756, [&](CInstance* match) {
            int i = 0;
            for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
                if (inst->object_index != obj::ParallaxObject) continue;
                Set(inst, kslVar_overrideDepth, cases[i++].overrideDepth);
            }
            manageCamera(match, match);
            EXPECT_EQ(Real(match, kslVar_pCameraCenterX), 764);
            i = 0;
            for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
                if (inst->object_index != obj::ParallaxObject) continue;
                EXPECT_NEAR(Real(inst, kslVar_x), still ? 600 : 600 + cases[i].moved, 1e-4) << cases[i].depth;
                ++i;
            }
        });
    }
}

TEST(Camera, SmallScripts) {
    ConsoleLines console;
    WithCamera("rTestCenter", {}, 0, 960, [](CInstance* match) {
        snap_camera_to_playerIndex(match, match, 3);
        EXPECT_EQ(cameraLeft(match, match), 800);
        snap_camera_to_playerIndex(match, match, 2);
        EXPECT_EQ(cameraLeft(match, match), 1600);
        snap_camera_to_playerIndex(match, match, 1);
        EXPECT_EQ(cameraLeft(match, match), 0);

        setCameraTopY(match, match, 30);
        EXPECT_EQ(cameraTop(match, match), 30);

        // A tenth of the way toward the point, clamped 160 by 100 inside.
        setCameraCenterX(match, match, 960);
        setCameraCenterY(match, match, 100);
        tweenCameraTo(match, match, 5000, -50);
        EXPECT_NEAR(cameraCenterX(match, match), 960 + (1920 - 160 - 960) * 0.1, 1e-4);
        EXPECT_EQ(cameraCenterY(match, match), 100);

        EXPECT_EQ(tryToFitBothPlayersInCamera(match, match), 0);
        EXPECT_EQ(ConsoleLines::Lines().back(), "not used");
    });
}

}  // namespace
