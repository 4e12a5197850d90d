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
    std::unique_ptr<CInstance> inst{new CInstance(0, 0, 100001, -1, false)};
    CInstance* self = inst.get();
    void TearDown() override { DepthChangedList.Clear(); }
};

TEST_F(InstanceVariables, TheTableHasItsFixedLayout) {
    EXPECT_EQ(BuiltinVar_Find("x"), 0);
    EXPECT_EQ(BuiltinVar_Find("layer"), 84);
    EXPECT_EQ(BuiltinVarFirstGlobal, 85);
    EXPECT_EQ(BuiltinVar_Find("argument_relative"), 85);
    EXPECT_EQ(BuiltinVar_Find("font_texture_page_size"), 85 + 117);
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
    self->hspeed = 7;  // assigning the same direction still recomputes
    Set(self, "direction", 0);
    EXPECT_EQ(Get(self, "hspeed"), 2);
    Set(self, "vspeed", 4);
    Set(self, "hspeed", 3);
    EXPECT_DOUBLE_EQ(Get(self, "speed"), 5);
}

TEST_F(InstanceVariables, AlarmsClampAndRound) {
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
    EXPECT_EQ(Get(self, "x"), (double)0.1f);
    EXPECT_NE(Get(self, "x"), 0.1);
    EXPECT_TRUE(self->bbox_dirty);
}

TEST_F(InstanceVariables, DepthQueuesOneResort) {
    Set(self, "depth", 0);
    EXPECT_EQ(DepthChangedList.count, 0);
    Set(self, "depth", 5);
    Set(self, "depth", 6);
    EXPECT_EQ(DepthChangedList.count, 1);
}

TEST_F(InstanceVariables, SpritesAndImages) {
    assets.AddSprite(2, 10, 20, 3, 4, false, 4);
    Set(self, "image_index", 4.5);
    Set(self, "sprite_index", 2.9);
    EXPECT_EQ(self->sprite_index, 2);
    EXPECT_EQ(self->image_index, 0);
    Set(self, "sprite_index", -1);
    Set(self, "image_index", 3.9);
    Set(self, "sprite_index", 2);
    EXPECT_FLOAT_EQ(self->image_index, 3.9f);
    EXPECT_EQ(Get(self, "image_number"), 4);
    Set(self, "image_xscale", -2);
    EXPECT_EQ(Get(self, "sprite_width"), -20);
    EXPECT_EQ(Get(self, "sprite_yoffset"), 4);
    self->image_speed = 1;
    EXPECT_EQ(Get(self, "image_single"), -1);
    Set(self, "image_single", 2);
    EXPECT_EQ(self->image_index, 2);
    EXPECT_EQ(self->image_speed, 0);
    Set(self, "x", 50);
    EXPECT_EQ(Get(self, "bbox_left"), 36);  // the box reader recomputes the dirty box
    EXPECT_EQ(Get(self, "bbox_right"), 55);
}

TEST_F(InstanceVariables, PathAndTimeLineFields) {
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
    ScriptValue_InitReal(&out, 42);
    EXPECT_FALSE(Variable_GetValue(self, Id("phy_mass"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 42);  // untouched
    RuntimeErrorCapture errors;
    EXPECT_FALSE(Set(self, "phy_bullet", 1));
    EXPECT_EQ(errors.Take(),
              "Can not set the physics property for object \"<undefined>\", as physics have not been enabled for this object.");
    EXPECT_FALSE(Set(self, "phy_position_x", 1));
    EXPECT_EQ(errors.Take(), "Can not set any physics properties as physics has not been in this room.");
}

TEST_F(InstanceVariables, LayerIsMinusOneWithoutLayers) {
    Set(self, "layer", 7.9);
    EXPECT_EQ(self->layer_id, 7);
    EXPECT_EQ(Get(self, "layer"), -1);
}

}  // namespace
