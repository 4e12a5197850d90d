// The layer built-ins: layers by name and id, depths, their instances,
// elements in general, background and sprite elements.
#include "engine/Room/LayerCalls.h"

#include "Object/Instance_Class.h"

namespace {

using namespace layercalls;

constexpr int kDestroyCode = 1;

class LayerBuiltinsTest : public LayerCallsTest {
protected:
    // Object 1 ("child") has object 0 as its parent; three instances of it.
    testgame::GameBytes Game() override {
        testgame::ObjDef parent("parent"), child("child");
        child.parent = 0;
        child.events = {{EVENT_DESTROY, 0, kDestroyCode}};
        testgame::RoomDef r("r");
        r.instances = {{0, 0, 1, 100001}, {0, 0, 1, 100002}, {0, 0, 1, 100003}};
        return testgame::Build({parent, child}, {r});
    }
    void Put(int id) {
        CInstance* inst = Instance_FindById(id);
        Layer_RemoveInstance(room, inst);
        Layer_AddInstance(room, layer, inst);
    }
};

TEST_F(LayerBuiltinsTest, LayersByNameIdAndDepth) {
    const double upper = R("layer_create", {-10, "Upper"});
    const double plain = R("layer_create", {0});
    EXPECT_EQ(R("layer_get_id", {"UPPER"}), upper);
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {0})), (std::vector<double>{double(layer->id), plain}));
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {55})), std::vector<double>{-1});
    Layer_CreateDynamic(room, 3);
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{upper, double(layer->id), plain}));
    EXPECT_EQ(Call("layer_get_name", {plain}).Kind(), ValueKind::String);
    EXPECT_EQ(R("layer_get_depth", {"nope"}), -1);
    EXPECT_EQ(DebugText(), "layer_get_depth() - layer not found in current room\n");

    R("layer_x", {"upper", 7.5});
    EXPECT_EQ(R("layer_get_x", {upper}), 7.5);
    EXPECT_EQ(R("layer_get_x", {"nope"}), 0);
    R("layer_depth", {upper, 5});  // now behind the layers of depth 0
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{double(layer->id), plain, upper}));

    // The target room: changed only with an argument.
    R("layer_set_target_room", {});
    EXPECT_EQ(R("layer_get_target_room", {}), -1);
    EXPECT_TRUE(LastDialogHas("layer_set_target_room() - wrong number of arguments"));
    R("layer_force_draw_depth", {1, 40});
    EXPECT_EQ(R("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(R("layer_get_forced_depth", {}), 40);
    R("layer_force_draw_depth", {0, 0});
}

TEST_F(LayerBuiltinsTest, InstancesOfALayer) {
    for (int id : {100001, 100002, 100003}) Put(id);
    EXPECT_EQ(R("layer_has_instance", {layer->id, 100002}), 1);
    EXPECT_EQ(R("layer_has_instance", {layer->id, 0}), 1);  // an instance of a child of object 0
    const double other = R("layer_create", {9});
    EXPECT_EQ(R("layer_has_instance", {other, 100002}), -1);
    EXPECT_EQ(R("layer_has_instance", {other, 1}), -1);

    R("instance_deactivate_layer", {layer->id});
    for (int id : {100001, 100002, 100003}) EXPECT_TRUE(Instance_FindById(id)->deactivated) << id;
    R("instance_activate_layer", {layer->id});
    for (int id : {100001, 100002, 100003}) EXPECT_FALSE(Instance_FindById(id)->deactivated) << id;

    R("layer_depth", {layer->id, 12});
    EXPECT_EQ(Instance_FindById(100001)->depth, 12);

    std::vector<int> destroyed;
    testgame::CurrentHandler() = [&](int code, CInstance* self, CInstance*) {
        if (code == kDestroyCode) destroyed.push_back(self->id);
    };
    const double sprite = R("layer_sprite_create", {layer->id, 1, 2, 0});
    R("layer_destroy_instances", {"ground"});
    EXPECT_EQ(destroyed.size(), 3u);
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer->id})), std::vector<double>{sprite});
}

TEST_F(LayerBuiltinsTest, ElementsAndTheirKinds) {
    Put(100001);
    const double instanceElement = layer->elements.first->id;
    const double background = R("layer_background_create", {layer->id, 3});
    const double sprite = R("layer_sprite_create", {"ground", 10, 20, 4});
    EXPECT_EQ(R("layer_get_element_type", {background}), 1);
    EXPECT_EQ(R("layer_get_element_type", {instanceElement}), 2);
    EXPECT_EQ(R("layer_get_element_type", {sprite}), 4);
    EXPECT_EQ(R("layer_instance_get_instance", {instanceElement}), 100001);
    EXPECT_EQ(R("layer_instance_get_instance", {sprite}), -4);
    EXPECT_EQ(R("layer_get_element_layer", {sprite}), layer->id);

    // Blends read back signed for backgrounds, unsigned for sprites.
    EXPECT_EQ(R("layer_background_get_blend", {background}), -1);
    EXPECT_EQ(R("layer_sprite_get_blend", {sprite}), 4294967295.0);
    EXPECT_EQ(R("layer_background_get_sprite", {background}), 3);
    EXPECT_EQ(R("layer_background_get_sprite", {sprite}), -1);  // another kind: left alone
    R("layer_sprite_x", {sprite, 33});
    EXPECT_EQ(R("layer_sprite_get_x", {sprite}), 33);
    EXPECT_EQ(R("layer_sprite_exists", {layer->id, sprite}), 1);
    EXPECT_EQ(R("layer_sprite_exists", {layer->id, background}), 0);

    const double target = R("layer_create", {50});
    R("layer_element_move", {instanceElement, target});
    EXPECT_EQ(Instance_FindById(100001)->layer_id, target);
    R("layer_element_move", {instanceElement, 999});
    EXPECT_EQ(DebugText(), "layer_element_move() - can't find target layer\n");
    DebugText().clear();
    EXPECT_EQ(R("layer_get_element_type", {12345}), -1);
    EXPECT_EQ(DebugText(), "layer_get_element_type() - can't find specified element\n");

    R("layer_background_destroy", {sprite});  // any kind
    EXPECT_EQ(Layer_FindElement(room, sprite), nullptr);
    EXPECT_EQ(R("layer_background_create", {"nowhere", 1}), -1);
    EXPECT_TRUE(LastDialogHas("layer_background_create() - could not find specified layer in current room"));
}

}  // namespace
