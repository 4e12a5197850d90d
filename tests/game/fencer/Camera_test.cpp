// The camera: its edges and centre in room pixels, moving it, a fencer lost
// below the room, and the two tweens between fencers.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

void View(CInstance* self, const CompiledNameCell& var, double value) { Set(self, var, value, 0); }
double View(CInstance* self, const CompiledNameCell& var) { return Get(self, var, 0).Real(); }

// rPlayground is 400 wide; its camera 320 by 200.
TEST(Camera, EdgesAndCentre) {
    InGame("rPlayground", [](CInstance* self) {
        View(self, kslVar_view_xview, 100);
        View(self, kslVar_view_yview, 10);
        EXPECT_EQ(cameraLeft(self, self), 100);
        EXPECT_EQ(cameraRight(self, self), 420);
        EXPECT_EQ(cameraTop(self, self), 10);
        EXPECT_EQ(cameraBottom(self, self), 210);
        EXPECT_EQ(cameraCenterX(self, self), 260);
        EXPECT_EQ(cameraCenterY(self, self), 110);
        Set(self, kslVar_view_enabled, 0);
        EXPECT_EQ(cameraCenterX(self, self), 200) << "the room's middle without views";

        setCameraCenterX(self, self, 0);
        EXPECT_EQ(View(self, kslVar_view_xview), -160) << "no clamp on x";
        setCameraRightX(self, self, 400);
        EXPECT_EQ(View(self, kslVar_view_xview), 80);
        setCameraLeftX(self, self, 0.1);
        EXPECT_EQ(View(self, kslVar_view_xview), 0.1f) << "kept in single precision";
    });
}

// rCastleLeftEnd is 400 high: the centre stays 90 pixels from its top and
// bottom for a camera 180 high; a camera taller than the room takes the
// bottom bound.
TEST(Camera, TheCentreStaysInsideTheRoomsHeight) {
    struct Case {
        double height, centre, top;
    } const cases[] = {{180, 0, 0}, {180, 1000, 220}, {180, 150, 60}, {500, 0, -100}, {500, 1000, -100}};
    for (const Case& c : cases) {
        InGame("rCastleLeftEnd", [&](CInstance* self) {
            View(self, kslVar_view_hview, c.height);
            setCameraCenterY(self, self, c.centre);
            EXPECT_EQ(View(self, kslVar_view_yview), c.top) << c.height << " high, centre " << c.centre;
        });
    }
}

struct Fall {
    bool lost = false;
    double leader = -1, suicides = -1, events = -1, spawnTimer = -1;
    int dieSounds = 0;
};

// Yellow at `below` pixels under the room (200 high), holding the right of
// way; orange present or not; yellow's state.
Fall FallOut(double below, bool orange, double state) {
    std::vector<std::string> level = {Put("MatchStats", 0, 0),
                                      Put("YellowPlayer", 100, 200 + below, "\"state\": " + Number(state))};
    if (orange) level.push_back(Put("OrangePlayer", 300, 150));
    Fall fall;
    gametest::Run run = RunGame(Playground(1, level), [&] {
        CInstance* self = System();
        CInstance* yellow = First(obj::YellowPlayer);
        Set(First(obj::Match), kslVar_leadingPlayerIndex, 1);
        double before = Builtin("ds_map_find_value", SystemVar(kslVar_database), 11).Real();
        checkFellOffCamera(yellow, self);
        fall.lost = First(obj::YellowPlayer) == nullptr;
        fall.leader = MatchVar(kslVar_leadingPlayerIndex);
        fall.suicides = Of(obj::MatchStats, kslVar_suicides, At(1)).Real();
        fall.events = Builtin("ds_map_find_value", SystemVar(kslVar_database), 11).Real() - before;
        fall.spawnTimer = MatchVar(kslVar_spawnTimer);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    for (const std::string& line : run.log) fall.dieSounds += line == "playSoundAtLoopEffect " + Number(snd::sndDie);
    return fall;
}

TEST(FallOut, LostOnlyBelowThirtyTwoPixels) {
    Fall kept = FallOut(32, true, st::run);
    EXPECT_FALSE(kept.lost);
    EXPECT_EQ(kept.leader, 1);
    EXPECT_EQ(kept.suicides, 0);
    EXPECT_EQ(kept.dieSounds, 0);

    Fall lost = FallOut(32.5, true, st::run);
    EXPECT_TRUE(lost.lost);
    EXPECT_EQ(lost.leader, 2) << "the right of way passes on";
    EXPECT_EQ(lost.suicides, 1);
    EXPECT_EQ(lost.dieSounds, 1);
    EXPECT_EQ(lost.events, 1);
    EXPECT_EQ(lost.spawnTimer, 100) << "the match's spawn delay";
}

TEST(FallOut, TheLastFencerClearsTheLeadAStabbedOneIsNoSuicide) {
    Fall alone = FallOut(40, false, st::run);
    EXPECT_EQ(alone.leader, 0);
    EXPECT_EQ(alone.suicides, 1);

    Fall stabbed = FallOut(40, true, st::stabbedStanding);
    EXPECT_TRUE(stabbed.lost);
    EXPECT_EQ(stabbed.suicides, 0);
    EXPECT_EQ(stabbed.dieSounds, 1);
    EXPECT_EQ(stabbed.events, 1);
}

// Without a MatchStats the fall changes no count, and nothing fails.
TEST(FallOut, WithoutMatchStats) {
    gametest::Run run = RunGame(Playground(1, {Put("YellowPlayer", 100, 300)}), [] {
        checkFellOffCamera(First(obj::YellowPlayer), System());
        EXPECT_EQ(First(obj::YellowPlayer), nullptr);
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// From at 100 facing right, to at 150, dist 30, half the way: to moves to
// 140; with a wall at its left, from moves by +10 instead.
TEST(Tweens, PullToTheSpotInFront) {
    struct Case {
        bool wall;
        double from, to;
    } const cases[] = {{false, 100, 140}, {true, 110, 150}};
    for (const Case& c : cases) {
        std::vector<std::string> level = {Floor(160), Put("YellowPlayer", 100, 160), Put("OrangePlayer", 150, 160)};
        if (c.wall) level.push_back(Piece("Block", 140, 100, 8, 60));
        RunGame(Playground(1, level), [&] {
            CInstance* yellow = First(obj::YellowPlayer);
            CInstance* orange = First(obj::OrangePlayer);
            Set(yellow, kslVar_facingXScale, 1);
            tweenFromPlayerForPlayerDistPercent(System(), System(), Id(yellow), Id(orange), 30, 0.5);
            EXPECT_EQ(Real(yellow, kslVar_x), c.from) << (c.wall ? "wall" : "free");
            EXPECT_EQ(Real(orange, kslVar_x), c.to) << (c.wall ? "wall" : "free");
        });
    }
}

// Only for fencers no farther apart than minDist (40): to at 60 is pulled
// to the spot 40 in front of from, half the way.
TEST(Tweens, TheMinimumDistanceActsOnlyWhenClose) {
    for (double to : {50.0, 60.0}) {
        RunGame(Playground(1, {Floor(160), Put("YellowPlayer", 100, 160), Put("OrangePlayer", to, 160)}), [&] {
            CInstance* yellow = First(obj::YellowPlayer);
            CInstance* orange = First(obj::OrangePlayer);
            Set(yellow, kslVar_facingXScale, 1);
            tweenFromPlayerForPlayerMinDistPercent(System(), System(), Id(yellow), Id(orange), 40, 0.5);
            EXPECT_EQ(Real(orange, kslVar_x), to == 60 ? 100 : 50) << to;
        });
    }
}

}  // namespace
