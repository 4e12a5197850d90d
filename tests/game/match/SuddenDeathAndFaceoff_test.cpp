// The face-off's timer and ticks, and the way into sudden death, on the
// Match of rPlayground.
#include <gtest/gtest.h>

#include "Room/Room_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/SuddenDeathAndFaceoff.h"

namespace {

using namespace gametest;
using namespace ksl;

int Ticks() { return Count(*g_StandInLog, "playSoundAtLoopEffect " + std::to_string(snd::sndPickup)); }

// From 120 the tick sounds on exactly two frames, as the timer reaches 60
// and 0; the face-off is off from the frame it reaches 0, and then nothing
// changes, whatever the timer holds.
TEST(UpdateFaceoff, TicksAtSixtyAndZeroAndEndsAtZero) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* match = First(obj::Match);
        Set(match, kslVar_faceoff, 1);
        Set(match, kslVar_faceoffTimer, 120);
        std::vector<int> tickedAt;
        int firstOff = -1;
        for (int call = 1; call <= 130; ++call) {
            int before = Ticks();
            update_faceoff(match, match);
            if (Ticks() > before) tickedAt.push_back(call);
            if (firstOff < 0 && !Is(match, kslVar_faceoff)) firstOff = call;
        }
        EXPECT_EQ(tickedAt, (std::vector<int>{60, 120}));
        EXPECT_EQ(firstOff, 120);
        EXPECT_EQ(Real(match, kslVar_faceoffTimer), 0) << "no count once the face-off is off";

        Set(match, kslVar_faceoffTimer, 60);
        update_faceoff(match, match);
        EXPECT_EQ(Real(match, kslVar_faceoffTimer), 60);
        EXPECT_EQ(Ticks(), 2);
    });
}

// Sudden death leaves the face-off on with its timer at 0: the next frame
// turns it off at -1 without a tick.
TEST(UpdateFaceoff, AfterSuddenDeathItEndsWithoutATick) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* match = First(obj::Match);
        startSuddenDeath(self, self);
        int before = Ticks();
        update_faceoff(match, match);
        EXPECT_EQ(Real(match, kslVar_faceoff), 0);
        EXPECT_EQ(Real(match, kslVar_faceoffTimer), -1);
        EXPECT_EQ(Ticks(), before);
    });
}

// Every level sets the sudden-death fields; the four stages go to their
// sudden-death rooms, any other level stays in the room.
TEST(StartSuddenDeath, GoesToTheStagesSuddenDeathRoom) {
    const struct {
        double level;
        int room;
    } cases[] = {{20, rm::rCastleSuddenDeath}, {21, rm::rMinesSuddenDeath}, {22, rm::rSkySuddenDeath},
                 {23.7, rm::rWildsSuddenDeath}, {5, rm::rPlayground}};
    for (const auto& c : cases) {
        int room = -1;
        RunGame(Playground(2, {}, "{\"level\": " + Number(c.level) + "}"), [&] {
            CInstance* match = First(obj::Match);
            Set(match, kslVar_countDownTimer, 500);
            Set(match, kslVar_faceoff, 0);
            Set(match, kslVar_faceoffTimer, 30);
            Set(match, kslVar_leadingPlayerIndex, 2);
            startSuddenDeath(System(), System());
            for (const auto& [var, value] :
                 std::initializer_list<std::pair<const CompiledNameCell*, double>>{{&kslVar_countDownTimer, 0},
                                                                                   {&kslVar_faceoff, 1},
                                                                                   {&kslVar_faceoffTimer, 0},
                                                                                   {&kslVar_sudden_death, 1},
                                                                                   {&kslVar_leadingPlayerIndex, 0}}) {
                EXPECT_EQ(Real(match, *var), value) << var->name << " at level " << c.level;
            }
        }, [&](const sim::SimStep&) { room = CurrentRoomIndex; });
        EXPECT_EQ(room, c.room) << c.level;
    }
}

}  // namespace
