// The keyweave library's scripts over the start-up room's managers of
// players 1 and 2: display names, angles and directions, the managers'
// numbering, their lookup, and the netplay library's input handler.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameRun.h"
#include "input/keyweave/InputDisplayNames.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "match/GeneralUtilities.h"
#include "netplay/NetplaySetUpAndLocalInput.h"
#include "support/ConsoleCapture.h"
#include "zq/inputs/NamedInputQueries.h"

namespace {

using gametest::Builtin;
using namespace ksl;

// Gives the id of the object's first instance as a double, the form that Of, SetOf and RealOf take
// here. Where a script needs the manager itself as its self, the tests turn the id back with
// Instance_FindById.
double Manager(int32_t object) { return Id(gametest::First(object)); }

// Writes a held value straight into the manager's inputsDown map, so a query in the same step sees
// it without any key or pad. Values are analog: 0.5 or 0.6 is as valid as 0 or 1.
void SetDown(double manager, const char* name, double value) {
    Builtin("ds_map_set", Of(manager, kslVar_inputsDown), name, value);
}

TEST(KeyweaveNames, GamepadAndKeyboardNames) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            double code;
            const char* name;
        } const pads[] = {{32770, "face_2"}, {999, "unknown 999"}, {101.5, "L_joy_d"}, {105, "l_trig"},
                          {32775, "l_trig"}, {110, "r_trig"}, {32788, "gp_axisrv"}, {0, "unknown 0"}};
        // Two codes may share a name: 105 and 32775 both give "l_trig". A half such as 101.5 is a
        // code of its own, while 0 and 999 have no entry and come back inside the "unknown" text.
        for (const Case& c : pads)
            EXPECT_STREQ(keyweave_get_gamepad_string(self, self, c.code).Text(), c.name) << c.code;
        // A fractional code is written with two decimals, so 12.5 becomes "12.50", while the whole
        // number 999 above shows none.
        EXPECT_STREQ(keyweave_get_gamepad_string(self, self, 12.5).Text(), "unknown 12.50")
            << "the code as given";
        // The keyboard has its own table: 105 is "NUM_9" here but "l_trig" for a pad. Codes 108
        // and 112 come back as the characters with those codes, "l" and "p".
        const Case keys[] = {{65, "A"}, {13, "enter"}, {160, "l_shift"}, {105, "NUM_9"}, {108, "l"},
                             {112, "p"}, {48, "0"},    {27, "esc"}};
        for (const Case& c : keys)
            EXPECT_STREQ(keyweave_get_keyboard_string(self, self, c.code).Text(), c.name) << c.code;
        // A code without a name falls back to its character even when that is unprintable: 16 is
        // the single byte 0x10.
        EXPECT_STREQ(keyweave_get_keyboard_string(self, self, 16).Text(), "\x10");
        EXPECT_STREQ(keyweave_get_keyboard_string(self, self, "40").Text(), "down") << "a numeric text";
    });
}

TEST(KeyweaveAngles, TweenAndDirection) {
    struct Tween {
        double a, b, turn;
    } const tweens[] = {{10, 350, 20},  {350, 10, -20},  {180, 0, -180},
                        {0, 180, -180}, {-90, 90, -180}, {725, 0, 5}};
    // The turn is a - b wrapped into -180 up to but not including 180. For 10 and 350, -340 plus
    // 360 gives 20; for 725 and 0, two full turns come off and leave 5. Exactly half a turn is
    // -180 whichever angle comes first.
    for (const Tween& t : tweens) EXPECT_DOUBLE_EQ(keyweave_tween(t.a, t.b), t.turn) << t.a << " " << t.b;

    gametest::InGame("", [](CInstance* self) {
        double p1 = Manager(obj::InputForPlayer1);
        struct Case {
            double up, down, left, right, direction;
        } const cases[] = {{0, 0, 0, 0, -1}, {0, 0, 0, 1, 0},  {1, 0, 0, 0, 90},   {1, 0, 0, 1, 45},
                           {0, 1, 1, 0, 225}, {0, 0, 1, 1, -1}, {0, 0.5, 0, 0, 270}};
        // Each case sets all four names because the map keeps the values of the case before.
        // Nothing held and opposites held together both give -1. Up is 90, so angles run
        // counterclockwise from right, and a half-pressed down still points to 270.
        for (const Case& c : cases) {
            SetDown(p1, "up", c.up);
            SetDown(p1, "down", c.down);
            SetDown(p1, "left", c.left);
            SetDown(p1, "right", c.right);
            EXPECT_NEAR(keyweave_direction(self, self, "up", "down", "left", "right", 1), c.direction, 1e-9)
                << c.up << c.down << c.left << c.right;
        }
        // The script form: three arguments give -1; without a player, player 1.
        SetDown(p1, "down", 0);
        // The loop leaves down at 0.5 and the rest at 0. With down cleared and right held, the
        // full call below has a direction, 0, so the -1 of the three-argument call comes from the
        // missing argument and not from idle inputs.
        SetDown(p1, "right", 1);
        EXPECT_EQ(Script(ksl_Script_keyweave_direction, self, self, "up", "down", "left").Real(), -1);
        EXPECT_EQ(Script(ksl_Script_keyweave_direction, self, self, "up", "down", "left", "right").Real(), 0);
        // A player without a manager reads 0 after the finder's line.
        ConsoleCapture console;
        // Player 3 has no manager, so each of the four names reads 0 and the direction is -1, as
        // with nothing held.
        EXPECT_EQ(keyweave_direction(self, self, "up", "down", "left", "right", 3), -1);
        EXPECT_TRUE(console.Contains("Input Manager child not found for player 3")) << console.text;
        EXPECT_EQ(keyweave_analog(self, self, "right", 3).Real(), 0);
        // Player 1's right is still 1. With player 2's set as well, the call without a player
        // gives 1 whichever manager answers.
        SetDown(Manager(obj::InputForPlayer2), "right", 1);
        EXPECT_EQ(keyweave_analog(self, self, "right").Real(), 1) << "one argument: a manager answers";
        // An unknown name on an existing manager gives undefined, unlike the missing manager
        // above, which gives 0.
        EXPECT_TRUE(keyweave_analog(self, self, "bark", 1).IsUndefined());
    });
}

// Managers number by creation order; the object decides only the defaults.
// A name defined twice is listed twice and keeps its first bindings.
TEST(KeyweaveManagers, NumberedByCreationOrder) {
    gametest::InGame("", [](CInstance* self) {
        EXPECT_EQ(RealOf(Manager(obj::InputForPlayer1), kslVar_playerSlot), 1);
        EXPECT_EQ(RealOf(Manager(obj::InputForPlayer2), kslVar_playerSlot), 2);
        // Killing the parent object takes both managers with it, so the next one made starts the
        // numbering again at 1.
        kill(self, self, obj::InputManager);
        double lone = make(self, self, obj::InputForPlayer2);
        EXPECT_EQ(RealOf(lone, kslVar_playerSlot), 1);
        EXPECT_STREQ(Of(lone, kslVar_replayFilename).Text(), "player_1_replay.txt");
        // The slot and replay file name follow the number 1, but the key is still the
        // InputForPlayer2 default, 37, and not player 1's 65.
        EXPECT_EQ(Builtin("ds_map_find_value", Of(lone, kslVar_customKeys), "left").Real(), 37);
        EXPECT_EQ(keyweave_find_inputmanager_child_by_player(self, self, 1), lone);
        // InputForPlayer4 is made before InputForPlayer3 on purpose: it gets slot 2 and the other
        // slot 3, which shows that the number in the object's name plays no part.
        double third = make(self, self, obj::InputForPlayer4),
               fourth = make(self, self, obj::InputForPlayer3);
        EXPECT_EQ(RealOf(third, kslVar_playerSlot), 2);
        EXPECT_EQ(RealOf(fourth, kslVar_playerSlot), 3);
        EXPECT_EQ(Builtin("ds_list_size", Of(third, kslVar_inputs)).Real(), 6);
        EXPECT_EQ(Builtin("ds_map_find_value", Of(third, kslVar_customKeys), "up").Real(), 101) << "keypad 5";

        CInstance* m = Instance_FindById(Int(lone));
        // The input goes to the manager passed as self. "left" already exists, so the list grows
        // from 8 to 9 entries, yet neither 99 nor 32769 replaces its default key and stick
        // binding.
        keyweave_add_input(m, m, "left", 99, 32769);
        EXPECT_EQ(Builtin("ds_list_size", Of(lone, kslVar_inputs)).Real(), 9);
        EXPECT_EQ(Builtin("ds_map_find_value", Of(lone, kslVar_defaultKeys), "left").Real(), 37);
        EXPECT_EQ(Builtin("ds_map_find_value", Of(lone, kslVar_defaultGamepadInputs), "left").Real(),
                  kLeftStickLeft);
    });
}

TEST(KeyweaveManagers, ABareManagerEndsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process has to end with code 1 and print the message to its error output. The manager is
    // made in the start callback, and the death test runs this in a child process, so the test
    // runner itself survives.
    EXPECT_EXIT(gametest::RunGame("{\"frames\": 5}",
                                  [] {
                                      CInstance* self = gametest::System();
                                      make(self, self, obj::InputManager);
                                  }),
                ::testing::ExitedWithCode(1),
                "InputManager is a parent object that should not be instantiated. Try making InputForPlayer1 "
                "instead!");
}

TEST(KeyweaveManagers, LookupByPlayerAndByPad) {
    gametest::InGame("", [](CInstance* self) {
        double p1 = Manager(obj::InputForPlayer1), p2 = Manager(obj::InputForPlayer2);
        // The slot and interface are set by hand, so the lookup needs no hardware. A match needs
        // both: slot 1 with directInput 1 is found, while slot 1 with interface 0 is not.
        SetOf(p2, kslVar_gamepadSlot, 1);
        SetOf(p2, kslVar_directInput, 1);
        ConsoleCapture console;
        EXPECT_EQ(keyweave_find_inputmanager_child_by_player(self, self, 2), p2);
        EXPECT_EQ(keyweave_find_inputmanager_child_by_gamepad(self, self, 1, 1), p2);
        EXPECT_EQ(keyweave_is_slot_in_use(self, self, 1, 1), 1);
        // A successful lookup prints nothing. This has to be checked before the failing lookups
        // below, which do print.
        EXPECT_EQ(console.text, "");
        EXPECT_EQ(keyweave_is_slot_in_use(self, self, 1, 0), 0) << "gamepad 1 and joystick 1 differ";
        EXPECT_EQ(keyweave_find_inputmanager_child_by_gamepad(self, self, 1, 0), -1);
        EXPECT_TRUE(console.Contains("Input Manager child not found for gamepad slot 1")) << console.text;
        EXPECT_EQ(keyweave_find_inputmanager_child_by_player(self, self, 3), -1);
        EXPECT_TRUE(console.Contains("Input Manager child not found for player 3")) << console.text;
        // No pads at all: a search claims nothing and says nothing.
        console.Clear();
        // A slot of -1 means the manager holds no pad, and an empty search must leave it so.
        SetOf(p1, kslVar_gamepadSlot, -1);
        CInstance* m = Instance_FindById(Int(p1));
        keyweave_search_for_gamepads(m, m);
        keyweave_search_for_joysticks(m, m);
        EXPECT_EQ(RealOf(p1, kslVar_gamepadSlot), -1);
        EXPECT_EQ(console.text, "");
    });
}

// The input function of every library button: buttons 4 and 8 both follow
// "jump"; slot 1 reads only player 2's manager; slot 0 without a player-1
// manager reads the first manager; slot -1 any; a disabled keyboard
// reads 0 everywhere.
TEST(KeyweaveLibraryInput, WhichManagersCount) {
    gametest::RunGame("{\"frames\": 2, \"input\": [{\"step\": 0, \"keys\": [71]}]}", {},
                      [](const sim::SimStep& s) {
                          if (s.step != 1) return;
                          CInstance* self = gametest::System();
                          // Library slots count from 0 and playerSlot from 1, so slot 0 stands for
                          // player 1. The key goes down at step 0 and is still held when this is
                          // checked after step 1.
                          EXPECT_EQ(zq_button_check(self, self, 0, 4), 1);
                          EXPECT_EQ(zq_button_check(self, self, 0, 8), 1);
                          EXPECT_EQ(zq_button_check(self, self, 1, 4), 0);

                          double p1 = Manager(obj::InputForPlayer1), p2 = Manager(obj::InputForPlayer2);
                          // These values go in after the step has polled, so nothing overwrites
                          // them before the queries below.
                          SetDown(p1, "left", 1);
                          SetDown(p2, "right", 0.6);
                          SetDown(p2, "up", 0.5);
                          auto input = [&](double slot, const char* name) {
                              return zq_handle_id_input(self, self, 0, slot, name);
                          };
                          // An input counts as held only above 0.5: 0.6 gives 1 and 0.5 gives 0.
                          // Slot 2 has no manager and gives 0, and so does an unknown name, where
                          // keyweave_analog gives undefined.
                          struct Case {
                              double slot;
                              const char* name;
                              double held;
                          } const cases[] = {{0, "left", 1},   {1, "left", 0},
                                             {1, "right", 1},  {1, "up", 0} /* not above 0.5 */,
                                             {0, "right", 0},  {-1, "left", 1},
                                             {-1, "right", 1}, {-1, "bark", 0},
                                             {2, "left", 0}};
                          for (const Case& c : cases)
                              EXPECT_EQ(input(c.slot, c.name), c.held) << c.slot << " " << c.name;

                          // Now no manager has number 1. Slot 0 falls back to the first manager,
                          // whose left is 1; slot 1 still finds player 2, whose left is 0.
                          SetOf(p1, kslVar_playerSlot, 7);
                          EXPECT_EQ(input(0, "left"), 1) << "the first manager answers for slot 0";
                          EXPECT_EQ(input(1, "left"), 0);
                          // The number is put back so that the disabled keyboard is the only
                          // difference when the same cases run again.
                          SetOf(p1, kslVar_playerSlot, 1);

                          SetGlobal(kslVar_g_zq_keyboard_is_enabled, 0);
                          for (const Case& c : cases)
                              EXPECT_EQ(input(c.slot, c.name), 0) << c.slot << " " << c.name;
                          SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
                      });
}

}  // namespace
