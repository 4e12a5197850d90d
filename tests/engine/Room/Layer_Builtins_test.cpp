// The layer built-ins: layers by name and id, depths, their instances,
// elements in general, background and sprite elements.
#include "engine/Room/LayerCalls.h"

#include <sstream>
#include <utility>

#include "Object/Instance_Class.h"

namespace {

using namespace layercalls;

// The code number given to the child's destroy event; the handler receives it as `code` and can
// tell that event from others.
constexpr int kLayerDestroyCode = 1;

// Adds a parent and child object and three placed instances to the base fixture. The instances are
// not on "ground" until a test calls Put.
class LayerBuiltinsTest : public LayerCallsTest {
protected:
    // Object 1 ("child") has object 0 as its parent; three instances of it.
    testgame::GameBytes Game() override {
        testgame::ObjDef parent("parent"), child("child");
        // The parent is given by its position in the list passed to Build, where `parent` comes
        // first.
        child.parent = 0;
        child.events = {{EVENT_DESTROY, 0, kLayerDestroyCode}};
        testgame::RoomDef r("r");
        r.instances = {{0, 0, 1, 100001}, {0, 0, 1, 100002}, {0, 0, 1, 100003}};
        return testgame::Build({parent, child}, {r});
    }
    // Moves an instance to "ground". It is taken off its present layer first, so that it is not
    // listed on two layers at once.
    void Put(int id) {
        CInstance* inst = Instance_FindById(id);
        Layer_RemoveInstance(room, inst);
        Layer_AddInstance(room, layer, inst);
    }
};

TEST_F(LayerBuiltinsTest, LayersByNameIdAndDepth) {
    // Layers can be given by id or by name, and names match whatever their case: "Upper" is found
    // below as "UPPER" and "upper".
    const double upper = R("layer_create", {-10, "Upper"});
    const double plain = R("layer_create", {0});
    EXPECT_EQ(R("layer_get_id", {"UPPER"}), upper);
    // Both layers have depth 0, and the one created first comes first.
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {0})), (std::vector<double>{double(layer->id), plain}));
    // A depth without layers gives an array holding a single -1, not an empty array.
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {55})), std::vector<double>{-1});
    // A dynamic layer is left out of layer_get_all, so the next line expects three ids although
    // four layers exist. They come in rising depth: -10, 0, 0.
    Layer_CreateDynamic(room, 3);
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{upper, double(layer->id), plain}));
    // This layer was created without a name, yet its name still reads as a string.
    EXPECT_EQ(Call("layer_get_name", {plain}).Kind(), ValueKind::String);
    EXPECT_EQ(R("layer_get_depth", {"nope"}), -1);
    // The whole text is compared, so this also shows that none of the calls before the failed one
    // wrote a line.
    EXPECT_EQ(DebugText(), "layer_get_depth() - layer not found in current room\n");

    R("layer_x", {"upper", 7.5});
    EXPECT_EQ(R("layer_get_x", {upper}), 7.5);
    // A failed position lookup gives 0, where a failed depth lookup gives -1.
    EXPECT_EQ(R("layer_get_x", {"nope"}), 0);
    R("layer_depth", {upper, 5});  // now behind the layers of depth 0
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{double(layer->id), plain, upper}));

    // The target room: changed only with an argument.
    R("layer_set_target_room", {});
    // Still the -1 from SetUp: the call without an argument changed nothing and only raised the
    // dialog.
    EXPECT_EQ(R("layer_get_target_room", {}), -1);
    EXPECT_TRUE(LastDialogHas("layer_set_target_room() - wrong number of arguments"));
    R("layer_force_draw_depth", {1, 40});
    EXPECT_EQ(R("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(R("layer_get_forced_depth", {}), 40);
    // Switches forcing off again, so the depth of 40 is not left in force after the test.
    R("layer_force_draw_depth", {0, 0});
}

TEST_F(LayerBuiltinsTest, InstancesOfALayer) {
    for (int id : {100001, 100002, 100003}) Put(id);
    EXPECT_EQ(R("layer_has_instance", {layer->id, 100002}), 1);
    EXPECT_EQ(R("layer_has_instance", {layer->id, 0}), 1);  // an instance of a child of object 0
    const double other = R("layer_create", {9});
    // Absence is reported as -1, not 0, so a caller that only tests for non-zero would take it for
    // a hit.
    EXPECT_EQ(R("layer_has_instance", {other, 100002}), -1);
    // The second argument may be an object index as well as an instance id; object 1 has
    // instances, but none on this layer.
    EXPECT_EQ(R("layer_has_instance", {other, 1}), -1);

    R("instance_deactivate_layer", {layer->id});
    // A deactivated instance is still found by its id, which lets the loop read its flag.
    for (int id : {100001, 100002, 100003}) EXPECT_TRUE(Instance_FindById(id)->deactivated) << id;
    R("instance_activate_layer", {layer->id});
    for (int id : {100001, 100002, 100003}) EXPECT_FALSE(Instance_FindById(id)->deactivated) << id;

    R("layer_depth", {layer->id, 12});
    // Changing the layer's depth also changes the depth stored in the instances on it.
    EXPECT_EQ(Instance_FindById(100001)->depth, 12);

    std::vector<int> destroyed;
    // Records the instances whose destroy event runs, to show that they are destroyed with their
    // event and not just dropped from the layer.
    testgame::CurrentHandler() = [&](int code, CInstance* self, CInstance*) {
        if (code == kLayerDestroyCode) destroyed.push_back(self->id);
    };
    // An element of another kind on the same layer, there to show that layer_destroy_instances
    // spares it.
    const double sprite = R("layer_sprite_create", {layer->id, 1, 2, 0});
    R("layer_destroy_instances", {"ground"});
    EXPECT_EQ(destroyed.size(), 3u);
    // The three instance elements went with their instances, so the sprite's id is the only one
    // left.
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer->id})), std::vector<double>{sprite});
}

TEST_F(LayerBuiltinsTest, ElementsAndTheirKinds) {
    Put(100001);
    // "ground" was empty before Put, so its first element is the one that holds the instance.
    const double instanceElement = layer->elements.first->id;
    const double background = R("layer_background_create", {layer->id, 3});
    const double sprite = R("layer_sprite_create", {"ground", 10, 20, 4});
    // The kinds met here are 1 for a background, 2 for an instance and 4 for a sprite.
    EXPECT_EQ(R("layer_get_element_type", {background}), 1);
    EXPECT_EQ(R("layer_get_element_type", {instanceElement}), 2);
    EXPECT_EQ(R("layer_get_element_type", {sprite}), 4);
    EXPECT_EQ(R("layer_instance_get_instance", {instanceElement}), 100001);
    // Asking a sprite element for its instance gives -4, not the -1 used by the other failed
    // lookups in this test.
    EXPECT_EQ(R("layer_instance_get_instance", {sprite}), -4);
    EXPECT_EQ(R("layer_get_element_layer", {sprite}), layer->id);

    // Blends read back signed for backgrounds, unsigned for sprites.
    EXPECT_EQ(R("layer_background_get_blend", {background}), -1);
    // Both blends hold the same 32 bits, 0xFFFFFFFF: read as signed that is -1, as unsigned
    // 4294967295.
    EXPECT_EQ(R("layer_sprite_get_blend", {sprite}), 4294967295.0);
    EXPECT_EQ(R("layer_background_get_sprite", {background}), 3);
    EXPECT_EQ(R("layer_background_get_sprite", {sprite}), -1);  // another kind: left alone
    R("layer_sprite_x", {sprite, 33});
    EXPECT_EQ(R("layer_sprite_get_x", {sprite}), 33);
    EXPECT_EQ(R("layer_sprite_exists", {layer->id, sprite}), 1);
    // The element is on that layer, but it is a background, so the sprite test answers 0: layer
    // and kind must both fit.
    EXPECT_EQ(R("layer_sprite_exists", {layer->id, background}), 0);

    const double target = R("layer_create", {50});
    R("layer_element_move", {instanceElement, target});
    // Moving the element also updates the layer id kept in the instance, so the two stay in
    // agreement.
    EXPECT_EQ(Instance_FindById(100001)->layer_id, target);
    R("layer_element_move", {instanceElement, 999});
    EXPECT_EQ(DebugText(), "layer_element_move() - can't find target layer\n");
    // Emptied so that the next comparison sees only the line of the call that follows.
    DebugText().clear();
    EXPECT_EQ(R("layer_get_element_type", {12345}), -1);
    EXPECT_EQ(DebugText(), "layer_get_element_type() - can't find specified element\n");

    R("layer_background_destroy", {sprite});  // any kind
    EXPECT_EQ(Layer_FindElement(room, sprite), nullptr);
    EXPECT_EQ(R("layer_background_create", {"nowhere", 1}), -1);
    // Creating on an unknown layer raises a dialog, while the failed lookups and the failed move
    // above only write a debug line.
    EXPECT_TRUE(LastDialogHas("layer_background_create() - could not find specified layer in current room"));
}

// The family's fixed order with each entry's argument count, written out
// from its description (not from the engine's table); every entry has the
// flag 1. The family is registered as one run of entries.
TEST(LayerRegistration, NamesCountsAndFlagsFollowTheFixedOrder) {
    // Entries are split at commas, so line breaks do not matter but each comma does: without the
    // one between two entries they would be read as one, and the count below would be 150.
    const char* const kFamily = R"(
layer_get_id 1, layer_get_id_at_depth 1, layer_get_depth 1, layer_create 2, layer_destroy 1,
layer_destroy_instances 1, layer_add_instance 2, layer_has_instance 2, layer_set_visible 2, layer_get_visible 1,
layer_exists 1, layer_x 2, layer_y 2, layer_get_x 1, layer_get_y 1, layer_hspeed 2, layer_vspeed 2,
layer_get_hspeed 1, layer_get_vspeed 1, layer_script_begin 2, layer_script_end 2, layer_shader 2,
layer_get_script_begin 1, layer_get_script_end 1, layer_get_shader 1, layer_set_target_room 1,
layer_get_target_room 0, layer_reset_target_room 0, layer_get_all 0, layer_get_all_elements 1, layer_get_name 1,
layer_depth 2, layer_get_element_layer 1, layer_get_element_type 1, layer_element_move 2,
layer_force_draw_depth 2, layer_is_draw_depth_forced 0, layer_get_forced_depth 0, layer_background_get_id 1,
layer_background_exists 2, layer_background_create 2, layer_background_destroy 1, layer_background_visible 2,
layer_background_htiled 2, layer_background_vtiled 2, layer_background_xscale 2, layer_background_yscale 2,
layer_background_stretch 2, layer_background_blend 2, layer_background_alpha 2, layer_background_index 2,
layer_background_speed 2, layer_background_sprite 2, layer_background_change 2, layer_background_get_visible 1,
layer_background_get_sprite 1, layer_background_get_htiled 1, layer_background_get_vtiled 1,
layer_background_get_xscale 1, layer_background_get_yscale 1, layer_background_get_stretch 1,
layer_background_get_blend 1, layer_background_get_alpha 1, layer_background_get_index 1,
layer_background_get_speed 1, layer_sprite_get_id 2, layer_sprite_exists 2, layer_sprite_create 4,
layer_sprite_destroy 1, layer_sprite_change 2, layer_sprite_index 2, layer_sprite_speed 2, layer_sprite_xscale 2,
layer_sprite_yscale 2, layer_sprite_angle 2, layer_sprite_blend 2, layer_sprite_alpha 2, layer_sprite_x 2,
layer_sprite_y 2, layer_sprite_get_sprite 1, layer_sprite_get_index 1, layer_sprite_get_speed 1,
layer_sprite_get_xscale 1, layer_sprite_get_yscale 1, layer_sprite_get_angle 1, layer_sprite_get_blend 1,
layer_sprite_get_alpha 1, layer_sprite_get_x 1, layer_sprite_get_y 1, instance_activate_layer 1,
instance_deactivate_layer 1, layer_tilemap_get_id 1, layer_tilemap_exists 2, layer_tilemap_create 6,
layer_tilemap_destroy 1, tilemap_tileset 2, tilemap_x 2, tilemap_y 2, tilemap_set 4, tilemap_set_at_pixel 4,
tilemap_get_tileset 1, tilemap_get_tile_width 1, tilemap_get_tile_height 1, tilemap_get_width 1,
tilemap_get_height 1, tilemap_get_x 1, tilemap_get_y 1, tilemap_get 3, tilemap_get_at_pixel 3,
tilemap_get_cell_x_at_pixel 3, tilemap_get_cell_y_at_pixel 3, tilemap_clear 2, draw_tilemap 3, draw_tile 5,
tilemap_set_global_mask 1, tilemap_get_global_mask 0, tilemap_set_mask 2, tilemap_get_mask 1,
tilemap_get_frame 1, tile_set_empty 1, tile_set_index 2, tile_set_flip 2, tile_set_mirror 2, tile_set_rotate 2,
tile_get_empty 1, tile_get_index 1, tile_get_flip 1, tile_get_mirror 1, tile_get_rotate 1, layer_tile_exists 2,
layer_tile_create 8, layer_tile_destroy 1, layer_tile_change 2, layer_tile_xscale 2, layer_tile_yscale 2,
layer_tile_blend 2, layer_tile_alpha 2, layer_tile_x 2, layer_tile_y 2, layer_tile_region 5,
layer_tile_visible 2, layer_tile_get_sprite 1, layer_tile_get_xscale 1, layer_tile_get_yscale 1,
layer_tile_get_blend 1, layer_tile_get_alpha 1, layer_tile_get_x 1, layer_tile_get_y 1, layer_tile_get_region 1,
layer_tile_get_visible 1, layer_instance_get_instance 1
)";
    std::vector<std::pair<std::string, int>> expected;
    std::istringstream rows(kFamily);
    // Skips the white space before each entry, then reads up to the comma. "layer_get_id 1"
    // becomes the name and the count 1. The last entry has no comma and ends with the text; the
    // next read then fails and ends the loop.
    for (std::string row; std::getline(rows >> std::ws, row, ',');) {
        std::istringstream fields(row);
        std::string name;
        int argc = 0;
        fields >> name >> argc;
        expected.emplace_back(name, argc);
    }
    // Guards the list itself, so a slip in the text above is not taken for a fault in the table.
    ASSERT_EQ(expected.size(), 151u);
    // This test has no fixture and may run before or after those that register the family, so it
    // registers only when the name is absent.
    if (Builtin_FindIndex("layer_get_id") < 0) Layer_RegisterFunctions();
    const int32_t first = Builtin_FindIndex("layer_get_id");
    // Stops before the loop could read past the registered entries: the last index used is first +
    // 150.
    ASSERT_LE(first + 151, BuiltinCount);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Names are checked by position and not looked up, so one entry added or missing in the
        // middle makes those after it fail as well.
        const BuiltinEntry& e = BuiltinTable[first + int32_t(i)];
        EXPECT_EQ(e.name, expected[i].first) << "at " << i;
        EXPECT_EQ(e.argumentCount, expected[i].second) << e.name;
        EXPECT_EQ(e.flag, 1) << e.name;
        EXPECT_NE(e.function, nullptr) << e.name;
    }
    // Two names, one implementation.
    EXPECT_EQ(BuiltinTable[Builtin_FindIndex("layer_background_sprite")].function,
              BuiltinTable[Builtin_FindIndex("layer_background_change")].function);
}

}  // namespace
