// The arcade ladder: its scripts, and runs from the title screen through
// the progress screen, a rung's match decided for a player, the
// statistics and on to the next rung, the same rung, or the completion.
#include <gtest/gtest.h>

#include <functional>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/menus/MenuPresses.h"
#include "match/GeneralUtilities.h"
#include "modes/ArcadeLadder.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/MatchVictory.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kShifting = 5646466;

TEST(ArcadeLadder, ScriptsOfTheRun) {
    InGame("rBeatGameStats", [](CInstance* self) {
        for (auto [code, next] : std::vector<std::pair<double, double>>{{20, 21}, {21, 23}, {23, 22}, {22, 20}, {5, 0}})
            EXPECT_EQ(nextLevel(code), next) << code;
        CInstance* run = Create(obj::ArcadeMode, 0, 0);
        EXPECT_EQ(Real(run, kslVar_totalLevels), 16);
        EXPECT_EQ(Real(run, kslVar_level), 1);
        EXPECT_EQ(Builtin("ds_map_find_value", Get(run, kslVar_locationMap), 1).Real(), 21);
        EXPECT_EQ(Builtin("ds_map_find_value", Get(run, kslVar_personalityMap), 1).Real(), 5);
        EXPECT_EQ(SystemVar(kslVar_flow), 2);
        EXPECT_TRUE(levelContainsPersonality(self, self, 13, kShifting));
        EXPECT_FALSE(levelContainsPersonality(self, self, 12, kShifting));
        // The opponent's colour of another rung leaves the run on its own.
        getPlayerColorForLevel(self, self, 14);
        EXPECT_EQ(Real(run, kslVar_level), 1);
        // Rung 1 in a room no wider than the view: 0.125 x rooms + 0.0625,
        // rooms being 1 outside the stages.
        EXPECT_DOUBLE_EQ(getArcadeModeDifficulty(self, self), 0.125 + 0.0625);
        Set(run, kslVar_level, 9);
        const double higher = getArcadeModeDifficulty(self, self);
        EXPECT_GT(higher, 0.1875 + 0.5) << "the curve has risen most of its way by half the ladder";
        EXPECT_LE(higher, 1);
    });
}

// The road of title-arcade.json, run on: the fixture's first rung, with
// `before` run once the match has begun (step 90), then the match won by
// the given player at step 150 and start pressed at step `startAt`.
struct Climb {
    int statsAt = -1, nextAt = -1;
    int32_t next = -1;
    double level = -1, winner = -1;
    double elapsedAtFinish = -1, elapsedOnStats = -1, elapsedPaused = -1;
    std::vector<std::string> drawn;  // on the screen after the statistics
};
Climb Play(double winner, std::function<void(CInstance* run)> before = {}, int startAt = 560) {
    std::string text = Fixture("title-arcade.json");
    const std::string frames = "\"frames\": 200";
    text.replace(text.find(frames), frames.size(), "\"frames\": " + std::to_string(startAt + 12));
    const std::string last = "{\"step\": 81}";
    text.replace(text.find(last), last.size(),
                 last + ", {\"step\": " + std::to_string(startAt) + ", \"player1\": [0, 0, 0, 0, 0, 0, 0, 1]}, " +
                     "{\"step\": " + std::to_string(startAt + 1) + "}");
    BuiltinSpy spy({"draw_text"});
    Climb climb;
    bool finished = false;
    RunGame(text, [&] { spy.Install(); }, [&](const sim::SimStep& s) {
        CInstance* run = First(obj::ArcadeMode);
        if (s.step == 90 && before) before(run);
        if (s.step == 150) showWinningPlayerIndex(System(), System(), winner);
        if (!finished && First(obj::Match) && MatchVar(kslVar_finished) == 1) {
            finished = true;
            climb.elapsedAtFinish = Real(run, kslVar_framesElapsed);
        }
        if (climb.statsAt < 0 && CurrentRoomIndex == rm::rMatchStats) {
            climb.statsAt = s.step;
            climb.winner = RealOf(obj::MatchStats, kslVar_winningPlayerIndex);
        }
        if (s.step == startAt - 10) {
            climb.elapsedOnStats = Real(run, kslVar_framesElapsed);
            Create(obj::PauseController, 0, 0);
        }
        if (s.step == startAt - 5) {
            climb.elapsedPaused = Real(run, kslVar_framesElapsed);
            ksl::kill(System(), System(), obj::PauseController);
        }
        if (s.step == startAt) spy.calls.clear();
        if (climb.nextAt < 0 && s.step > startAt && CurrentRoomIndex != rm::rMatchStats) {
            climb.nextAt = s.step;
            climb.next = CurrentRoomIndex;
            climb.level = run ? Real(run, kslVar_level) : -1;
        }
        if (s.step == startAt + 5) climb.drawn = spy.calls;
    });
    return climb;
}

TEST(ArcadeLadder, AWinClimbsARungAndALossFightsItAgain) {
    struct Case {
        const char* what;
        double winner, level;
    } const cases[] = {{"won by player 1", 1, 2}, {"won by player 2", 2, 1}};
    for (const Case& c : cases) {
        Climb climb = Play(c.winner);
        ASSERT_GT(climb.statsAt, 150) << c.what;
        EXPECT_LT(climb.statsAt, 540) << c.what;
        EXPECT_EQ(climb.winner, c.winner) << c.what;
        EXPECT_EQ(climb.next, rm::rArcadeProgress) << c.what;
        EXPECT_EQ(climb.nextAt, 561) << c.what;
        EXPECT_EQ(climb.level, c.level) << c.what;
        // The play time stands still once the match is finished, on the
        // statistics screen and while paused.
        EXPECT_GT(climb.elapsedAtFinish, 60) << c.what;
        EXPECT_EQ(climb.elapsedOnStats, climb.elapsedAtFinish) << c.what;
        EXPECT_EQ(climb.elapsedPaused, climb.elapsedAtFinish) << c.what;
    }
}

TEST(ArcadeLadder, TheLastRungWonCompletesTheGame) {
    double elapsed = -1;
    Climb climb = Play(1, [&](CInstance* run) { Set(run, kslVar_level, 16); });
    EXPECT_EQ(climb.next, rm::rBeatGameStats);
    EXPECT_EQ(climb.level, 16) << "never a rung 17";
    bool complete = false;
    for (const std::string& call : climb.drawn) complete = complete || call.find("GAME COMPLETE##TIME#") != std::string::npos;
    EXPECT_TRUE(complete);
    (void)elapsed;
}

}  // namespace
