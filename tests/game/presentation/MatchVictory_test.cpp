// The victory of a local match (started as the menus start one) declared
// by hand: what it records, the console lines, and the achievements each
// mode, sudden death and comeback grant.
#include <gtest/gtest.h>

#include <functional>

#include "Object/Instance_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "presentation/MatchVictory.h"

namespace {

using namespace gametest;
using namespace ksl;

// Runs `body` in the second step of a versus match on the castle, with the
// console lines it printed.
std::vector<std::string> InAMatch(const std::function<void()>& body) {
    // Declared before the run so that it is alive while the step callback reads the static
    // Lines().
    ConsoleLines console;
    std::vector<std::string> printed;
    gametest::Run run = RunGame("{\"startMatch\": true, \"frames\": 2, \"system\": {\"flow\": 4, \"level\": 20}}", {},
                                [&](const sim::SimStep& s) {
                                    // Steps count from 0, so step 1 is the second and last of the
                                    // two frames; the first has run in full by then.
                                    if (s.step != 1) return;
                                    // Lines printed while the match started sit below this index.
                                    // Copying from it on leaves just what the body printed, so
                                    // callers can index from 0.
                                    const size_t before = ConsoleLines::Lines().size();
                                    body();
                                    printed.assign(ConsoleLines::Lines().begin() + before, ConsoleLines::Lines().end());
                                });
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
    // this one returns the lines.
    EXPECT_EQ(run.code, 0) << run.error;
    return printed;
}

// Calls the victory script directly with the System instance as both self and other, so no fencing
// has to lead up to the win.
void Win(double player) { showWinningPlayerIndex(System(), System(), player); }

// Keeps the printed order, so comparing the result with a list also checks the order of the grants
// and that none is repeated.
std::vector<std::string> Achieved(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    const std::string tail = " achieved";
    for (const std::string& l : lines) {
        // The size test comes first so that the subtraction cannot wrap below zero. "comeback
        // achieved" has 17 characters and the tail 9, so the last 9 are compared and the first 8,
        // "comeback", are kept.
        if (l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) {
            names.push_back(l.substr(0, l.size() - tail.size()));
        }
    }
    return names;
}

TEST(MatchVictory, RecordsTheWinOnceAndPrintsIt) {
    // The -1 starts differ from every expected value, so a body that never ran cannot pass.
    double winner = -1, finished = -1, alarm = -1, nextWinner = -1, castleWins = -1;
    int history = -1, screens = -1, historyAfter = -1;
    std::vector<std::string> lines = InAMatch([&] {
        SetOf(obj::Match, kslVar_comeback, 1, At(1));
        SetGlobal(kslVar_players, 8);
        CInstance* t = Instance_FindById(Int(make(System(), System(), obj::Tournament)));
        // The winner's number picks the slot: player 1 wins, slot 1 holds 6, and nextWinner is
        // expected to become 6.
        Set(t, kslVar_currentPlayer, 6, At(1));
        const Value list = Of(obj::System, kslVar_winningPlayerHistory);
        history = Builtin("ds_list_size", list).Int();
        Win(1);
        // Names the other player on purpose: if it counted, the winner would change and the
        // history would grow by two.
        Win(2);  // the match is already won
        historyAfter = Builtin("ds_list_size", list).Int();
        winner = RealOf(obj::MatchStats, kslVar_winningPlayerIndex);
        finished = MatchVar(kslVar_finished);
        // Read in the same step as the win, before the alarm has counted down from 180.
        alarm = Get(First(obj::Match), kslVar_alarm, At(0)).Real();
        nextWinner = Real(t, kslVar_nextWinner);
        screens = Builtin("instance_number", obj::ShowMatchStats).Int();
        castleWins = Builtin("ds_map_find_value", Of(obj::System, kslVar_wins, At(1)), 20).Real();
    });
    EXPECT_EQ(winner, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(alarm, 180);
    EXPECT_EQ(nextWinner, 6);
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(historyAfter, history + 1);
    EXPECT_EQ(castleWins, 1);
    // Fatal, since the four lookups below would read past the end of a shorter list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "tournament start");
    EXPECT_EQ(lines[1], "yellowPlayer wins match!");
    EXPECT_EQ(lines[2], "yellow comeback 1");
    EXPECT_EQ(lines[3], "orange comeback 0");
    EXPECT_EQ(Achieved(lines), (std::vector<std::string>{"comeback", "playedLevel", "kills"}));
}

// A level without an entry in the winner's map gets none (nothing to add to).
TEST(MatchVictory, ALevelWithoutAnEntryStaysWithout) {
    // Starts true, so the test fails if the body never runs.
    bool entry = true;
    InAMatch([&] {
        // Changed only after the match has started on level 20, so the win alone meets the level
        // without an entry.
        SetOf(obj::System, kslVar_level, 24);
        Win(2);
        entry = Builtin("ds_map_exists", Of(obj::System, kslVar_wins, At(2)), 24).True();
    });
    EXPECT_FALSE(entry);
}

// In flow 4 sudden death grants slowPlayed and leaves out comeback. Flow 2 never grants
// slowPlayed, and player 2's comeback earns nothing there. Flow 790474 gives the results of flow 2
// when server is set; otherwise it grants slowPlayed in sudden death and no comeback. The last
// three flows grant nothing at all.
TEST(MatchVictory, AchievementsByModeSuddenDeathAndComeback) {
    struct Case {
        double flow;
        bool suddenDeath;
        int cameBack;  // the player whose comeback flag is set, 0 none
        bool server;
        double winner;
        std::vector<std::string> achieved;
    } const cases[] = {
        {4, false, 1, false, 1, {"comeback", "playedLevel", "kills"}},
        {4, true, 1, false, 1, {"slowPlayed", "playedLevel", "kills"}},
        {4, false, 2, false, 1, {"playedLevel", "kills"}},
        {4, true, 2, false, 2, {"slowPlayed", "playedLevel", "kills"}},
        {2, false, 1, false, 1, {"comeback", "playedLevel", "kills"}},
        {2, true, 1, false, 1, {"playedLevel", "kills"}},
        {2, false, 2, false, 2, {"playedLevel", "kills"}},
        {790474, false, 1, true, 1, {"comeback", "playedLevel", "kills"}},
        {790474, false, 1, false, 1, {"playedLevel", "kills"}},
        {790474, true, 2, false, 2, {"slowPlayed", "playedLevel", "kills"}},
        {790474, true, 2, true, 2, {"playedLevel", "kills"}},
        {3, false, 1, false, 1, {}},
        {9836834, false, 1, false, 1, {}},
        {1, true, 1, false, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = InAMatch([&] {
            // Each case starts its own match in flow 4 and switches here, just before the win, so
            // the start is the same for all modes.
            SetOf(obj::System, kslVar_flow, c.flow);
            SetOf(obj::System, kslVar_server, c.server ? 1 : 0);
            SetOf(obj::Match, kslVar_sudden_death, c.suddenDeath ? 1 : 0);
            if (c.cameBack) SetOf(obj::Match, kslVar_comeback, 1, At(c.cameBack));
            Win(c.winner);
        });
        EXPECT_EQ(Achieved(lines), c.achieved)
            << "flow " << c.flow << " sudden death " << c.suddenDeath << " comeback " << c.cameBack << " server "
            << c.server << " winner " << c.winner;
    }
}

// Kills of both players summed, and the match's frames, at their thresholds.
TEST(MatchVictory, TheHundredKillsAndHourLongMatches) {
    // Each threshold is met exactly and then missed by one: 60 + 40 = 100 kills grants and 99 does
    // not, 72000 frames grants and 71999 does not. Neither player reaches 100 alone, so only the
    // sum can pass.
    struct Case {
        double kills1, kills2, frames;
        std::vector<std::string> achieved;
    } const cases[] = {
        {60, 40, 0, {"playedLevel", "kills", "hundredKillsMatch"}},
        {60, 39, 0, {"playedLevel", "kills"}},
        {0, 0, 72000, {"playedLevel", "kills", "hourLongMatch"}},
        {0, 0, 71999, {"playedLevel", "kills"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = InAMatch([&] {
            // Overwritten in the same step as the win, so no further step can add to the counts
            // before they are judged.
            CInstance* stats = First(obj::MatchStats);
            Set(stats, kslVar_kills, c.kills1, At(1));
            Set(stats, kslVar_kills, c.kills2, At(2));
            Set(stats, kslVar_frames, c.frames);
            Win(2);
        });
        EXPECT_EQ(Achieved(lines), c.achieved) << c.kills1 << "+" << c.kills2 << " kills, " << c.frames << " frames";
    }
}

}  // namespace
