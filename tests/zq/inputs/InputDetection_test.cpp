// Input detection for binding: what a user holds comes back as expression
// text, in the scan's order, that the parser reads as that very input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "game/input/keyweave/WindowRun.h"
#include "support/PushedInput.h"
#include "support/WindowChoice.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/ExpressionParser.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/InputDetectionForBinding.h"
#include "zq/inputs/KeyNames.h"

namespace {

using namespace ksl;

// The same instance stands as both self and other, as in the calls below.
Value Parse(CInstance* self, const std::string& text) { return zq_input_parse_text(self, self, text.c_str()); }

Value Button(double pad, double b) { return zq_input_leaf_InJoyButton(pad, b); }
Value Axis(double pad, double a) { return zq_input_leaf_InJoyAxis(pad, a); }
// A negative axis direction has no leaf of its own: it is a unary minus node around the axis leaf,
// so comparing one also compares what it wraps.
Value Negated(const Value& leaf) { return zq_input_leaf_InUnop(kUnopNegate, leaf); }

// Runs one scan and copies its result out as strings. The list is seeded with "kept" first, so a
// scan that cleared the list instead of adding to it would show; every result therefore starts
// with that entry, which is no input.
std::vector<std::string> Found(CInstance* self, bool longNames) {
    // The setting is global and stays as the last call left it, so each call sets it afresh.
    SetGlobal(kslVar_g_zq_input_longNames, longNames ? 1 : 0);
    Value list = Call(kslFunc_ds_list_create, self, self);
    Call(kslFunc_ds_list_add, self, self, list, "kept");
    zq_input_find_buttons(self, self, list);
    std::vector<std::string> texts;
    for (double i = 0, n = Call(kslFunc_ds_list_size, self, self, list).Real(); i < n; ++i) {
        texts.push_back(Call(kslFunc_ds_list_find_value, self, self, list, i).Text());
    }
    // A ds_list lives until it is destroyed. By now the strings hold their own copies of the
    // texts.
    Call(kslFunc_ds_list_destroy, self, self, list);
    return texts;
}

// Every text the scan can give reads back as its input: each key's display
// name, and a pad's buttons and axes in the short and the long form (pads
// counted from 1 in the text, from 0 in the leaf).
TEST(ZqInputDetection, EveryTextTheScanGivesReadsBackAsItsInput) {
    gametest::InGame("", [](CInstance* self) {
        // Both texts of a row must parse to the one leaf. Plain button numbers count from 1 in the
        // text too: "Joy1b3" is pad 0, button 2. The Joy12 rows take a pad number of two digits,
        // which gives pad 11.
        struct Row {
            const char* shortText;
            const char* longText;
            Value leaf;
        } const rows[] = {
            {"Joy1b1", "Joy1Button1", Button(0, 0)},          {"Joy1b2", "Joy1Button2", Button(0, 1)},
            {"Joy1b3", "Joy1Button3", Button(0, 2)},          {"Joy1b4", "Joy1Button4", Button(0, 3)},
            {"Joy2sr", "Joy2ShoulderRight", Button(1, 4)},    {"Joy2tr", "Joy2TriggerRight", Button(1, 5)},
            {"Joy2sl", "Joy2ShoulderLeft", Button(1, 6)},     {"Joy2tl", "Joy2TriggerLeft", Button(1, 7)},
            {"Joy12back", "Joy12Select", Button(11, 8)},      {"Joy12start", "Joy12Start", Button(11, 9)},
            {"Joy3AxLX", "Joy3AxisLeftX", Axis(2, 0)},        {"Joy3AxLY", "Joy3AxisLeftY", Axis(2, 1)},
            {"Joy3AxRX", "Joy3AxisRightX", Axis(2, 2)},       {"Joy3AxRY", "Joy3AxisRightY", Axis(2, 3)},
            {"Joy3DpX", "Joy3DPadX", Axis(2, 4)},             {"Joy3DpY", "Joy3DPadY", Axis(2, 5)},
            {"-Joy4AxLY", "-Joy4AxisLeftY", Negated(Axis(3, 1))}, {"-Joy4DpX", "-Joy4DPadX", Negated(Axis(3, 4))},
            {"MouseButtonLeft", "MouseButtonLeft", zq_input_leaf_InMouseButton(0)},
            {"MouseButtonRight", "MouseButtonRight", zq_input_leaf_InMouseButton(1)},
            {"MouseButtonMiddle", "MouseButtonMiddle", zq_input_leaf_InMouseButton(2)},
        };
        // Every key's display name, as the scan reports it, names that key.
        for (double code = 2; code <= 255; ++code) {
            // Codes 0 and 1 are left out of this loop; the key name test takes their names back to
            // codes as well.
            Value name = zq_input_key_get_name(self, self, code);
            EXPECT_TRUE(zq_input_leaf_equals(Parse(self, name.Text()), zq_input_leaf_InKey(code))) << name.Text() << " " << code;
        }
        for (const Row& row : rows) {
            for (const char* text : {row.shortText, row.longText}) {
                Value leaf = Parse(self, text);
                // On failure the message shows the tree that was read and the parser's error text,
                // which tells a wrong reading from a text that did not parse.
                EXPECT_TRUE(zq_input_leaf_equals(leaf, row.leaf))
                    << text << ": " << zq_input_leaf_print(self, self, leaf).Text() << " "
                    << Global(kslVar_g_zq_input_parse_error_text).Text();
            }
        }
    });
}

// Held keys, mouse buttons, pad buttons and both ways of an axis, pushed
// through SDL into a real window: the texts in the scan's order, each
// parsed back to the input held; after everything is let go, nothing.
TEST(ZqInputDetection, WhatIsHeldComesBackInScanOrder) {
    ChecksTheWindow();
    std::vector<std::string> shortForm, longForm, released;
    // The steps below hold these locals by reference and run later, inside RunWindowed, so they
    // see the values of that moment. A value of -1 means no pad yet.
    int device = -1;
    double pad = -1;
    keyweavetest::Script at;
    at.insert({1, [] { pushed::StartInput(); }});
    at.insert({3, [&] {
                   // A goes down before Left and the right mouse button before the left one, the
                   // reverse of the order expected below. The result thus shows the scan's own
                   // order and not that of the pushes.
                   pushed::Key(SDL_SCANCODE_A, SDLK_a, true);
                   pushed::Key(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
                   pushed::Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
                   pushed::Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT);
                   SDL_Joystick* j = keyweavetest::PadHandle(device);
                   SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
                   SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_BACK, 1);
                   // The pad's up button is expected back as an axis text, "-Joy1DpY" for the
                   // first pad, and not as a button.
                   SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
                   // The two sticks go to opposite ends of SDL's signed 16-bit range, so one axis
                   // must come back plain and the other with a minus.
                   SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
                   SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
               }});
    at.insert({6, [&] {
                   CInstance* self = gametest::System();
                   // Both forms are read in one step, before anything is let go, so they describe
                   // the same held inputs. The pushes came three steps earlier, which leaves the
                   // game time to take the events in.
                   shortForm = Found(self, false);
                   longForm = Found(self, true);
                   // The pad the device layer sees the virtual pad as.
                   for (double i = 0, n = Call(kslFunc_gamepad_get_device_count, self, self).Real(); i < n && pad < 0; ++i) {
                       // The first index that answers is kept, as the loop stops once pad is no
                       // longer -1. This number can differ from device, which is SDL's own index.
                       if (Call(kslFunc_gamepad_button_check, self, self, i, 32770).True()) pad = i;
                   }
                   for (const auto* texts : {&shortForm, &longForm}) {
                       for (const std::string& text : *texts) {
                           if (text == "kept") continue;
                           // A minus text must also read as positive: the right stick at -32768
                           // gives about -1, and the negation turns that into about 1. A failed
                           // EXPECT goes on, so the release below still runs.
                           EXPECT_TRUE(zq_input_node_exec(self, self, zq_input_node_create(self, self, text.c_str()), 0, -1).Real() > 0.5)
                               << text << " reads the input held";
                       }
                   }
                   // Each push of step 3 needs its counterpart here, or the last scan would still
                   // report it.
                   pushed::Key(SDL_SCANCODE_A, SDLK_a, false);
                   pushed::Key(SDL_SCANCODE_LEFT, SDLK_LEFT, false);
                   pushed::Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT);
                   pushed::Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT);
                   SDL_Joystick* j = keyweavetest::PadHandle(device);
                   for (int b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_UP}) {
                       SDL_JoystickSetVirtualButton(j, b, 0);
                   }
                   SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 0);
                   SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, 0);
               }});
    // Scanned three steps after the release, for the same reason as above, and still within the
    // run's 10 frames.
    at.insert({9, [&] { released = Found(gametest::System(), false); }});
    // The last argument attaches the pad and fills device, which the steps need to look up the
    // pad's handle.
    gametest::Run run = keyweavetest::RunWindowed("{\"frames\": 10}", at, [&] { device = keyweavetest::AttachPad(); });
    // Detached ahead of the assertions: a failing ASSERT leaves the test at once, and the virtual
    // pad would stay attached for later tests in this process.
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    ASSERT_EQ(run.code, 0) << run.error;
    // The names below are built from pad; left at -1 it would give "Joy0".
    ASSERT_GE(pad, 0) << "the virtual pad was seen";
    const std::string joy = "Joy" + std::to_string(int(pad) + 1);
    // Keys come first, then mouse buttons, pad buttons and axes, with the directional pad last.
    EXPECT_EQ(shortForm, (std::vector<std::string>{"kept", "Left", "A", "MouseButtonLeft", "MouseButtonRight", joy + "b2",
                                                   joy + "back", joy + "AxLX", "-" + joy + "AxRY", "-" + joy + "DpY"}));
    // The same inputs in the same order; key and mouse names are alike in both forms, and only the
    // pad's texts change.
    EXPECT_EQ(longForm, (std::vector<std::string>{"kept", "Left", "A", "MouseButtonLeft", "MouseButtonRight", joy + "Button2",
                                                  joy + "Select", joy + "AxisLeftX", "-" + joy + "AxisRightY",
                                                  "-" + joy + "DPadY"}));
    EXPECT_EQ(released, std::vector<std::string>{"kept"});
}

}  // namespace
