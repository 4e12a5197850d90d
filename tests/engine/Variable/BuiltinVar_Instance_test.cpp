/*
 * Checks the built-in variables of a single instance, from the fixed ids of the whole table to the
 * conversions and side effects of the setters. The instance is created directly, without a game or
 * a room, and a fake set of services supplies the sprites. Values are assigned by name through the
 * variable table and then read back, or compared with the instance's fields to see what was really
 * stored. Some setters change more than their own field: speed and direction keep hspeed and
 * vspeed in step, a move marks the bounding box as outdated, and a new depth puts the instance on
 * a global list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Instance.h"
#include "engine/Variable/BuiltinVarTestHelpers.h"
#include "support/FakeInstanceServices.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace bvtest;

struct InstanceVariables : ::testing::Test {
    VariableTable table;
    FakeInstanceServices assets;
    // Declared after the table and the services, so it is destroyed before them.
    std::unique_ptr<CInstance> inst{new CInstance(0, 0, 100001, -1, false)};
    CInstance* self = inst.get();
    // The list is global and outlives the instance. Without the clearing, an entry would carry
    // over into the next test and spoil its count.
    void TearDown() override { DepthChangedList.Clear(); }
};

// Compiled code names a built-in variable by its id, the registration
// position: the instance variables first, then the global ones.
TEST_F(InstanceVariables, TheTableHasItsFixedLayout) {
    // The order is a contract with compiled code: inserting or moving a name shifts the id of each
    // one behind it.
    static const char* const instance[] = {
        "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
        "friction", "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible",
        "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index",
        "image_index", "image_single", "image_number", "sprite_width", "sprite_height", "sprite_xoffset",
        "sprite_yoffset", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend",
        "image_speed", "mask_index", "path_index", "path_position", "path_positionprevious", "path_speed",
        "path_scale", "path_orientation", "path_endaction", "timeline_index", "timeline_position",
        "timeline_speed", "timeline_running", "timeline_loop", "async_load", "event_data", "phy_rotation",
        "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
        "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
        "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y",
        "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping", "phy_position_xprevious",
        "phy_position_yprevious", "phy_collision_points", "phy_collision_x", "phy_collision_y",
        "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled", "layer",
    };
    // These ids continue after the instance variables, so argument_relative is 85 and the last
    // name is 85 + 117 = 202.
    static const char* const global[] = {
        "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
        "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11",
        "argument12", "argument13", "argument14", "argument15", "argument_count", "debug_mode",
        "pointer_invalid", "pointer_null", "undefined", "room", "room_first", "room_last", "transition_kind",
        "transition_steps", "score", "lives", "health", "game_id", "game_guid", "game_display_name",
        "game_project_name", "game_save_id", "working_directory", "temp_directory", "program_directory",
        "instance_count", "instance_id", "room_width", "room_height", "room_caption", "room_speed",
        "room_persistent", "background_color", "background_showcolor", "background_colour",
        "background_showcolour", "background_visible", "background_foreground", "background_index",
        "background_x", "background_y", "background_width", "background_height", "background_htiled",
        "background_vtiled", "background_xscale", "background_yscale", "background_hspeed", "background_vspeed",
        "background_blend", "background_alpha", "view_enabled", "view_current", "view_visible", "view_xview",
        "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport", "view_hport",
        "view_angle", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
        "view_surface_id", "view_camera", "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton",
        "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite",
        "show_score", "show_lives", "show_health", "caption_score", "caption_lives", "caption_health", "fps",
        "fps_real", "current_time", "current_year", "current_month", "current_day", "current_weekday",
        "current_hour", "current_minute", "current_second", "event_type", "event_number", "event_object",
        "event_action", "secure_mode", "error_occurred", "error_last", "application_surface",
        "font_texture_page_size",
    };
    // The loops below use fixed bounds. The assertions stop the build when a name is added to a
    // list and the numbers are not changed with it.
    static_assert(sizeof instance / sizeof instance[0] == 85, "85 instance variables");
    static_assert(sizeof global / sizeof global[0] == 118, "118 global variables");
    EXPECT_EQ(BuiltinVarFirstGlobal, 85);
    for (int i = 0; i < 85; i++) EXPECT_EQ(BuiltinVar_Find(instance[i]), i) << instance[i];
    for (int i = 0; i < 118; i++) EXPECT_EQ(BuiltinVar_Find(global[i]), 85 + i) << global[i];
}

TEST_F(InstanceVariables, DirectionAndSpeeds) {
    struct {
        double in, out;
    } cases[] = {{370, 10}, {-90, 270}, {360, 0}};
    for (auto c : cases) {
        Set(self, "direction", c.in);
        EXPECT_DOUBLE_EQ(Get(self, "direction"), c.out);
    }
    Set(self, "speed", 2);
    Set(self, "direction", 0);
    EXPECT_EQ(Get(self, "hspeed"), 2);
    // The field is changed behind the setter's back. A setter that returned early for an equal
    // direction would leave the 7 in place.
    self->hspeed = 7;  // assigning the same direction still recomputes
    Set(self, "direction", 0);
    EXPECT_EQ(Get(self, "hspeed"), 2);
    // Here the components are assigned and the speed follows from them: 3 and 4 give 5.
    Set(self, "vspeed", 4);
    Set(self, "hspeed", 3);
    EXPECT_DOUBLE_EQ(Get(self, "speed"), 5);
}

TEST_F(InstanceVariables, AlarmsClampAndRound) {
    // An instance has twelve alarms, 0 to 11. Index 12 and index -1 both end at alarm 0, and
    // halves round to the even number, so 2.5 becomes 2 and 3.5 becomes 4.
    Set(self, "alarm", 2.5, 12);
    EXPECT_EQ(self->alarm[0], 2);
    Set(self, "alarm", 3.5, -1);
    EXPECT_EQ(Get(self, "alarm", 0), 4);
    Set(self, "alarm", 9, 11);
    EXPECT_EQ(Get(self, "alarm", 11), 9);
}

TEST_F(InstanceVariables, FlagsUseTheNonZeroRule) {
    struct {
        double in;
        bool out;
    } cases[] = {{-1, true}, {0.6, true}, {0.5, false}, {0.4, false}, {1, true}};
    for (auto c : cases) {
        Set(self, "visible", c.in);
        EXPECT_EQ(self->visible, c.out) << c.in;
    }
}

TEST_F(InstanceVariables, PositionsAreSinglePrecision) {
    Set(self, "x", 0.1);
    // The position is stored as a float, so reading it back gives 0.1f widened to double, which
    // differs from the double 0.1.
    EXPECT_EQ(Get(self, "x"), (double)0.1f);
    EXPECT_NE(Get(self, "x"), 0.1);
    EXPECT_TRUE(self->bbox_dirty);
}

TEST_F(InstanceVariables, DepthQueuesOneResort) {
    // A new instance already has depth 0, so this is no change and nothing is queued. The two real
    // changes after it share one entry.
    Set(self, "depth", 0);
    EXPECT_EQ(DepthChangedList.count, 0);
    Set(self, "depth", 5);
    Set(self, "depth", 6);
    EXPECT_EQ(DepthChangedList.count, 1);
}

TEST_F(InstanceVariables, SpritesAndImages) {
    // Sprite 2 is 10 wide and 20 high, has its origin at 3, 4 and holds four images.
    assets.AddSprite(2, 10, 20, 3, 4, false, 4);
    // An image index of 4.5 lies past the four images, so assigning the sprite sets it back to 0.
    // The later 3.9 is still inside and is kept. The sprite index 2.9 is cut to 2.
    Set(self, "image_index", 4.5);
    Set(self, "sprite_index", 2.9);
    EXPECT_EQ(self->sprite_index, 2);
    EXPECT_EQ(self->image_index, 0);
    // Takes the sprite away first, so that assigning sprite 2 again is a real change.
    Set(self, "sprite_index", -1);
    Set(self, "image_index", 3.9);
    Set(self, "sprite_index", 2);
    EXPECT_FLOAT_EQ(self->image_index, 3.9f);
    EXPECT_EQ(Get(self, "image_number"), 4);
    Set(self, "image_xscale", -2);
    EXPECT_EQ(Get(self, "sprite_width"), -20);
    EXPECT_EQ(Get(self, "sprite_yoffset"), 4);
    self->image_speed = 1;
    // image_single reads -1 while the image speed is not zero. Assigning it picks the image and
    // stops the animation.
    EXPECT_EQ(Get(self, "image_single"), -1);
    Set(self, "image_single", 2);
    EXPECT_EQ(self->image_index, 2);
    EXPECT_EQ(self->image_speed, 0);
    Set(self, "x", 50);
    // At scale -2 the sprite is mirrored around x = 50. Its edges fall at 50 + 2 * 3 = 56 and 50 -
    // 2 * 7 = 36; the right side counts the last covered pixel and is therefore 55.
    EXPECT_EQ(Get(self, "bbox_left"), 36);  // the box reader recomputes the dirty box
    EXPECT_EQ(Get(self, "bbox_right"), 55);
}

TEST_F(InstanceVariables, PathAndTimeLineFields) {
    // The position along a path is a fraction and is held between 0 and 1.
    Set(self, "path_position", 1.5);
    EXPECT_EQ(Get(self, "path_position"), 1);
    Set(self, "path_position", -0.2);
    EXPECT_EQ(Get(self, "path_position"), 0);
    Set(self, "timeline_running", 0.5);
    EXPECT_FALSE(self->timeline_running);
    Set(self, "timeline_running", 0.6);
    EXPECT_TRUE(self->timeline_running);
    Set(self, "timeline_index", 2.5);
    EXPECT_EQ(self->timeline_index, 2);
    EXPECT_FALSE(Set(self, "path_index", 3));  // read-only
    EXPECT_EQ(self->path_index, -1);
}

TEST_F(InstanceVariables, PhysicsWithoutABody) {
    ScriptValue out;
    // The 42 shows that a failed read leaves the caller's value alone, so callers have to look at
    // the returned flag.
    ScriptValue_InitReal(&out, 42);
    EXPECT_FALSE(Variable_GetValue(self, Id("phy_mass"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 42);  // untouched
    RuntimeErrorCapture errors;
    EXPECT_FALSE(Set(self, "phy_bullet", 1));
    EXPECT_EQ(errors.Take(),
              "Can not set the physics property for object \"<undefined>\", as physics have not been enabled for this object.");
    // The two setters fail for different reasons: phy_bullet complains about the object,
    // phy_position_x about the room.
    EXPECT_FALSE(Set(self, "phy_position_x", 1));
    EXPECT_EQ(errors.Take(), "Can not set any physics properties as physics has not been in this room.");
}

TEST_F(InstanceVariables, LayerIsMinusOneWithoutLayers) {
    // The setter cuts 7.9 to 7 and stores it, yet the getter does not simply return the field:
    // with no layers to look in it answers -1.
    Set(self, "layer", 7.9);
    EXPECT_EQ(self->layer_id, 7);
    EXPECT_EQ(Get(self, "layer"), -1);
}

}  // namespace
