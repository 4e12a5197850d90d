// The scripted runs of tests/fixtures/sim (stage-run-<family>-<side>.json):
// in each, a local match starts in a stage's centre room and the fencer
// that wins the right of way runs, jumps and lunges by a fixed input table
// through every room of its side to the end room. Their expectations name
// the step each room is entered and the end room's; here, the rooms come in
// the stage's order and the leader, once it runs, is never held in place
// for more than 120 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"

namespace {

using namespace gametest;

constexpr int kLongestHold = 120;

struct Road {
    const char* fixture;
    int32_t leader;
    std::vector<int32_t> rooms;
};

const Road kRoads[] = {
    {"stage-run-castle-right.json", obj::YellowPlayer,
     {rm::rCastleCenter, rm::rCastleRightA, rm::rCastleRightB, rm::rCastleRightEnd}},
    {"stage-run-castle-left.json", obj::OrangePlayer,
     {rm::rCastleCenter, rm::rCastleLeftA, rm::rCastleLeftB, rm::rCastleLeftEnd}},
    {"stage-run-mines-right.json", obj::YellowPlayer,
     {rm::rMinesCenter, rm::rMinesRightA, rm::rMinesRightB, rm::rMinesRightC, rm::rMinesRightEnd}},
    {"stage-run-mines-left.json", obj::OrangePlayer,
     {rm::rMinesCenter, rm::rMinesLeftA, rm::rMinesLeftB, rm::rMinesLeftC, rm::rMinesLeftEnd}},
    {"stage-run-sky-right.json", obj::YellowPlayer,
     {rm::rSkyCenter, rm::rSkyRightA, rm::rSkyRightB, rm::rSkyRightEnd}},
    {"stage-run-sky-left.json", obj::OrangePlayer, {rm::rSkyCenter, rm::rSkyLeftA, rm::rSkyLeftB, rm::rSkyLeftEnd}},
    {"stage-run-wilds-right.json", obj::YellowPlayer,
     {rm::rWildsCenter, rm::rWildsRightA, rm::rWildsRightB, rm::rWildsRightEnd}},
    {"stage-run-wilds-left.json", obj::OrangePlayer,
     {rm::rWildsCenter, rm::rWildsLeftA, rm::rWildsLeftB, rm::rWildsLeftEnd}},
};

TEST(StageRuns, TheLeaderRunsEveryRoomInOrderAndIsNeverHeldLong) {
    for (const Road& road : kRoads) {
        std::vector<int32_t> rooms;
        bool running = false;
        int held = 0, longest = 0, longestEnd = -1;
        double lastX = -1e9;
        gametest::Run run = RunGame(Fixture(road.fixture), {}, [&](const sim::SimStep& s) {
            if (rooms.empty() || rooms.back() != CurrentRoomIndex) {
                rooms.push_back(CurrentRoomIndex);
                lastX = -1e9;  // a new room: its own place
            }
            CInstance* leader = First(road.leader);
            const double x = leader ? ksl::Real(leader, kslVar_x) : lastX;
            running = running || (leader && ksl::Real(leader, kslVar_state) == ksl::st::run);
            if (!running) return;
            held = x == lastX ? held + 1 : 0;
            if (held > longest) longest = held, longestEnd = s.step;
            lastX = x;
        });
        EXPECT_EQ(run.code, 0) << road.fixture << ": " << run.error;
        EXPECT_EQ(rooms, road.rooms) << road.fixture;
        EXPECT_TRUE(running) << road.fixture;
        EXPECT_LE(longest, kLongestHold) << road.fixture << ": held in place up to step " << longestEnd;
    }
}

}  // namespace
