// The general utilities, the list and grid utilities and the worm's
// segment following, called as scripts inside the running game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Code/Error.h"
#include "Function/Function_Math.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Surface.h"
#include "Platform/Random.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "match/WormSegmentFollowing.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptCall.h"

// The scripts, as the table lists them.
ScriptValue* ksl_Script_tern(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
// Each script takes self, other, the slot for its result, the argument count and an array of
// argument pointers; the helper in SelectSteppingThroughOptions fills them in that order.
ScriptValue* ksl_Script_select(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_select_next(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_select_prev(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_select_delta(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_getPlayerTypeByName(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_buffer_to_hex(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_get_object_name(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
ScriptValue* ksl_Script_drawSlider(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);

namespace {

using gametest::Builtin;
using gametest::InGame;
using namespace ksl;

// Frames are counted at 60 a second and rounded up, so 1 ms is 0.06 of a frame and still gives 1,
// and 1001 ms gives 61. wrap counts from 1 up to its range: 10 with range 5 stays at 5, 11 starts
// again at 1. cycle leaves its upper end out: from 2 to 5 it has three values, so 7 is 5 past the
// start, 5 mod 3 is 2, and the result is 4.
TEST(GeneralUtilities, Numbers) {
    InGame("", [](CInstance*) {
        struct Case {
            double got, want;
        } const cases[] = {
            {millis_to_frames(1000), 60}, {millis_to_frames(1), 1},     {millis_to_frames(0), 0},
            {millis_to_frames(1001), 61}, {millis_to_frames(500), 30},  {makeItAOne(0), -1},
            {makeItAOne(0.5), 1},         {makeItAOne(-3), -1},         {wrap(10, 5), 5},
            {wrap(11, 5), 1},             {wrap(-1, 5), 4},             {cycle(7, 2, 5), 4},
            {cycle(5, 2, 5), 2},          {cycle(1, 2, 5), 4},          {getFacingFromXtoX(3, 3), 0},
            {getFacingFromXtoX(3, 2), -1}, {getFacingFromXtoX(3, 4), 1},
        };
        // The row's index is the failure message, since the rows have no names.
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
        // The facing is not a pure sign: a distance of 0.000002 gives about 0.2 instead of 1. The
        // comparison needs a tolerance because 3.000002 has no exact binary form.
        EXPECT_NEAR(getFacingFromXtoX(3, 3.000002), 0.2, 1e-6);
    });
}

// prob draws once per call and compares that draw of random(100): 0
// never wins, 100 and above always do.
TEST(GeneralUtilities, ProbDrawsOnceAndKeepsItsBounds) {
    InGame("", [](CInstance*) {
        // The seed is left alone here, so the bounds have to hold for whatever is drawn.
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(prob(0), 0);
            EXPECT_EQ(prob(100), 1);
            EXPECT_EQ(prob(150), 1);
        }
        // Seeding twice with the same number replays the sequence, so the test knows beforehand
        // which draw prob will get and which one comes after it.
        Random_SetSeed(77);
        double draw = Math_Random(100), next = Math_Random(100);
        Random_SetSeed(77);
        // A percentage just above the known draw wins. Together with the equal case below, this
        // pins the comparison as draw < percentage, which is also why prob(0) loses to a draw of
        // exactly 0.
        EXPECT_EQ(prob(draw + 1e-6), 1);
        EXPECT_EQ(Math_Random(100), next) << "one draw per call";
        Random_SetSeed(77);
        EXPECT_EQ(prob(draw), 0) << "not below the percentage";
    });
}

// wrap and cycle with an empty range would hang or divide by zero: they
// report a run-time error instead.
TEST(GeneralUtilities, EmptyRangesAreRunTimeErrors) {
    InGame("", [](CInstance*) {
        ErrorCatcher catcher;
        // After the report the call still returns, handing back the value it was given.
        EXPECT_EQ(wrap(3, 0), 3);
        EXPECT_TRUE(catcher.Reported("wrap: the range 0 is not positive"));
        catcher.Reset();
        // The upper end is exclusive, so a range from 2 to 2 holds no value at all.
        EXPECT_EQ(cycle(3, 2, 2), 3);
        EXPECT_TRUE(catcher.Reported("cycle: the range from 2 to 2 is empty"));
    });
}

// Stepping through options: the first equal option, wrapping at both ends.
TEST(GeneralUtilities, SelectSteppingThroughOptions) {
    InGame("", [](CInstance* self) {
        // Calls a script with any number of arguments. The values are copied first because a
        // script takes non-const pointers, and the pointers are taken only once the vector is
        // full; growing it afterwards would leave them dangling.
        auto call = [&](CompiledScriptFunction fn, std::initializer_list<Value> values) {
            std::vector<Value> args(values);
            std::vector<ScriptValue*> pointers;
            for (Value& v : args) pointers.push_back(&v.v);
            Value result;
            fn(self, self, &result.v, static_cast<int>(pointers.size()), pointers.data());
            return result;
        };
        // This has to stay a plain aggregate: the arrays behind the args lists then live as long
        // as cases does. With a constructor taking the list, they would be gone before the loop
        // reads them.
        struct Case {
            CompiledScriptFunction fn;
            std::initializer_list<Value> args;
            Value want;
        };
        // The stepping scripts take the current value first and the options after it; delta puts
        // the step in between. Stepping -4 from index 0 of three options lands on index 2, which
        // is 30, and stepping 7 lands on index 1, which is 20. An unknown value acts like index
        // -1: next gives index 0, but prev gives index -2, which wraps to 1, so 20 and not the
        // last option. select drops the fraction of its index, and tern needs a condition above
        // 0.5.
        const Case cases[] = {
            {ksl_Script_select_next, {20, 10, 20, 30}, 30},  {ksl_Script_select_next, {30, 10, 20, 30}, 10},
            {ksl_Script_select_next, {99, 10, 20, 30}, 10},  {ksl_Script_select_prev, {10, 10, 20, 30}, 30},
            {ksl_Script_select_prev, {99, 10, 20, 30}, 20},  {ksl_Script_select_prev, {7, 7}, 7},
            {ksl_Script_select_delta, {10, -4, 10, 20, 30}, 30}, {ksl_Script_select_delta, {10, 7, 10, 20, 30}, 20},
            {ksl_Script_select, {0, 10, 20}, 10},             {ksl_Script_select, {1.9, 10, 20}, 20},
            {ksl_Script_select_next, {"b", "a", "b", "c"}, "c"}, {ksl_Script_tern, {0.51, "yes", 2}, "yes"},
            {ksl_Script_tern, {0.5, "yes", 2}, 2},
        };
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            EXPECT_TRUE(Same(call(cases[i].fn, cases[i].args), cases[i].want)) << i;
        }
        EXPECT_TRUE(call(ksl_Script_select, {5, 10, 20}).IsUndefined()) << "outside the options";
    });
}

// A number counts as true only above 0.5, the same limit as in tern. The lookups answer an index
// they don't know with a text, except getPlayerTypeByName, which takes an index in spite of its
// name and gives the number 0, so its callers must be ready for both kinds of value.
TEST(GeneralUtilities, Texts) {
    InGame("", [](CInstance* self) {
        EXPECT_STREQ(boolstr(0.5), "off");
        EXPECT_STREQ(boolstr(0.51), "on");
        EXPECT_STREQ(getLevelName(22.7), "Clouds");
        EXPECT_STREQ(getLevelName(20), "Castle");
        EXPECT_STREQ(getLevelName(24), "unknown");
        EXPECT_STREQ(getPlayerIndexString(1).Text(), "yellowPlayer");
        EXPECT_STREQ(getPlayerIndexString(0).Text(), "noPlayer");
        EXPECT_STREQ(getPlayerIndexString(3).Text(), "unknown(3)");
        EXPECT_STREQ(getPlayerIndexString("2").Text(), "unknown(2)") << "a text is never an index";
        EXPECT_EQ(Script(ksl_Script_getPlayerTypeByName, self, self, 3).Real(), 0);
        EXPECT_STREQ(Script(ksl_Script_getPlayerTypeByName, self, self, 2).Text(), "orangePlayer");
    });
}

// kill destroys every instance it names and returns the object's name;
// with none left it returns "unknown".
TEST(GeneralUtilities, MakeAndKill) {
    InGame("rPlayground", [](CInstance* self) {
        for (int i = 0; i < 3; ++i) make(self, self, obj::Tutorial);
        EXPECT_EQ(Builtin("instance_number", obj::Tutorial).Real(), 3);
        EXPECT_STREQ(kill(self, self, obj::Tutorial).Text(), "Tutorial");
        EXPECT_EQ(Builtin("instance_number", obj::Tutorial).Real(), 0);
        EXPECT_STREQ(kill(self, self, obj::Tutorial).Text(), "unknown");
        // No Tutorial is left at this point, so its object index finds nothing, while the id of a
        // living instance gives the name of its object.
        EXPECT_STREQ(get_name_from_id(obj::Tutorial).Text(), "id not found");
        EXPECT_STREQ(get_name_from_id(Id(self)).Text(), "System");
        // Without an argument the script names the calling instance's object; given -4 it returns
        // the number 0, not a text.
        EXPECT_STREQ(Script(ksl_Script_get_object_name, self, self).Text(), "System");
        EXPECT_EQ(Script(ksl_Script_get_object_name, self, self, -4).Real(), 0);
        double a = make(self, self, obj::Tutorial), b = make(self, self, obj::Tutorial);
        EXPECT_NE(a, b) << "make always makes a new one";
        // Both new instances go in one call.
        killEvery(self, self, obj::Tutorial);
        EXPECT_EQ(Builtin("instance_number", obj::Tutorial).Real(), 0);
    });
}

// showDialog keeps one dialog box, with the last text, and lays it out.
TEST(GeneralUtilities, ShowDialogKeepsOneBox) {
    std::vector<std::string> log;
    g_StandInLog = &log;
    InGame("rPlayground", [](CInstance* self) {
        showDialog(self, self, "first");
        showDialog(self, self, "second");
        EXPECT_EQ(Builtin("instance_number", obj::DialogBox).Real(), 1);
        EXPECT_STREQ(Of(obj::DialogBox, kslVar_textToAdd).Text(), "second");
    });
    // The global must not go on pointing at this function's local vector after the test returns.
    g_StandInLog = nullptr;
}

// buffer_to_hex appends " [n]", then " XX" per byte, then a zero byte.
TEST(GeneralUtilities, BufferToHex) {
    InGame("", [](CInstance* self) {
        Value in = Builtin("buffer_create", 8, 0, 1), out = Builtin("buffer_create", 64, 0, 1);
        for (int byte : {0x00, 0x9F, 0xA5}) Builtin("buffer_write", in, 1, byte);
        // Writing left the position after the third byte. buffer_to_hex reads from the current
        // position, so the buffer has to be rewound first.
        Builtin("buffer_seek", in, 0, 0);
        Script(ksl_Script_buffer_to_hex, self, self, out, in, 3);
        // Four characters for " [3]", three for each of the three bytes, and the closing zero
        // byte.
        EXPECT_EQ(Builtin("buffer_tell", out).Real(), 4 + 9 + 1);
        // Rewound again, because the position is now past the text; the zero byte is where the
        // string read ends.
        Builtin("buffer_seek", out, 0, 0);
        EXPECT_STREQ(Builtin("buffer_read", out, 11).Text(), " [3] 00 9F A5");
        // The source has moved on by exactly the three bytes asked for.
        EXPECT_EQ(Builtin("buffer_tell", in).Real(), 3);
        Builtin("buffer_delete", in);
        Builtin("buffer_delete", out);
    });
}

// The drawing routines leave the draw state as they say: the slider white,
// a cleared surface with alpha 1, white and the screen as the target.
TEST(GeneralUtilities, DrawingLeavesTheDrawStateItPromises) {
    InGame("", [](CInstance* self) {
        // Any colour but white will do here, so that the slider's change to 16777215, which is
        // white, can be seen.
        Draw_SetColour(255);
        Script(ksl_Script_drawSlider, self, self, 10, 10, 50, 6, 0);
        EXPECT_EQ(Draw_GetColour(), 16777215u);
        double surface = surface_create_and_clear(32, 16);
        EXPECT_TRUE(Surface_Exists(Int(surface)));
        // Colour and alpha are spoilt again because surface_create_and_clear may already have
        // reset them; the checks below then speak for surface_clear alone.
        Draw_SetColour(255);
        Draw_SetAlpha(0.5f);
        surface_clear(surface);
        EXPECT_EQ(Draw_GetColour(), 16777215u);
        EXPECT_EQ(Draw_GetAlpha(), 1.0);
        EXPECT_EQ(g_SurfaceTarget[0], -1) << "drawing goes to the screen again";
        Surface_Free(Int(surface), false);
    });
}

// The list utilities on [a, b, c], a duplicate and an empty list.
TEST(ListAndGridUtilities, ListStepping) {
    InGame("", [](CInstance* self) {
        Value list = Builtin("ds_list_create"), empty = Builtin("ds_list_create");
        // The second b makes it visible whether a search stops at the first match: from b the next
        // entry is c, at index 2, where a search from the end would wrap to a.
        for (const char* v : {"a", "b", "c", "b"}) Builtin("ds_list_add", list, v);
        double l = list.Real(), e = empty.Real();
        EXPECT_STREQ(ds_list_next_value(self, self, l, "c").Text(), "b") << "the entry after c is the duplicate b";
        EXPECT_STREQ(ds_list_next_value(self, self, l, "b").Text(), "c") << "from the first occurrence";
        EXPECT_STREQ(ds_list_next_value(self, self, l, "z").Text(), "a");
        EXPECT_STREQ(ds_list_prev_value(self, self, l, "a").Text(), "b") << "wraps to the last entry";
        // An unknown value does not step back as in select_prev: two places before the end would
        // be c here.
        EXPECT_STREQ(ds_list_prev_value(self, self, l, "z").Text(), "b");
        EXPECT_STREQ(ds_list_last_value(self, self, l).Text(), "b");
        EXPECT_STREQ(ds_list_pop(self, self, l).Text(), "b");
        // Four entries less one: pop removed the last entry, while ds_list_last_value only read
        // it.
        EXPECT_EQ(Builtin("ds_list_size", list).Real(), 3);
        for (auto fn : {ds_list_last_value, ds_list_pop, ds_list_find_random_value}) {
            EXPECT_TRUE(fn(self, self, e).IsUndefined());
        }
        EXPECT_TRUE(ds_list_next_value(self, self, e, "a").IsUndefined());
        EXPECT_TRUE(ds_list_prev_value(self, self, e, "a").IsUndefined());
        Builtin("ds_list_destroy", list);
        Builtin("ds_list_destroy", empty);
    });
}

// A random entry takes one draw; an empty list draws nothing.
TEST(ListAndGridUtilities, RandomValueDrawsOnlyForAFilledList) {
    InGame("", [](CInstance* self) {
        Value list = Builtin("ds_list_create"), empty = Builtin("ds_list_create");
        for (int v : {10, 20, 30}) Builtin("ds_list_add", list, v);
        uint32_t before[16], after[16], i0 = 0, i1 = 0;
        Random_GetState(before, &i0);
        ds_list_find_random_value(self, self, empty.Real());
        Random_GetState(after, &i1);
        // The generator's state is its words together with its index, so both must be unchanged to
        // prove that nothing was drawn.
        EXPECT_EQ(i0, i1);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
        double v = ds_list_find_random_value(self, self, list.Real()).Real();
        EXPECT_TRUE(v == 10 || v == 20 || v == 30);
        Random_GetState(after, &i1);
        // The index alone is enough to show a draw, whichever entry came out.
        EXPECT_NE(i0, i1);
        Builtin("ds_list_destroy", list);
        Builtin("ds_list_destroy", empty);
    });
}

// Mirroring: horizontal reverses the columns, vertical the rows, both
// turn the grid; the caller's i is left at the size.
TEST(ListAndGridUtilities, GridMirrorAndPrint) {
    InGame("", [](CInstance* self) {
        // Reads the first three cells of row 0 as one string of digits, which works as long as
        // each cell holds a single digit.
        auto row = [&](double grid) {
            std::string cells;
            for (int x = 0; x < 3; ++x) cells += std::to_string(Builtin("ds_grid_get", grid, x, 0).Int());
            return cells;
        };
        double grid = Builtin("ds_grid_create", 3, 1).Real();
        for (int x = 0; x < 3; ++x) Builtin("ds_grid_set", grid, x, 0, x + 1);
        ds_grid_mirror(self, self, grid, true, false);
        EXPECT_EQ(row(grid), "321");
        // The mirroring counts with the calling instance's own i, so a caller that keeps something
        // in i loses it; here it ends at the width, 3.
        EXPECT_EQ(Real(self, kslVar_i), 3);
        ds_grid_mirror(self, self, grid, false, true);
        EXPECT_EQ(row(grid), "321") << "one row: unchanged";
        double square = Builtin("ds_grid_create", 2, 2).Real();
        Builtin("ds_grid_set", square, 0, 0, 1);
        // With both flags the 1 at column 0, row 0 moves to column 1, row 1.
        ds_grid_mirror(self, self, square, true, true);
        EXPECT_EQ(Builtin("ds_grid_get", square, 1, 1).Real(), 1) << "turned by 180 degrees";
        ConsoleCapture console;
        // The grid is still mirrored from above, hence 3, 2, 1, each cell followed by an
        // underscore.
        printGrid(self, self, grid);
        EXPECT_TRUE(console.Contains("3_2_1_")) << console.text;
        console.Clear();
        // A grid with columns but no rows must print nothing, not even an empty line.
        double none = Builtin("ds_grid_create", 3, 0).Real();
        printGrid(self, self, none);
        EXPECT_EQ(console.text, "");
        for (double g : {grid, square, none}) Builtin("ds_grid_destroy", g);
    });
}

// A segment aims one segment length behind the one it follows.
TEST(WormSegmentFollowing, TargetPointsAndSnapping) {
    InGame("rPlayground", [](CInstance* self) {
        double worm = make(self, self, obj::Gorvath);
        // The length is set on the worm, not on the segments, yet it decides how far behind the
        // head the tail aims.
        SetOf(worm, kslVar_segmentLength, 15);
        double head = make(self, self, obj::Dragable), tail = make(self, self, obj::Dragable);
        SetOf(head, kslVar_targetObj, kNoone);
        SetOf(head, kslVar_targetAngle, 0);
        SetOf(head, kslVar_x, 100);
        SetOf(head, kslVar_y, 50);
        SetOf(tail, kslVar_targetObj, head);
        SetOf(tail, kslVar_targetAngle, 33);
        struct Case {
            double angle, x, y;
        } const cases[] = {{0, 85, 50}, {90, 100, 65}, {180, 115, 50}};
        // The point lies 15 against the head's direction, with y growing downwards: at angle 0
        // that is 100 - 15 = 85, and at 90 the head points up, so the point is below it at 50 + 15
        // = 65.
        for (const Case& c : cases) {
            SetOf(head, kslVar_image_angle, c.angle);
            // With makes the tail self for the script, which works on the instance that calls it.
            for (With w(self, self, tail); w.Next();) updateTargetXY(self, self);
            EXPECT_EQ(RealOf(tail, kslVar_X), c.x) << c.angle;
            EXPECT_EQ(RealOf(tail, kslVar_Y), c.y) << c.angle;
        }
        // This relies on the last case above: at angle 180 the target point was left at 115, and
        // snapping puts the tail there.
        for (With w(self, self, tail); w.Next();) snapToTarget(self, self);
        EXPECT_EQ(RealOf(tail, kslVar_x), 115);
        EXPECT_EQ(RealOf(tail, kslVar_image_angle), 33) << "its target angle, not the way to its target";
        // The head has kNoone as its target, so snapping must not move it.
        for (With w(self, self, head); w.Next();) snapToTarget(self, self);
        EXPECT_EQ(RealOf(head, kslVar_x), 100) << "the first segment stays where it is";
        EXPECT_EQ(RealOf(head, kslVar_y), 50);
    });
}

}  // namespace
