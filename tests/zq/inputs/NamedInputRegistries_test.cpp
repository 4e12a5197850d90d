// The three registries of named inputs, the axis and position queries
// over polled states, and the devices the expressions read: the enable
// flags and the library's wheel.
#include <gtest/gtest.h>

#include "IO/IO_Main.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/Devices.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/inputs/NamedInputQueries.h"
#include "zq/inputs/NamedInputs.h"

namespace {

using namespace ksl;

// The emptiness check comes first because back() on an empty container is undefined; with no
// dialog shown the result is an empty string.
std::string LastDialog() { return ShownDialogs().empty() ? "" : ShownDialogs().back().text; }

// The steps build on one another inside a single game: axis 4 lands at index 0, axis 7 at index 1
// and position 4 at index 0, and the later lookups, refusals and counts rely on these entries.
TEST(ZqRegistries, DefineFindRenameAndRefuse) {
    gametest::InGame("", [](CInstance* self) {
        ShownDialogs().clear();
        // Axes and positions start empty (the game defines buttons only).
        zq_axis_define(self, self, 4, "", "", 0.5, 100);
        zq_pos_define(self, self, 4, 0, 10, "", "", 1);
        zq_axis_define(self, self, 7, "Steer", "gx", 0.2, 50);
        EXPECT_TRUE(ShownDialogs().empty()) << "one id may name a button, an axis and a position";
        EXPECT_EQ(GlobalReal(kslVar_g_zq_axis_count), 2);
        // An empty name is replaced at definition by the kind and a number counted from 1 in order
        // of definition, not by the id: id 4 is the first axis, hence "Axis 1".
        EXPECT_STREQ(zq_axis_get_name(self, self, 4).Text(), "Axis 1");
        EXPECT_STREQ(zq_pos_get_name(self, self, 4).Text(), "Position 1");
        EXPECT_EQ(Global(kslVar_g_zq_axis_deadzones, At(0)).Real(), 0.5);
        // The global tables are indexed by order of definition. Id 7 was defined second, so its 50
        // steps sit at index 1.
        EXPECT_EQ(Global(kslVar_g_zq_axis_steps, At(1)).Real(), 50);
        EXPECT_EQ(Global(kslVar_g_zq_pos_steps, At(0)).Real(), 1);
        EXPECT_EQ(Global(kslVar_g_zq_pos_max, At(0)).Real(), 10);
        EXPECT_EQ(zq_axis_get_idnex(self, self, 7), 1);
        EXPECT_STREQ(zq_axis_get_input(self, self, 7).Text(), "gx");
        EXPECT_FALSE(zq_axis_get_node(self, self, 7).IsUndefined());
        // Duplicates and unknown ids, with their messages.
        struct Refused {
            // The call is deferred so that the loop can count the dialogs before and after it.
            std::function<void()> call;
            const char* message;
        } const refused[] = {
            {[&] { zq_button_define(self, self, 4, "x", ""); }, "A button with id '4' already exists!"},
            {[&] { zq_axis_define(self, self, 4, "x", "", 0.5, 100); }, "An axis with id '4' already exists!"},
            {[&] { zq_pos_define(self, self, 4, 0, 1, "x", "", 1); }, "A position with id \"4\" already exists!"},
            {[&] { zq_button_define_async(self, self, 7, true); }, "There is no button with id \"7\"!"},
            {[&] { zq_axis_define_async(self, self, 8, true); }, "There is no axis with id \"8\"!"},
            {[&] { zq_pos_define_async(self, self, 8, true); }, "There is no position with id \"8\"!"},
            {[&] { zq_axis_define(self, self, 9, "x", "", 0.5, 0); }, "An axis needs steps above 0: id '9' is not defined."},
            {[&] { zq_pos_define(self, self, 9, 0, 1, "x", "", -1); },
             "A position needs steps above 0: id \"9\" is not defined."},
            {[&] { zq_pos_define(self, self, 9, 2, 1, "x", "", 1); },
             "A position's maximum is below its minimum: id \"9\" is not defined."},
            {[&] { zq_pos_define(self, self, 9, 0, 214748364.8, "x", "", 10); },
             "A position's range times its steps must stay below 2147483648: id \"9\" is not defined."},
            {[&] { zq_axis_define(self, self, 9, "x", "", 0.5, 2147483648.0); },
             "An axis needs steps below 2147483648: id '9' is not defined."},
        };
        // Each row must raise exactly one dialog. The count is asserted before the text is looked
        // at, since without a new dialog LastDialog would return the text of an earlier row.
        for (const Refused& r : refused) {
            size_t shown = ShownDialogs().size();
            r.call();
            ASSERT_EQ(ShownDialogs().size(), shown + 1) << r.message;
            EXPECT_NE(LastDialog().find(r.message), std::string::npos) << LastDialog();
        }
        // The refusals left nothing behind: still the game's nine buttons, two axes and one
        // position, and id 9 has no index although several rows tried to define it.
        EXPECT_EQ(GlobalReal(kslVar_g_zq_button_count), 9);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_axis_count), 2);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_pos_count), 1);
        EXPECT_EQ(zq_axis_get_idnex(self, self, 9), -1);
        // Find: case-blind by default, the first of equal names.
        EXPECT_EQ(zq_button_find(self, self, "JUMP", true).Real(), 4);
        // With the last argument false the case must match, so "JUMP" finds nothing while "jump"
        // does. Button 8 is also named "jump"; 4 is returned because it was defined earlier.
        EXPECT_TRUE(zq_button_find(self, self, "JUMP", false).IsUndefined());
        EXPECT_EQ(zq_button_find(self, self, "jump", false).Real(), 4);
        EXPECT_EQ(zq_axis_find(self, self, "steer", true).Real(), 7);
        // A search stays within its own registry: "Steer" names an axis, so the positions do not
        // know it.
        EXPECT_TRUE(zq_pos_find(self, self, "steer", true).IsUndefined());
        // Names and inputs set by id; unknown ids change nothing, silently.
        size_t shown = ShownDialogs().size();
        // A definition fills in an empty name, but a rename stores it as given, and the empty
        // string can then be searched for like any other name.
        zq_button_set_name(self, self, 0, "");
        EXPECT_STREQ(zq_button_get_name(self, self, 0).Text(), "") << "no default name on a rename";
        EXPECT_EQ(zq_button_find(self, self, "", true).Real(), 0);
        zq_button_set_name(self, self, 0, "Left");
        // A rename also updates the second name table, which holds the lower-case form: "Left" is
        // kept there as "left".
        EXPECT_STREQ(Global(kslVar_g_zq_button_namesLq, At(0)).Text(), "left");
        // Setters with an unknown id do nothing, and the getters below answer with an empty string
        // or undefined. The dialog count taken above proves that none of them complains.
        zq_button_set_input(self, self, 99, "a");
        zq_axis_set_name(self, self, 99, "a");
        EXPECT_STREQ(zq_pos_get_input(self, self, 99).Text(), "");
        EXPECT_STREQ(zq_pos_get_name(self, self, 99).Text(), "");
        EXPECT_TRUE(zq_axis_get_node(self, self, 99).IsUndefined());
        EXPECT_EQ(ShownDialogs().size(), shown);
        zq_axis_set_input(self, self, 7, "x y");
        EXPECT_STREQ(zq_axis_get_input(self, self, 7).Text(), "x y") << "kept though it does not parse";
        // The asynchronous flag: true by default, as passed otherwise.
        zq_button_define_async(self, self, 5, true);
        // At takes an index, not an id. For button 5 the two are equal, whereas button 8 sits at
        // index 6.
        EXPECT_EQ(Global(kslVar_g_zq_button_isAsync, At(5)).Real(), 1);
        zq_button_define_async(self, self, 5, false);
        EXPECT_EQ(Global(kslVar_g_zq_button_isAsync, At(5)).Real(), 0);
    });
}

// The widest ranges that are defined: at either end the local copy of a
// polled state and the state the peers read from its bytes agree.
TEST(ZqRegistries, TheWidestRangesFitTheWire) {
    gametest::InGame("", [](CInstance* self) {
        // Each definition lies one step under the limit of 2147483648: 214748364.7 * 10 and
        // (2147483642 + 5) * 1 both give 2147483647, which is also the step count of axis 23. A
        // maximum of 214748364.8 with 10 steps would reach the limit and be refused.
        zq_pos_define(self, self, 21, 0, 214748364.7, "", "", 10);
        zq_pos_define(self, self, 22, -5, 2147483642, "", "", 1);
        zq_axis_define(self, self, 23, "", "", 0, 2147483647);
        ASSERT_EQ(GlobalReal(kslVar_g_zq_pos_count), 2);
        ASSERT_EQ(GlobalReal(kslVar_g_zq_axis_count), 1);
        for (bool top : {false, true}) {
            SCOPED_TRACE(top);
            // The state is created after the definitions because it only has room for the inputs
            // known when it is made.
            Value state = zq_state_create(self, self);
            zq_state_set_pos(self, self, state, 21, top ? 214748364.7 : 0);
            zq_state_set_pos(self, self, state, 22, top ? 2147483642 : -5);
            zq_state_set_axis(self, self, state, 23, top ? 1 : -1);
            // This runs after the last value is set and before the state is cloned and written, so
            // that the local copy and the bytes start from the same contents.
            zq_state_netSet(self, self, state);
            Value local = zq_state_clone(self, self, state, true);
            std::string bytes;
            zq_state_write_bytes(self, self, state, false, &bytes);
            Value peer = zq_state_create(self, self);
            // The reader returns how many bytes it consumed. Equality with the full size shows
            // that writer and reader agree on the layout and that nothing is left over.
            ASSERT_EQ(zq_state_read_bytes(self, self, peer, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      int64_t(bytes.size()));
            for (double id : {21, 22}) EXPECT_EQ(zq_state_get_pos(self, self, local, id), zq_state_get_pos(self, self, peer, id)) << id;
            EXPECT_EQ(zq_state_get_pos(self, self, peer, 22), top ? 2147483642 : -5);
            EXPECT_EQ(zq_state_get_axis(self, self, local, 23), top ? 1 : -1);
            EXPECT_EQ(zq_state_get_axis(self, self, peer, 23), top ? 1 : -1);
            for (Value s : {state, local, peer}) zq_state_destroy(self, self, s);
        }
    });
}

double g_value[3];  // what the test's input function gives, by its data
// The third argument is the data given to zq_input_define, used here as an index into g_value, so
// it must be 0, 1 or 2. With fewer arguments the result is 0.
ScriptValue* Given(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptValue_SetReal(result, argc > 2 ? g_value[Int(Num(args[2]))] : 0);
    return result;
}

// Axes (clamped, dead zones) and positions (moved by their expression,
// clamped to their range) polled by the per-step update; the plain and
// asynchronous queries agree outside a flow.
TEST(ZqQueries, AxesAndPositionsThroughThePoll) {
    gametest::InGame("", [](CInstance* self) {
        zqtest::ScriptSwap script(Given);
        // The names given0 to given2 are registered before the axes and the position whose
        // expressions use them.
        for (int i = 0; i < 3; ++i) zq_input_define(self, self, ("given" + std::to_string(i)).c_str(), script.index, i);
        zq_axis_define(self, self, 0, "zoned", "given0", 0.5, 100);
        zq_axis_define(self, self, 1, "open", "given1", 0, 100);
        zq_pos_define(self, self, 0, -2, 3, "slider", "given2", 1);
        // States made now hold the new inputs.
        Value player = zq_player_get_trelk(self, self, 0);
        // All four states of slot 0 are replaced, since both the current and the previous values
        // are queried, in plain and asynchronous form.
        for (int field : {kPlayerPolledPrevious, kPlayerPolled, kPlayerCurrent, kPlayerPrevious}) {
            zq_wset(player, field, zq_state_create(self, self));
        }
        struct Step {
            double zoned, open, move;  // what the functions give
            double zonedReads, openReads, position;
        } const steps[] = {
            {0.3, 0, 1, 0, 0, 1},     {-0.7, 0.3, 1, -0.7, 0.3, 2}, {0.5, -1.7, 5, 0.5, -1, 3},
            {1, 0.2, -9, 1, 0.2, -2}, {-0.3, 0, 0.5, 0, 0, -1.5},
        };
        double before[3] = {0, 0, 0};
        for (const Step& s : steps) {
            // The values must be in place before the update, because the poll calls Given while it
            // runs.
            g_value[0] = s.zoned, g_value[1] = s.open, g_value[2] = s.move;
            zq_input_update(self, self);
            // Inside the dead zone of 0.5 the axis reads 0, so 0.3 and -0.3 vanish. A value
            // exactly on the edge, 0.5, passes, and -0.7 comes through without being rescaled.
            EXPECT_EQ(zq_axis_value(self, self, 0, 0), s.zonedReads) << s.zoned;
            // Without a dead zone small values such as 0.2 survive; only the clamp to -1..1 acts,
            // turning -1.7 into -1.
            EXPECT_EQ(zq_axis_value(self, self, 0, 1), s.openReads) << s.open;
            // The expression's value is added to the last position and the sum is clamped to
            // -2..3: 0 + 1 = 1, 1 + 1 = 2, 2 + 5 = 7 becomes 3, 3 - 9 = -6 becomes -2, and -2 +
            // 0.5 = -1.5. The last one shows that the polled value is not rounded to whole steps.
            EXPECT_EQ(zq_pos_value(self, self, 0, 0), s.position) << s.move;
            EXPECT_EQ(zq_axis_previous(self, self, 0, 0), before[0]);
            EXPECT_EQ(zq_axis_previous(self, self, 0, 1), before[1]);
            EXPECT_EQ(zq_pos_previous(self, self, 0, 0), before[2]);
            EXPECT_EQ(zq_axis_value_async(self, self, 0, 1), s.openReads);
            EXPECT_EQ(zq_axis_previous_async(self, self, 0, 1), before[1]);
            EXPECT_EQ(zq_pos_value_async(self, self, 0, 0), s.position);
            EXPECT_EQ(zq_pos_previous_async(self, self, 0, 0), before[2]);
            // What was read in this step is what the previous queries must give in the next one.
            before[0] = s.zonedReads, before[1] = s.openReads, before[2] = s.position;
        }
        // Unknown ids warn per kind; an empty slot is silent.
        ConsoleCapture console;
        EXPECT_EQ(zq_axis_value(self, self, 0, 5), 0);
        EXPECT_EQ(zq_pos_value(self, self, 0, 5), 0);
        EXPECT_NE(console.text.find("[zq:Warning] \"5\" is not a known axis."), std::string::npos) << console.text;
        EXPECT_NE(console.text.find("[zq:Warning] \"5\" is not a known position."), std::string::npos);
        // The earlier warnings are dropped so that the check for silence sees only the query on
        // slot 7.
        console.Clear();
        EXPECT_EQ(zq_axis_value(self, self, 7, 0), 0);
        EXPECT_EQ(console.text, "");
    });
}

// The enable flags silence their devices; the wheel's turns of engine
// steps without an input frame arrive together in the next one.
TEST(ZqDevices, EnableFlagsAndTheWheel) {
    gametest::InGame("", [](CInstance* self) {
        IO_OnKeyDown(65, 0, false);
        // A key event shows in the queries only after IO_Update has taken it in.
        IO_Update();
        EXPECT_EQ(zq_keyboard_check(self, self, 65), 1);
        EXPECT_EQ(zq_input_exec(self, self, "a", 0).Real(), 1);
        // The key is still held here, so the zeros below come from the flag and not from a
        // release.
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 0);
        EXPECT_EQ(zq_keyboard_check(self, self, 65), 0);
        EXPECT_EQ(zq_input_exec(self, self, "a", 0).Real(), 0);
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
        IO_OnKeyUp(65, 0);
        IO_Update();
        EXPECT_EQ(zq_keyboard_check(self, self, 0), 1) << "code 0: no key down";
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 0);
        // Even the "no key down" query, which read 1 a moment ago, gives 0 while the keyboard is
        // disabled.
        EXPECT_EQ(zq_keyboard_check(self, self, 0), 0);
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
        // Pads: none on the null device, and bad indices read 0.
        EXPECT_EQ(zq_gamepad_button(self, self, 0, 10), 0);
        EXPECT_EQ(zq_gamepad_button(self, self, 0, -1), 0);
        EXPECT_EQ(zq_gamepad_axis(self, self, 0, 6), 0);
        EXPECT_EQ(zq_input_exec(self, self, "gba || gx", 0).Real(), 0);
        // Two turns up in two engine steps, then one input frame.
        zq_input_next(self, self);
        bool handled = false;
        // Each engine step adds its turn to a pending sum, and zq_input_next hands that sum over:
        // 1 + 1 = 2. A frame without new turns then resets the delta to 0.
        for (int step = 0; step < 2; ++step) {
            IO_OnWheelUp(0, 0, 0, &handled);
            IO_Update();
            zq_mouse_update(self, self);
        }
        zq_input_next(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_wheelDelta), 2);
        EXPECT_EQ(zq_input_exec(self, self, "mwheelup", 0).Real(), 1);
        IO_Update();
        zq_mouse_update(self, self);
        zq_input_next(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_wheelDelta), 0);
        // A disabled mouse: no turns gathered, the frame clears the delta
        // and the moved flag, the position stays.
        IO_OnWheelDown(0, 0, 0, &handled);
        IO_Update();
        zq_mouse_update(self, self);
        // The flag goes off after the downward turn was already gathered, so the next frame has to
        // drop the pending turn as well as the delta.
        SetGlobal(kslVar_g_zq_mouse_is_enabled, 0);
        // Planted values make the outcome visible: 33 must survive the disabled frame, while the
        // moved flag must fall from 1 to 0.
        SetGlobal(kslVar_g_zq_mouse_pos_x, 33);
        SetGlobal(kslVar_g_zq_mouse_moved, 1);
        zq_input_next(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_wheelDelta), 0);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_wheelDeltaNext), 0);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_moved), 0);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_mouse_pos_x), 33);
        EXPECT_EQ(zq_mouse_get_btLeft(self, self), 0);
        SetGlobal(kslVar_g_zq_mouse_is_enabled, 1);
    });
}

}  // namespace
