// The win record's statistics and the reset of the win counts.
#include <gtest/gtest.h>

#include "game/Level.h"
#include "modes/WinCountReset.h"
#include "modes/WinHistoryAndPlayerStatistics.h"

namespace {

using namespace gametest;
using namespace ksl;

// Each record is written straight into the live history list, oldest winner first, and every
// statistic is then read both from its own function and through the numeric stat code.
TEST(WinHistory, StatisticsOfARecord) {
    struct Case {
        std::vector<double> record;
        double player, wins, losses, streak, recent;
    } const cases[] = {
        {{}, 1, 0, 0, 0, 0},
        {{}, 2, 0, 0, 0, 0},
        {{1, 2, 2}, 2, 2, 1, 2, 2},
        {{1, 2, 2}, 1, 1, 2, 0, 2},
        {{1, 2, 2}, 3, 0, 0, 0, 2},  // no opponent: losses count the 0s, which the record never holds
    };
    InGame("", [&](CInstance* self) {
        Value history = Get(self, kslVar_winningPlayerHistory);
        for (const Case& c : cases) {
            // The cases share one list; without the clear, the second {1, 2, 2} case would count
            // two wins for player 1, not one.
            Builtin("ds_list_clear", history);
            for (double winner : c.record) Builtin("ds_list_add", history, winner);
            EXPECT_EQ(getPlayerWins(self, self, c.player), c.wins) << c.player;
            EXPECT_EQ(getPlayerLosses(self, self, c.player), c.losses) << c.player;
            // The streak runs back from the newest entry: in {1, 2, 2} player 2 has 2, while
            // player 1 has 0 despite an earlier win.
            EXPECT_EQ(getPlayerWinStreak(self, self, c.player), c.streak) << c.player;
            EXPECT_EQ(recentWinner(self, self), c.recent);
            // For player 2 in {1, 2, 2}, rounding 1.9 up to code 2 would give 1 loss instead of 2
            // wins.
            EXPECT_EQ(findStatValueForPlayerIndex(self, self, 1.9, c.player), c.wins) << "truncated to 1";
            EXPECT_EQ(findStatValueForPlayerIndex(self, self, 2, c.player), c.losses);
            EXPECT_EQ(findStatValueForPlayerIndex(self, self, 3, c.player), c.streak);
            // Codes just outside 1 to 3 give 666, whatever the record holds.
            for (double code : {0.0, 4.0}) EXPECT_EQ(findStatValueForPlayerIndex(self, self, code, c.player), 666);
        }
    });
}

TEST(WinHistory, KeyboardKeyOfAPlayer) {
    InGame("", [](CInstance* self) {
        // Has to come before the map is stored below, while customKeys has no entry for the
        // player.
        EXPECT_TRUE(getPlayerIndexKeyboardKey(self, self, 1, Value("jump")).IsUndefined()) << "never assigned";
        Value keys = Builtin("ds_map_create");
        Builtin("ds_map_add", keys, "jump", 90);
        Set(self, kslVar_customKeys, keys, At(2));
        EXPECT_EQ(getPlayerIndexKeyboardKey(self, self, 2, Value("jump")).Real(), 90);
    });
}

// The eight counts go back to 0; missing keys come back, others stay.
TEST(ClearWins, ResetsTheFourLevelsOfBothPlayers) {
    InGame("", [](CInstance* self) {
        // These are map handles taken before the reset, so the checks below also require clearWins
        // to work in the same maps.
        Value one = Get(self, kslVar_wins, At(1)), two = Get(self, kslVar_wins, At(2));
        Builtin("ds_map_replace", one, 21, 3);
        Builtin("ds_map_delete", one, 22);
        Builtin("ds_map_add", one, 99, 5);
        Builtin("ds_map_clear", two);
        clearWins(self, self);
        for (const Value& map : {one, two}) {
            for (int level = 20; level <= 23; ++level) {
                ASSERT_TRUE(Builtin("ds_map_exists", map, level).True()) << level;
                EXPECT_EQ(Builtin("ds_map_find_value", map, level).Real(), 0) << level;
            }
        }
        EXPECT_EQ(Builtin("ds_map_find_value", one, 99).Real(), 5);
        // Four levels plus the foreign key 99.
        EXPECT_EQ(Builtin("ds_map_size", one).Real(), 5);
        EXPECT_EQ(Builtin("ds_map_size", two).Real(), 4);
    });
}

// Without a System the reset touches nothing and reports nothing.
TEST(ClearWins, WithoutASystemDoesNothing) {
    InGame("", [](CInstance* self) {
        Value one = Get(self, kslVar_wins, At(1));
        // A count other than 0, so that a reset that went ahead would show.
        Builtin("ds_map_replace", one, 20, 3);
        // Deactivation hides the instance from object lookups without destroying it.
        Builtin("instance_deactivate_object", obj::System);
        clearWins(self, self);
        Builtin("instance_activate_object", obj::System);
        EXPECT_EQ(Builtin("ds_map_find_value", one, 20).Real(), 3);
    });
}

}  // namespace
