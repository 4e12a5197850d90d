// Built-ins called with odd and script-sized arguments (positions near
// 2^31, distances of 10^9, ends of the int range, NaN), on a running room
// and the null device. Each call ends within a second and answers or
// refuses with a console line; the sanitizer build runs this table too and
// must report nothing (no overflow, no overlapping copy, no misaligned read).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Background/Background_Main.h"
#include "Buffer/Buffer_Vertex.h"
#include "Function/Function_Action.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Date.h"
#include "Function/Function_Game.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_Math.h"
#include "Function/Function_Misc.h"
#include "Function/Function_Resource.h"
#include "Motion/Motion_Planning.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Run/TestGame.h"
#include "support/BuiltinCall.h"
#include "support/TestSprites.h"

namespace {

using namespace testgame;

// A double holds these values exactly, so they reach the built-ins unrounded; kNear31 is 8 below
// 2^31.
constexpr double kNear31 = 2147483640, kInt32Max = 2147483647, kInt32Min = -2147483648.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class OddArguments : public NullGraphicsTest {
protected:
    CInstance* self = nullptr;
    ErrorCatcher errors;

    // The cases look at results and console text, not at the device's log, so none is kept.
    void Configure() override { NullDevice_Config().keepLog = false; }
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Reset();
        Builtin_FreeTable();
        // The families are registered into the table that was just emptied, so what an earlier
        // suite left there does not matter.
        for (void (*family)() : {DS_RegisterFunctions, Game_RegisterFunctions, Action_RegisterFunctions,
                                 MotionPlanning_RegisterFunctions, Resource_RegisterBuiltins, Math_RegisterFunctions,
                                 Misc_RegisterFunctions, Date_RegisterFunctions, Interaction_RegisterBuiltins,
                                 VertexFormat_RegisterBuiltins, VertexBuffer_RegisterBuiltins})
            family();
        GraphicsBuiltins_EnsureRegistered();
        D3DBuiltins_EnsureRegistered();
        Sprite_Init();
        Background_Init();
        TestSprite_Put(0, 16, 16, 8, 8, true);
        ObjDef object("o");
        RoomDef room("r");
        room.instances = {{100, 100, 0, 100001}};
        ASSERT_TRUE(Start(Build({object}, {room})));
        self = RunningRoom->instances.head;
        // The object is built without a sprite; sprite 0 gives the instance the box that the
        // collision and movement cases work on.
        self->SetSpriteIndex(0);
    }
    void TearDown() override {
        Reset();
        Background_Init();
        Sprite_Init();
        Builtin_FreeTable();
        NullGraphicsTest::TearDown();
    }
    // Calls with the room's instance as self, which the movement and place built-ins act on.
    Val On(const char* name, const std::vector<Val>& args) { return CallAs(self, name, args); }
};

// One call, or a few that belong together, with what must hold after it.
struct OddCase {
    const char* what;
    // The closures refer to locals of the test, so a case must not outlive it.
    std::function<void()> run;
};

TEST_F(OddArguments, EveryCallEndsWithinASecondAndStaysInsideWhatItWasGiven) {
    // The list, path and surface serve several calls, so a case starts from what the ones before
    // it left in them.
    const double list = On("ds_list_create", {}).Real();
    const double path = On("path_add", {}).Real();
    const double surface = On("surface_create", {64, 64}).Real();
    const OddCase cases[] = {
        // Lists refuse positions near 2^31 and say so.
        {"ds_list_set near 2^31",
         [&] {
             // Three built-ins at two positions. The size must still be 0 afterwards, so a refused
             // write may not grow the list part of the way.
             for (const char* name : {"ds_list_set", "ds_list_set_pre", "ds_list_set_post"})
                 for (double at : {kNear31, kInt32Max}) On(name, {list, at, 1});
             EXPECT_EQ(On("ds_list_size", {list}).Real(), 0);
             EXPECT_TRUE(errors.console.Contains("is past the largest list")) << errors.console.text;
             On("ds_list_set", {list, 3, 7});  // an ordinary one still grows the list
             EXPECT_EQ(On("ds_list_size", {list}).Real(), 4);
         }},
        // Moves and planned paths stop at their ceilings, with a line.
        {"move_contact_solid 1e9",
         [&] {
             On("move_contact_solid", {0, 1e9});
             EXPECT_TRUE(errors.console.Contains("it stops after")) << errors.console.text;
         }},
        {"action_move_contact 1e9", [&] { On("action_move_contact", {90, 1e9, 0}); }},
        {"mp_linear_path_object to 65536",
         [&] { EXPECT_EQ(On("mp_linear_path_object", {path, 65536, 100, 1, 0}).Real(), 0); }},
        {"mp_linear_path_object to 1e9", [&] {
             // From x = 100 in steps of 1 the goal is about a billion steps away, so the planner
             // has to give up and answers 0.
             EXPECT_EQ(On("mp_linear_path_object", {path, 1e9, 100, 1, 0}).Real(), 0);
             EXPECT_TRUE(errors.console.Contains("A planned path stops after")) << errors.console.text;
         }},
        {"mp_potential_path_object to 65536",
         [&] { EXPECT_EQ(On("mp_potential_path_object", {path, 65536, 100, 1, 2, 0}).Real(), 0); }},
        {"mp_potential_path_object to 1e9",
         [&] { EXPECT_EQ(On("mp_potential_path_object", {path, 1e9, 100, 1, 2, 0}).Real(), 0); }},
        {"vertex_create_buffer_ext 2^31-1", [&] {
             // The size is only a wish: the buffer is still created, and the console says that it
             // grows later.
             const double buffer = On("vertex_create_buffer_ext", {kInt32Max}).Real();
             EXPECT_GE(buffer, 0);
             EXPECT_TRUE(errors.console.Contains("grows as it is filled")) << errors.console.text;
             On("vertex_delete_buffer", {buffer});
         }},
        // Sums and differences that no int holds.
        {"instance boxes far out", [&] {
             for (double at : {1e30, -1e30, kNaN, 1e9}) {
                 self->SetPosition(float(at), float(-at));
                 self->SetImageXScale(1e30f);
                 On("place_meeting", {at, at, 0});
                 On("collision_point", {at, at, 0, 1, 0});
                 // A turned instance needs its box worked out from rotated corners, so the same
                 // far positions are tried with and without an angle.
                 self->SetImageAngle(45);
                 On("instance_place", {at, at, 0});
                 self->SetImageAngle(0);
             }
             // The later cases use the same instance, so position and scale go back to ordinary
             // values.
             self->SetPosition(100, 100);
             self->SetImageXScale(1);
         }},
        {"a sprite box from edge to edge", [&] {
             CSprite* s = Sprite_Get(0);
             // The fields are written directly, without the setter. From edge to edge the width is
             // 2^32 - 1, which no 32-bit int holds.
             s->bbox_left = s->bbox_top = INT32_MIN;
             s->bbox_right = s->bbox_bottom = INT32_MAX;
             self->SetImageXScale(2);  // the box again
             On("place_meeting", {0, 0, 0});
             self->SetImageAngle(30);
             On("place_meeting", {0, 0, 0});
             self->SetImageAngle(0);
             TestSprite_Put(0, 16, 16, 8, 8, true);
         }},
        {"a NaN texture in 3D draws", [&] {
             On("d3d_draw_block", {0, 0, 0, 10, 10, 10, kNaN, 1, 1});
             On("d3d_draw_floor", {0, 0, 0, 10, 10, 10, kNaN, 1, 1});
             On("d3d_primitive_begin_texture", {4, kNaN});
             On("d3d_primitive_end", {});
         }},
        {"surface_copy far out and onto itself", [&] {
             // For the lowest int, -x is 2147483648, one more than an int can hold. The 8 is an
             // ordinary offset at which the surface overlaps itself.
             for (double x : {kInt32Max, kInt32Min, 8.0})
                 On("surface_copy", {surface, x, -x, surface});
             On("surface_copy_part", {surface, kInt32Min, kInt32Max, surface, kInt32Max, kInt32Min, kInt32Max, kInt32Max});
             // Source and target share 28 by 28 pixels of one surface, so the copy must cope with
             // reading what it is writing.
             On("surface_copy_part", {surface, 4, 4, surface, 0, 0, 32, 32});
         }},
        {"dates at the ends of the int range", [&] {
             On("date_create_datetime", {kInt32Min, kInt32Min, 1, 0, 0, 0});
             On("date_create_date", {kInt32Max, kInt32Max, kInt32Max});
             // Starting from a real date, seven built-ins add both ends of the int range; the
             // calls need only end, and no result is compared.
             const double now = On("date_current_datetime", {}).Real();
             for (const char* inc : {"date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day", "date_inc_hour",
                                     "date_inc_minute", "date_inc_second"})
                 for (double n : {kInt32Max, kInt32Min}) On(inc, {now, n});
         }},
        {"draw_highscore at the ends", [&] {
             On("draw_highscore", {kInt32Max, kInt32Min, kInt32Min, kInt32Max});
         }},
        {"a sprite font with the last character and separation", [&] {
             // The first character is already the last int, so the number of any further one would
             // overflow, and so would adding the separation to a width.
             const double font = On("font_add_sprite", {0, kInt32Max, 1, kInt32Max}).Real();
             On("font_replace_sprite", {font, 0, kInt32Max, 0, kInt32Min});
             On("draw_set_font", {font});
             On("draw_text", {0, 0, "??"});
             On("string_width", {"??"});
         }},
        {"irandom at the ends", [&] {
             // 9.2e18 still fits a 64-bit int, whose end is near 9.22e18, while the other three do
             // not.
             for (double n : {1e30, -1e30, 9.2e18, -9.3e18}) {
                 On("irandom", {n});
                 // Even where both ends fit, as with 9.2e18, the span of 1.84e19 is more than a
                 // signed 64-bit int holds. Negative n also reverses the bounds.
                 On("irandom_range", {-n, n});
             }
         }},
        {"event_user 2^31-1", [&] {
             // User events are stored from subtype 10 on, so adding 10 to this number would pass
             // the end of the int range.
             On("event_user", {kInt32Max});
             On("event_user", {kInt32Min});
         }},
    };
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The console text starts empty for each case, so a line from an earlier one cannot
        // satisfy a check.
        errors.Reset();
        const auto start = std::chrono::steady_clock::now();
        c.run();
        // The time is taken once the whole case has returned, so the second is shared by all its
        // calls.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(ms, 1000.0) << c.what;
    }
}

}  // namespace
