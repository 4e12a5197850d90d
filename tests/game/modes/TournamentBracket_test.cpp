// The tournament's bracket: seeding with byes for 1 to 8 entrants, a whole
// tournament played to its champion, and what a finished bracket ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/GameRun.h"
#include "game/Level.h"
#include "modes/TournamentBracket.h"

namespace {

using namespace gametest;
using namespace ksl;

// Live lists and grids, to see that a tournament gives back what it made.
int DataStructures() {
    int live = 0;
    for (int id = 0; id < 2000; ++id) {
        live += Builtin("ds_exists", id, 2).True() + Builtin("ds_exists", id, 5).True();
    }
    return live;
}

std::vector<double> Slots(double list) {
    std::vector<double> slots;
    for (int i = 0; i < Builtin("ds_list_size", list).Int(); ++i) slots.push_back(Builtin("ds_list_find_value", list, i).Real());
    return slots;
}

std::vector<std::vector<double>> Rounds(CInstance* t) {
    std::vector<std::vector<double>> rounds;
    for (double list : Slots(Real(t, kslVar_bracketHistory))) rounds.push_back(Slots(list));
    return rounds;
}

TEST(TournamentBracket, SeedsByesAndPlaysToTheChampion) {
    struct Case {
        int entrants, size;
        std::vector<double> byes;
    };
    const Case cases[] = {{1, 1, {}},          {2, 2, {}},    {3, 4, {3}},  {4, 4, {}},
                          {5, 8, {7, 6, 5}},   {6, 8, {7, 6}}, {7, 8, {7}}, {8, 8, {}}};
    InGame("rPlayground", [&](CInstance*) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entrants);
            const int before = DataStructures();
            Builtin("random_set_seed", 40 + c.entrants);
            SetGlobal(kslVar_players, c.entrants);
            CInstance* t = Create(obj::Tournament, 0, 0);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(Slots(Real(t, kslVar_byes)), c.byes);

            // Rounds of F, F / 2 ... 1 slots; the byes each in the second
            // slot of one of the last pairs, every entrant once, slot 0 real.
            std::vector<std::vector<double>> rounds = Rounds(t);
            ASSERT_FALSE(rounds.empty());
            std::vector<double> first = rounds[0];
            ASSERT_EQ(static_cast<int>(first.size()), c.size);
            for (size_t r = 1; r < rounds.size(); ++r) EXPECT_EQ(rounds[r].size(), rounds[r - 1].size() / 2);
            EXPECT_EQ(rounds.back().size(), 1u);
            std::set<double> byeSlots, expectedByeSlots;
            for (int i = 0; i < c.size; ++i) {
                if (first[i] >= c.entrants) byeSlots.insert(i);
            }
            for (size_t k = 0; k < c.byes.size(); ++k) expectedByeSlots.insert(c.size - 1 - 2 * k);
            EXPECT_EQ(byeSlots, expectedByeSlots);
            std::vector<double> sorted = first;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < c.size; ++i) EXPECT_EQ(sorted[i], i);
            EXPECT_LT(first[0], c.entrants);

            // Play every match, the first seat and the second winning by
            // turns: n - 1 matches, each between two real entrants; the
            // byes' pairs are settled on the way.
            int matches = 0;
            double lastWinner = first[0];
            while (Builtin("ds_list_find_value", Slots(Real(t, kslVar_bracketHistory)).back(), 0).Real() == -1 &&
                   matches < 10) {
                const double a = Get(t, kslVar_currentPlayer, At(1)).Real();
                const double b = Get(t, kslVar_currentPlayer, At(2)).Real();
                EXPECT_LT(a, c.entrants);
                EXPECT_LT(b, c.entrants);
                lastWinner = matches % 2 ? b : a;
                tournament_match_winner(t, t, Value(lastWinner));
                ++matches;
            }
            EXPECT_EQ(matches, c.entrants - 1);
            rounds = Rounds(t);
            EXPECT_EQ(rounds.back()[0], lastWinner);
            EXPECT_EQ(Get(t, kslVar_currentPlayer, At(1)).Real(), lastWinner);
            EXPECT_TRUE(Get(t, kslVar_currentPlayer, At(2)).IsUndefined());
            EXPECT_EQ(Real(t, kslVar_bracketPosition), 0);

            // A finished bracket stays as it is.
            {
                ConsoleLines console;
                byesLoseMatch(t, t, Real(t, kslVar_currentBracket));
                tournament_match_winner(t, t, Value(-1));
                EXPECT_EQ(Rounds(t), rounds);
                EXPECT_EQ(Get(t, kslVar_currentPlayer, At(1)).Real(), lastWinner);
                EXPECT_EQ(console.Count("player -1 beats player undefined"), 1);
            }
            Builtin("instance_destroy", Id(t));
            EXPECT_EQ(DataStructures(), before) << "the bracket's lists are freed";
        }
    });
}

// After the first match of five entrants the three bye pairs are settled
// at once and the second round begins; the partner of someone not in the
// round is undefined, and without a tournament -1.
TEST(TournamentBracket, ByePairsAndPartners) {
    InGame("rPlayground", [&](CInstance* self) {
        EXPECT_EQ(tournamentFindOtherPlayer(self, self, Value(0)).Real(), -1);
        Builtin("random_set_seed", 5);
        SetGlobal(kslVar_players, 5);
        CInstance* t = Create(obj::Tournament, 0, 0);
        ASSERT_NE(t, nullptr);
        const std::vector<double> first = Rounds(t)[0];
        EXPECT_EQ(tournamentFindOtherPlayer(self, self, Value(first[1])).Real(), first[0]);
        EXPECT_EQ(tournamentFindOtherPlayer(self, self, Value(first[2])).Real(), first[3]);
        EXPECT_TRUE(tournamentFindOtherPlayer(self, self, Value(42)).IsUndefined());
        EXPECT_EQ(Real(t, kslVar_currentBracket), Slots(Real(t, kslVar_bracketHistory))[0]);

        tournament_match_winner(t, t, Value(first[1]));
        const std::vector<std::vector<double>> rounds = Rounds(t);
        EXPECT_EQ(rounds[1], (std::vector<double>{first[1], first[2], first[4], first[6]}));
        EXPECT_EQ(Real(t, kslVar_currentBracket), Slots(Real(t, kslVar_bracketHistory))[1]);
        EXPECT_EQ(Real(t, kslVar_bracketPosition), 0);
        EXPECT_EQ(Get(t, kslVar_currentPlayer, At(1)).Real(), first[1]);
        EXPECT_EQ(Get(t, kslVar_currentPlayer, At(2)).Real(), first[2]);
        EXPECT_EQ(tournamentFindFirstFreeSlotInBracket(t, t, Slots(Real(t, kslVar_bracketHistory))[2]), 0);
        ConsoleLines console;
        EXPECT_EQ(tournamentFindBracketHistory(t, t, Real(t, kslVar_byes)), -1);
        EXPECT_EQ(console.Count("bracket history not found"), 1);
    });
}

}  // namespace
