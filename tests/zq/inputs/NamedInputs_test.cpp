// The local button layer of the netplay library: the game's buttons, the
// queries over the players' input states, the per-step update and the
// keyweave queries and input constants over them.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "zq/inputs/NamedInputQueries.h"
#include "zq/inputs/NamedInputs.h"

namespace {

using namespace ksl;

// Left of slot 0 held in steps 0 and 1, let go in 2 and 3, held in 4: the
// four combinations of current and previous.
TEST(ZqButtons, CheckPreviousPressedReleased) {
    struct Row {
        double check, previous, pressed, released;
    } const expected[] = {{1, 0, 1, 0}, {1, 1, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}, {1, 0, 1, 0}};
    std::vector<Row> seen;
    gametest::RunGame("{\"frames\": 5, \"input\": [{\"step\": 0, \"player1\": [1, 0, 0, 0, 0, 0]}, {\"step\": 2}, "
                      "{\"step\": 4, \"player1\": [1, 0, 0, 0, 0, 0]}]}",
                      {}, [&](const sim::SimStep&) {
                          CInstance* self = gametest::System();
                          seen.push_back({zq_button_check(self, self, 0, 0), zq_button_previous(self, self, 0, 0),
                                          zq_button_pressed(self, self, 0, 0), zq_button_released(self, self, 0, 0)});
                          // Outside a flow the plain and asynchronous forms agree.
                          EXPECT_EQ(zq_button_check_async(self, self, 0, 0), seen.back().check);
                          EXPECT_EQ(zq_button_previous_async(self, self, 0, 0), seen.back().previous);
                          EXPECT_EQ(zq_button_pressed_async(self, self, 0, 0), seen.back().pressed);
                          EXPECT_EQ(zq_button_released_async(self, self, 0, 0), seen.back().released);
                      });
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].check, expected[i].check) << i;
        EXPECT_EQ(seen[i].previous, expected[i].previous) << i;
        EXPECT_EQ(seen[i].pressed, expected[i].pressed) << i;
        EXPECT_EQ(seen[i].released, expected[i].released) << i;
    }
}

// An unknown id gives 0 and warns (pressed once, released twice), never
// with warnings off; a slot without a player gives 0 silently.
TEST(ZqButtons, UnknownIdsWarnAndEmptySlotsAreSilent) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        auto warnings = [&] {
            int n = 0;
            for (size_t at = 0; (at = console.text.find("[zq:Warning] \"7\" is not a known button.", at)) != std::string::npos; ++at) ++n;
            return n;
        };
        EXPECT_EQ(zq_button_pressed(self, self, 0, 7), 0);
        EXPECT_EQ(warnings(), 1);
        console.Clear();
        EXPECT_EQ(zq_button_released(self, self, 0, 7), 0);
        EXPECT_EQ(warnings(), 2);
        console.Clear();
        SetGlobal(kslVar_g_zq_debug_warnings, 0);
        EXPECT_EQ(zq_button_released(self, self, 0, 7), 0);
        EXPECT_EQ(warnings(), 0);
        SetGlobal(kslVar_g_zq_debug_warnings, 1);
        EXPECT_EQ(zq_button_check(self, self, 5, 0), 0);
        EXPECT_EQ(zq_button_released(self, self, 5, 7), 0);
        EXPECT_EQ(console.text, "") << "an empty slot: nothing read, nothing said";
    });
}

// A button defined after the players' states were made lies outside their
// buttons vectors: reading it takes the built-in's path, with its line, and
// gives 0; the known buttons still read their cells.
TEST(ZqButtons, AButtonBeyondTheStatesReadsThroughTheBuiltIn) {
    gametest::InGame("", [](CInstance* self) {
        zq_button_define(self, self, 20, "late", "id_left");
        ConsoleCapture console;
        EXPECT_EQ(zq_button_check(self, self, 0, 20), 0);
        EXPECT_NE(console.text.find("index out of bounds reading [9,0] - size is [9,1]"), std::string::npos)
            << console.text;
        console.Clear();
        EXPECT_EQ(zq_button_check(self, self, 0, 0), 0);
        EXPECT_EQ(console.text, "");
    });
}

// The game's nine buttons; a second definition of an id is refused.
TEST(ZqButtons, TheGamesButtonsAndARefusedSecondDefinition) {
    gametest::InGame("", [](CInstance* self) {
        EXPECT_EQ(GlobalReal(kslVar_g_zq_button_count), 9);
        struct Case {
            double id, index;
            const char* name;
        } const cases[] = {{0, 0, "left"}, {5, 5, "attack"}, {8, 6, "jump"}, {9, 7, "back"}, {10, 8, "start"}, {6, -1, ""}};
        for (const Case& c : cases) {
            EXPECT_EQ(zq_button_get_idnex(self, self, c.id), c.index) << c.id;
            if (c.index >= 0) {
                EXPECT_STREQ(Global(kslVar_g_zq_button_names, At(c.index)).Text(), c.name);
            }
        }
        ShownDialogs().clear();
        zq_button_define(self, self, 4, "other", "id_left");
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_NE(ShownDialogs()[0].text.find("A button with id '4' already exists!"), std::string::npos);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_button_count), 9);
        zq_button_define(self, self, 20, "", "");
        EXPECT_STREQ(Global(kslVar_g_zq_button_names, At(9)).Text(), "Button 10") << "a default name";
    });
}

// Jump is read by buttons 4 and 8 alike; by name and player; any player.
TEST(KeyweaveQueries, ByNameByNumberAndAnyPlayer) {
    gametest::RunGame("{\"frames\": 1, \"input\": [{\"step\": 0, \"player2\": [0, 0, 0, 0, 1, 0]}]}", {},
                      [](const sim::SimStep&) {
                          CInstance* self = gametest::System();
                          EXPECT_EQ(zq_button_check(self, self, 1, 4), 1);
                          EXPECT_EQ(zq_button_check(self, self, 1, 8), 1) << "buttons 4 and 8 agree";
                          EXPECT_EQ(keyweave_down(self, self, "jump", 2), 1);
                          EXPECT_EQ(keyweave_down(self, self, "jump"), 0) << "no player: slot 0";
                          EXPECT_EQ(keyweave_down(self, self, "Jump", 2), 0) << "names are case-sensitive";
                          EXPECT_EQ(keyweave_down(self, self, "bark", 2), 0);
                          EXPECT_EQ(keyweave_pressed(self, self, "jump", 2), 1);
                          EXPECT_EQ(keyweave_released(self, self, "jump", 2), 0);
                          EXPECT_EQ(keyweave_down_any_player(self, self, 8), 1);
                          EXPECT_EQ(keyweave_pressed_any_player(self, self, 4), 1);
                          EXPECT_EQ(keyweave_released_any_player(self, self, 4), 0);
                          EXPECT_EQ(keyweave_pressed_any_player(self, self, 0), 0);
                      });
}

TEST(KeyweaveQueries, InputConstants) {
    struct Case {
        double number;
        const char* name;
        double back;
    } const cases[] = {{0, "left", 0},  {1, "right", 1}, {2, "up", 2},      {3, "down", 3},   {4, "jump", 4},
                       {5, "attack", 5}, {6, "", -1},    {7, "", -1},      {8, "jump", 4},   {9, "back", 9},
                       {10, "start", 10}, {11, "", -1},  {8.7, "jump", 4}, {-1, "", -1}};
    for (const Case& c : cases) {
        EXPECT_STREQ(input_constant_to_string(c.number), c.name) << c.number;
        EXPECT_EQ(input_constant_from_string(c.name), c.back) << c.number;
    }
    EXPECT_EQ(input_constant_from_string("Left"), -1);
    EXPECT_EQ(input_constant_from_string(4), -1) << "a number is no name";
}

// keyweave_set_rumble only raises; a player without a manager changes nothing.
TEST(KeyweaveQueries, RumbleOnlyRises) {
    gametest::InGame("", [](CInstance* self) {
        // The start-up room's managers of players 1 and 2.
        double a = Id(gametest::First(obj::InputForPlayer1)), b = Id(gametest::First(obj::InputForPlayer2));
        keyweave_set_rumble(self, self, 0.3);
        keyweave_set_rumble(self, self, 0.2);
        EXPECT_EQ(RealOf(a, kslVar_rumble), 0.3);
        EXPECT_EQ(RealOf(b, kslVar_rumble), 0.3);
        keyweave_set_rumble(self, self, 0.5, 2);
        EXPECT_EQ(RealOf(a, kslVar_rumble), 0.3);
        EXPECT_EQ(RealOf(b, kslVar_rumble), 0.5);
        keyweave_set_rumble(self, self, 0.9, 3);
        EXPECT_EQ(RealOf(a, kslVar_rumble), 0.3);
        EXPECT_EQ(RealOf(b, kslVar_rumble), 0.5);
        EXPECT_EQ(setRumble(1, 0.5), 0);
    });
}

}  // namespace
