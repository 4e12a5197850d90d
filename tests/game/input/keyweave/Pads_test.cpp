// Pads through the managers, under Xvfb with a window: SDL's virtual
// devices stand in for the hardware.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "game/GameRun.h"
#include "game/input/keyweave/WindowRun.h"
#include "input/ButtonQueries.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "support/ConsoleCapture.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Builtin;
using namespace ksl;

CInstance* PadPlayer(int32_t object) { return gametest::First(object); }

// File-wide because the rumble callback in Attach captures nothing and needs somewhere to write.
// It outlives a single test, so a test that reads it has to clear it first.
std::vector<double> g_rumble;  // what reached the first pad's motors, left

// The game in a window for `frames` steps; `at[k]` runs after step k. Pads
// attached by `start` are open from step 2 on.
void RunPadsWindowed(int frames, const keyweavetest::Script& at, std::function<void()> start = {}) {
    gametest::Run run = keyweavetest::RunWindowed("{\"frames\": " + std::to_string(frames) + "}", at, start);
    EXPECT_EQ(run.code, 0) << run.error;
}

class KeyweavePads : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs from the highest index down because detaching a device shifts the indices after it,
        // and an upward loop would skip some. Devices that are not virtual stay attached.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
            if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
        }
    }
    // A standard pad; returns its device index.
    static int Attach() {
        // SDL hands the motor strength over as 0 to 65535, stored here as 0 to 1. Only the
        // low-frequency motor is recorded, and returning 0 reports success to SDL.
        int index = keyweavetest::AttachPad([](void*, Uint16 low, Uint16) {
            g_rumble.push_back(low / 65535.0);
            return 0;
        });
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    static SDL_Joystick* Handle(int index) { return keyweavetest::PadHandle(index); }
    static void Axis(int index, SDL_GameControllerAxis axis, double value) {
        // A Sint16 reaches -32768 but only 32767, so each side has its own scale: -1 becomes
        // -32768 and 1 becomes 32767. With 32768 for both, a full push to the right would
        // overflow.
        double scale = value < 0 ? 32768 : 32767;
        // SDL applies virtual values at its next joystick update, so the tests push a stick or
        // button after one step and check it after a later one.
        SDL_JoystickSetVirtualAxis(Handle(index), axis, static_cast<Sint16>(std::lround(value * scale)));
    }
    static void Button(int index, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(Handle(index), button, down ? 1 : 0);
    }
    // Mode 0 reads through the gamepad functions and mode 1 through the joystick functions. The
    // slot follows the mode: the same lone pad is 0 as a gamepad and 1 as a joystick.
    static double Check(double slot, double code, double mode) {
        CInstance* self = gametest::System();
        return keyweave_check_gamepad_input(self, self, slot, code, mode);
    }
    // Reads what player 1's manager stored when it polled, keyboard included, whereas Check asks
    // the pad directly.
    static double Down(const char* input) {
        return Builtin("ds_map_find_value", Get(PadPlayer(obj::InputForPlayer1), kslVar_inputsDown), input)
            .Real();
    }
};

// The left stick through the gamepad functions and the dead zone of 0.25;
// a third of the way is "left" at a third, not held; the first held input
// of the fixed order.
TEST_F(KeyweavePads, SticksDeadZoneAndTheFirstHeldInput) {
    ChecksTheWindow();
    int pad = -1;
    CInstance* self = nullptr;
    // Each entry checks what an earlier one pushed and then sets up the next, so entries cannot be
    // moved or dropped on their own.
    RunPadsWindowed(13, {
        {2, [&] {
             self = gametest::System();
             CInstance* p1 = PadPlayer(obj::InputForPlayer1);
             keyweave_search_for_gamepads(p1, p1);
             EXPECT_EQ(Real(p1, kslVar_gamepadSlot), 0);
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -1);
         }},
        {3, [&] {
             EXPECT_EQ(Check(0, kLeftStickLeft, 0), 1);
             EXPECT_EQ(Check(0, kLeftStickRight, 0), 0);
             EXPECT_EQ(Down("left"), 1) << "the pad alone, its key not held";
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -0.2);
         }},
        {4, [&] {
             EXPECT_EQ(Check(0, kLeftStickLeft, 0), 0) << "inside the dead zone";
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -0.3);
         }},
        {5, [&] {
             // Past the dead zone the value comes through unscaled: 0.3 stays 0.3 and is not
             // stretched from the zone's edge, which would give about 0.07.
             EXPECT_NEAR(Check(0, kLeftStickLeft, 0), 0.3, 0.001);
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -1.0 / 3);
         }},
        {6, [&] { EXPECT_NEAR(Down("left"), 0.333, 0.001); }},
        {7, [&] {
             EXPECT_EQ(keyweave_down(self, self, "left", 1), 0) << "below analogDownDeadzone 0.5";
             // The stick is centred so that only the two buttons compete. Both are down at the
             // next check, and face 2 has to win over start.
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
             Button(pad, SDL_CONTROLLER_BUTTON_B, true);
             Button(pad, SDL_CONTROLLER_BUTTON_START, true);
         }},
        {8, [&] {
             EXPECT_EQ(keyweave_get_gamepad_input_down(self, self, 0, 0), gp_face2);
             Button(pad, SDL_CONTROLLER_BUTTON_B, false);
             Button(pad, SDL_CONTROLLER_BUTTON_START, false);
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -0.4);
         }},
        {9, [&] {
             // A push of 0.4 is outside the dead zone of 0.25 but still does not count as a held
             // input; the 0.6 set next does.
             EXPECT_EQ(keyweave_get_gamepad_input_down(self, self, 0, 0), -1);
             Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -0.6);
         }},
        {10, [&] { EXPECT_EQ(keyweave_get_gamepad_input_down(self, self, 0, 0), kLeftStickUp); }},
    }, [&] { pad = Attach(); });
}

// Through the joystick functions (joystick id 1) with every button held and
// both sticks pushed left and up: what the table's joystick column reads.
TEST_F(KeyweavePads, JoystickModeReadsItsColumn) {
    int pad = -1;
    RunPadsWindowed(5, {
        {2, [&] {
             CInstance* p1 = PadPlayer(obj::InputForPlayer1);
             // Player 1 is switched to the joystick interface before it searches, and the only pad
             // then gets slot 1 because joystick ids start at 1.
             Set(p1, kslVar_directInput, 1);
             keyweave_search_for_joysticks(p1, p1);
             EXPECT_EQ(Real(p1, kslVar_gamepadSlot), 1);
             for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                 Button(pad, static_cast<SDL_GameControllerButton>(b), true);
             for (auto axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                               SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY}) {
                 Axis(pad, axis, -1);
             }
             Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
             Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
         }},
        {3, [&] {
             // Everything is pressed, so a 0 for gp_padu or gp_shoulderl does not mean an idle
             // button: in this mode those codes read nothing from it. The left stick's down and
             // right are 0 because it is pushed the other way, while all four right stick codes
             // are 0 although that stick is pushed too.
             struct Case {
                 double code, value;
             } const cases[] = {
                 {gp_face1, 1},      {gp_face2, 1},        {gp_face3, 1},         {gp_face4, 1},
                 {gp_shoulderl, 0},  {gp_shoulderr, 0},    {gp_shoulderlb, 1},    {gp_shoulderrb, 1},
                 {gp_select, 1},     {gp_start, 1},        {gp_stickl, 0},        {gp_stickr, 0},
                 {gp_padu, 0},       {gp_padd, 0},         {gp_padl, 0},          {gp_padr, 0},
                 {kLeftStickDown, 0}, {kLeftStickLeft, 1}, {kLeftStickRight, 0},  {kLeftStickUp, 1},
                 {kLeftTrigger, 0},  {kRightStickDown, 0}, {kRightStickLeft, 0},  {kRightStickRight, 0},
                 {kRightStickUp, 0}, {kRightTrigger, 0},   {gp_axislh, 0},        {999, 0},
             };
             for (const Case& c : cases) EXPECT_NEAR(Check(1, c.code, 1), c.value, 0.001) << c.code;
             EXPECT_EQ(Check(1, Value().Real(), 1), 0);
         }},
    }, [&] { pad = Attach(); });
}

// Pads at 0 and 2 go to players 1 and 2 in the order they search; a pad
// pulled out is dropped by its manager's next search, within 120 steps.
TEST_F(KeyweavePads, ClaimedInOrderAndDroppedWhenUnplugged) {
    ChecksTheWindow();
    int pads[3] = {-1, -1, -1};
    ConsoleCapture console;
    int droppedAt = -1;
    double player2 = -1;
    // Detaching the middle pad leaves a gap: the third keeps number 2 and does not move down to 1,
    // which the checks after step 3 confirm.
    keyweavetest::Script at = {
        {2, [&] { SDL_JoystickDetachVirtual(pads[1]); }},
        {3, [&] {
             EXPECT_TRUE(Builtin("gamepad_is_connected", 2).True());
             EXPECT_FALSE(Builtin("gamepad_is_connected", 1).True());
             // Setting alarm 0 to 1 makes each manager run its own search in the next step, so the
             // claims can be checked after step 4 without a longer wait.
             for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2})
                 Set(PadPlayer(object), kslVar_alarm, 1, At(0));
         }},
        {4, [&] {
             EXPECT_EQ(Real(PadPlayer(obj::InputForPlayer1), kslVar_gamepadSlot), 0);
             EXPECT_EQ(Real(PadPlayer(obj::InputForPlayer2), kslVar_gamepadSlot), 2);
             // The second search starts one character after the first hit, so it can only match
             // another line.
             size_t first = console.text.find("found gamepad");
             EXPECT_NE(first, std::string::npos);
             EXPECT_NE(console.text.find("found gamepad", first + 1), std::string::npos) << "one for each";
             // Cleared so that the disconnect text checked at the end can only come from the steps
             // after this pull.
             console.Clear();
             SDL_JoystickDetachVirtual(0);
         }},
    };
    // Watches every remaining step. droppedAt keeps the first step at which player 1 had no pad,
    // while player2 is overwritten each time and ends as the last value seen.
    for (int step = 5; step < 126; ++step) {
        // The step is captured by value because the loop variable is gone by the time the callback
        // runs.
        at.emplace(step, [&, step] {
            if (droppedAt < 0 && Real(PadPlayer(obj::InputForPlayer1), kslVar_gamepadSlot) == -1)
                droppedAt = step;
            player2 = Real(PadPlayer(obj::InputForPlayer2), kslVar_gamepadSlot);
        });
    }
    RunPadsWindowed(126, at, [&] {
        for (int& p : pads) p = Attach();
    });
    EXPECT_GE(droppedAt, 5);
    // The pad is pulled after step 4, so 120 steps later is 124. The run goes on to step 125, so a
    // drop one step late is still recorded and fails here.
    EXPECT_LE(droppedAt, 124);
    EXPECT_NE(console.text.find("gamepad disconnected"), std::string::npos) << console.text;
    EXPECT_EQ(player2, 2);
}

// Rumble 1 reaches the pad's motors as 1, 0.99, 0.98 ...; without a pad it
// still falls.
TEST_F(KeyweavePads, RumbleFallsEveryStep) {
    ChecksTheWindow();
    g_rumble.clear();
    double withoutPad = -1;
    keyweavetest::Script at = {
        {2, [&] {
             CInstance* p1 = PadPlayer(obj::InputForPlayer1);
             keyweave_search_for_gamepads(p1, p1);
             CInstance* self = gametest::System();
             keyweave_set_rumble(self, self, 1);
             // Drops whatever the calls above already sent, so entry 0 is the first value sent by
             // a later step.
             g_rumble.clear();
         }},
        {3, [&] { withoutPad = Real(PadPlayer(obj::InputForPlayer2), kslVar_rumble); }},
    };
    RunPadsWindowed(8, at, [&] { Attach(); });
    // Stops the test when too few values arrived, because the loop below reads the first four
    // without checking.
    ASSERT_GE(g_rumble.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(g_rumble[i], 1 - 0.01 * i, 0.0001) << i;
    // The only pad belongs to player 1, yet player 2's rumble was set by the same call and fell
    // from 1 to 0.99 after one step.
    EXPECT_NEAR(withoutPad, 0.99, 1e-9);
}

}  // namespace
