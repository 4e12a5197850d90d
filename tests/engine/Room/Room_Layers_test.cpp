// Layers and their elements: order by depth, ids, the id maps, instance
// membership with dynamic layers made, merged and dropped, and the pools.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Code/Console.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Layers.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Run/TestGame.h"
#include "engine/Variable/BuiltinVarTestHelpers.h"
#include "support/TestSprites.h"

using namespace testgame;

namespace {

// The sink is a plain function with no fixture to write to, so the text gathers in a global.
// Messages are appended, and tests that compare the whole text clear it first.
std::string g_debugText;
void CollectDebug(const char* text) { g_debugText += text; }

constexpr int kDestroyCode = 1;

// Much of what these tests touch is global: the id counters, LayerMode, the debug sink and the
// running room. SetUp and TearDown put them back, so each test may change them freely.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        // Many tests name layers by number and rely on the first one made being 1.
        MaxLayerId = MaxDataLayerId = 0;
        TargetRoomIndex = -1;
        g_debugText.clear();
        g_ConsoleDebuggerSink = CollectDebug;
    }
    void TearDown() override {
        // Left on, it would make the next test's room start place its instances on layers by
        // itself.
        LayerMode = false;
        g_ConsoleDebuggerSink = nullptr;
        Reset();
    }
    // One object with a Destroy event; a room with `count` instances.
    CRoomClass* StartRoom(int count = 0) {
        ObjDef o("o");
        o.events = {{EVENT_DESTROY, 0, kDestroyCode}};
        RoomDef r("r");
        // Instance ids run from 100001 upwards; the tests look the instances up by these numbers.
        for (int i = 0; i < count; ++i) r.instances.push_back({i * 10, 0, 0, 100001 + i});
        std::string error;
        // EXPECT is used because a fatal assertion needs a function that returns nothing, and this
        // one returns the room.
        EXPECT_TRUE(Start(Build({o}, {r}), &error)) << error;
        // Notes each instance whose Destroy event runs, in the order in which the events run. The
        // handler points to this fixture, so it must not be called after the test has ended.
        CurrentHandler() = [this](int code, CInstance* self, CInstance*) {
            if (code == kDestroyCode) destroyed.push_back(self->id);
        };
        g_debugText.clear();  // the start-up's own lines
        return RunningRoom;
    }
    std::vector<int> destroyed;
};

std::vector<std::pair<int, int>> IdsAndDepths(CRoomClass* room) {
    std::vector<std::pair<int, int>> out;
    for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next) out.emplace_back(l->id, l->depth);
    return out;
}

// Other kinds of elements are skipped, so a layer may hold sprites or tiles beside its instances.
std::vector<int> InstanceIdsOn(CRoomLayer* layer) {
    std::vector<int> out;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->type == LayerElementType::Instance) out.push_back(static_cast<CLayerInstanceElement*>(e)->instance_id);
    return out;
}

using Order = std::vector<std::pair<int, int>>;

TEST_F(LayerTest, OrderByDepthOnInsertAndOnDepthChanges) {
    CRoomClass* room = StartRoom();
    CRoomLayer* a = Layer_Create(room, 100, "a");  // id 1
    CRoomLayer* b = Layer_Create(room, 100, "b");  // id 2: after a
    Layer_Create(room, 50, nullptr);               // id 3
    Layer_Create(room, 200, nullptr);              // id 4
    EXPECT_EQ(IdsAndDepths(room), (Order{{3, 50}, {1, 100}, {2, 100}, {4, 200}}));

    struct Case {
        int layerId, depth;
        Order expected;
    };
    // The rows build on each other: each starts from the order the row before it left. In the
    // first, layer 4 comes down from 200 and passes both layers at 100, stopping behind layer 3 at
    // 50.
    const Case cases[] = {
        // Lowered to the depth of others: before them.
        {4, 100, {{3, 50}, {4, 100}, {1, 100}, {2, 100}}},
        // Raised to the depth of others: after them.
        {3, 100, {{4, 100}, {1, 100}, {2, 100}, {3, 100}}},
        {1, 300, {{4, 100}, {2, 100}, {3, 100}, {1, 300}}},
        {1, -5, {{1, -5}, {4, 100}, {2, 100}, {3, 100}}},
        // Already in place: only the depth changes.
        {1, -7, {{1, -7}, {4, 100}, {2, 100}, {3, 100}}},
    };
    for (const Case& c : cases) {
        Layer_SetDepth(room, Layer_FindById(room, c.layerId), c.depth, false);
        EXPECT_EQ(IdsAndDepths(room), c.expected) << "layer " << c.layerId << " to " << c.depth;
    }
    // Names are matched without regard to case.
    EXPECT_EQ(Layer_FindByName(room, "B"), b);
    // Four layers share depth 100 only in part: 4, 2 and 3 are there now, and the first in the
    // list is returned.
    EXPECT_EQ(Layer_FindAtDepth(room, 100, false), Layer_FindById(room, 4));
    // With the flag set, layers made by Layer_Create do not count, so nothing is found at the same
    // depth.
    EXPECT_EQ(Layer_FindAtDepth(room, 100, true), nullptr);
    (void)a;
}

TEST_F(LayerTest, IdsAreNeverReusedAndElementIdsKeepRising) {
    CRoomClass* room = StartRoom();
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 1);
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 2);
    // Layer 2 is the newest, so taking the highest id still in use plus one would hand out 2
    // again.
    Layer_Destroy(room, 2);
    EXPECT_EQ(Layer_FindById(room, 2), nullptr);
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 3);
    // Layers of the game data raise the floor of run-time ids.
    MaxDataLayerId = 10;
    // The run-time counter stands at 3, but the new id must clear both counters, which makes it
    // 11.
    EXPECT_EQ(Layer_CreateDynamic(room, 5)->id, 11);

    const int first = Layer_AddElement(room, Layer_FindById(room, 1), Layer_NewElement(LayerElementType::Sprite), true);
    Game_Restart();  // a new room: the counter runs on
    // The restart replaced the running room, so the old pointer must not be used any more.
    room = RunningRoom;
    // The new room has no layer at depth 7, and the last argument allows one to be made. With
    // false, as for depth 8 below, the call returns -1 instead.
    const int second = Layer_AddElementAtDepth(room, 7, Layer_NewElement(LayerElementType::Sprite), true, true);
    EXPECT_GT(second, first);
    EXPECT_EQ(Layer_AddElementAtDepth(room, 8, Layer_NewElement(LayerElementType::Tile), true, false), -1);
}

TEST_F(LayerTest, TheIdMapsRemoveWithoutLosingCollidingEntries) {
    // Keys 128 apart share a home slot; removal shifts the chain back.
    LayerIdMap<int> map(8);
    int values[40];
    std::vector<int> keys;
    // Odd i give the keys 8, 24 and so on up to 312, among them pairs 128 apart such as 8 and 136.
    // Even i give keys at the very top of the int range.
    for (int i = 0; i < 40; ++i) {
        values[i] = i;
        keys.push_back(i % 2 ? i * 8 : 0x7FFFFFFF - i);
        map.Insert(keys.back(), &values[i]);
    }
    EXPECT_EQ(map.count, 40);
    // Takes out i = 0, 3, up to 39, which is 14 entries and leaves 26.
    for (int i = 0; i < 40; i += 3) map.Remove(keys[i]);
    map.Remove(12345);  // absent: nothing
    // Every key is looked up again, since an entry stored behind a removed one is lost if the gap
    // is not closed.
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) EXPECT_EQ(map.Find(keys[i]), nullptr) << keys[i];
        else EXPECT_EQ(map.Find(keys[i]), &values[i]) << keys[i];
    }
    EXPECT_EQ(map.count, 26);
    // A hash of 0 marks a free slot; any other slot must hold a value.
    for (int s = 0; s < map.capacity; ++s) EXPECT_TRUE(map.slots[s].hash == 0 || map.slots[s].value != nullptr);
}

TEST_F(LayerTest, InstanceDepthsFollowTruncatedLayerDepths) {
    CRoomClass* room = StartRoom(2);
    LayerMode = true;  // after the start: the test places the instances
    CInstance* a = Instance_FindById(100001);
    a->depth = 10.7f;
    Layer_PlaceInstance(room, a);
    CRoomLayer* ten = Layer_FindById(room, a->layer_id);
    ASSERT_NE(ten, nullptr);
    EXPECT_TRUE(ten->dynamic);
    EXPECT_EQ(ten->depth, 10);

    a->depth = 10.2f;  // truncates to 10: stays
    Layer_UpdateInstanceDepth(room, a);
    EXPECT_EQ(Layer_FindById(room, a->layer_id), ten);

    // Truncation goes towards zero, so -0.5 becomes 0; rounding down would give -1.
    a->depth = -0.5f;  // truncates to 0: its lone dynamic layer moves
    Layer_UpdateInstanceDepth(room, a);
    // A count of one shows that the existing layer was moved, with no second one made beside it.
    ASSERT_EQ(room->layer_state.layers.count, 1);
    EXPECT_EQ(room->layer_state.layers.first->depth, 0);

    // The `layer` of an instance on a dynamic layer is hidden; a named one
    // holding a second instance is not moved with it.
    CRoomLayer* named = Layer_Create(room, 40, "named");
    CInstance* b = Instance_FindById(100002);
    Layer_AddInstance(room, named, b);
    // Joining a layer also sets the instance's depth to the layer's.
    EXPECT_EQ(b->depth, 40);
    b->depth = 41;
    Layer_UpdateInstanceDepth(room, b);
    EXPECT_EQ(named->elements.count, 0);  // b left for a dynamic layer at 41
    EXPECT_NE(Layer_FindById(room, named->id), nullptr);  // a named layer stays, empty
    EXPECT_TRUE(Layer_FindById(room, b->layer_id)->dynamic);
    EXPECT_EQ(Layer_FindById(room, b->layer_id)->depth, 41);
}

TEST_F(LayerTest, DynamicLayersMergeAndDropButNamedOnesStay) {
    CRoomClass* room = StartRoom(3);
    LayerMode = true;  // after the start: the test places the instances
    CInstance* a = Instance_FindById(100001);
    CInstance* b = Instance_FindById(100002);
    CInstance* c = Instance_FindById(100003);
    a->depth = 100;
    b->depth = 200;
    Layer_PlaceInstance(room, a);
    Layer_PlaceInstance(room, b);
    CRoomLayer* named = Layer_Create(room, 300, "keep");
    Layer_AddInstance(room, named, c);

    // Layer b's depth already has a dynamic layer, so a joins it, and the layer a leaves at 100 is
    // dropped because it is empty.
    a->depth = 200;
    Layer_UpdateInstanceDepth(room, a);
    EXPECT_EQ(a->layer_id, b->layer_id);
    EXPECT_EQ(Layer_FindById(room, a->layer_id)->elements.count, 2);
    EXPECT_EQ(IdsAndDepths(room), (Order{{b->layer_id, 200}, {named->id, 300}}));

    // Two instances on one layer: a depth change takes only the instance.
    a->depth = 300;
    Layer_UpdateInstanceDepth(room, a);
    CRoomLayer* aLayer = Layer_FindById(room, a->layer_id);
    EXPECT_NE(aLayer, named);  // never merged into a named layer
    EXPECT_TRUE(aLayer->dynamic);
    // Two layers now share depth 300, the named one and a's new dynamic one, beside b's at 200.
    EXPECT_EQ(IdsAndDepths(room).size(), 3u);

    // The last instance leaving a dynamic layer drops it.
    const int bLayer = b->layer_id;
    Layer_RemoveInstance(room, b);
    EXPECT_EQ(Layer_FindById(room, bLayer), nullptr);
    EXPECT_FALSE(b->on_layer);
    EXPECT_EQ(b->layer_id, -1);
    // Here the last instance leaves a named layer, which stays although it is empty.
    Layer_RemoveInstance(room, c);
    EXPECT_EQ(Layer_FindById(room, named->id), named);
    EXPECT_EQ(g_debugText, "");
}

TEST_F(LayerTest, AddingTwiceAndRemovingFromTheWrongLayer) {
    CRoomClass* room = StartRoom(1);
    LayerMode = true;  // after the start: the test places the instances
    CInstance* a = Instance_FindById(100001);
    CRoomLayer* one = Layer_Create(room, 1, "one");
    CRoomLayer* two = Layer_Create(room, 2, "two");
    Layer_AddInstance(room, one, a);
    Layer_AddInstance(room, two, a);  // already on a layer: nothing, silently
    EXPECT_EQ(g_debugText, "");
    // Clearing the flag by hand gets past the first check, so the call reaches the second one,
    // which finds the element still bound to the instance.
    a->on_layer = false;              // its element is still bound
    Layer_AddInstance(room, two, a);
    EXPECT_EQ(g_debugText, "Attempting to add instance 100001 multiple times to a layer");
    // The flag must agree with the bound element again before the removal is tried.
    a->on_layer = true;
    g_debugText.clear();
    // The instance is on layer one, so the call only reports the mismatch and leaves that layer as
    // it was.
    Layer_RemoveInstanceFrom(room, two, a);
    EXPECT_EQ(g_debugText, "Layer system integrity compromised, instance 100001 not on layer " +
                               std::to_string(two->id) + "\n");
    EXPECT_EQ(InstanceIdsOn(one), std::vector<int>{100001});
}

TEST_F(LayerTest, DeletingInstanceElementsDestroysTheirInstances) {
    CRoomClass* room = StartRoom(2);
    CRoomLayer* layer = Layer_Create(room, 0, "l");
    Layer_AddInstance(room, layer, Instance_FindById(100001));
    Layer_AddInstance(room, layer, Instance_FindById(100002));
    auto* marker = static_cast<CLayerInstanceElement*>(Layer_NewElement(LayerElementType::Instance));
    marker->instance_id = -14;  // never destroys anything
    Layer_AddElement(room, layer, marker, false);
    Layer_AddElement(room, layer, Layer_NewElement(LayerElementType::Sprite), true);
    Layer_Destroy(room, layer->id);
    // The events follow the list, where the instance added later stands nearer the front.
    EXPECT_EQ(destroyed, (std::vector<int>{100002, 100001}));
    EXPECT_EQ(room->layer_state.layers.count, 0);
    // Both maps must be emptied along with the list; an entry left behind would lead a later
    // lookup to an element that is gone.
    EXPECT_EQ(room->layer_state.element_map.count, 0);
    EXPECT_EQ(room->layer_state.instance_element_map.count, 0);
}

TEST_F(LayerTest, DeactivatedInstancesStayLast) {
    CRoomClass* room = StartRoom(3);
    LayerMode = true;  // after the start: the test places the instances
    CRoomLayer* layer = Layer_Create(room, 0, "l");
    for (int id : {100001, 100002}) Layer_AddInstance(room, layer, Instance_FindById(id));
    // 100002 was added last and so stands at the front, the place it has to give up.
    CInstance* first = Instance_FindById(100002);
    // Writing the field does not touch the layer, so the test has to ask for the new position
    // itself. SetDeactivated does both.
    first->deactivated = true;
    Layer_ResortInstance(room, first);
    EXPECT_EQ(InstanceIdsOn(layer), (std::vector<int>{100001, 100002}));
    Layer_AddInstance(room, layer, Instance_FindById(100003));  // added at the front
    EXPECT_EQ(InstanceIdsOn(layer), (std::vector<int>{100003, 100001, 100002}));
    first->deactivated = false;
    // A reactivated instance goes to the very front, ahead of 100003, which was added in the
    // meantime.
    Layer_ResortInstance(room, first);
    EXPECT_EQ(InstanceIdsOn(layer), (std::vector<int>{100002, 100003, 100001}));

    Instance_FindById(100003)->deactivated = true;
    Instance_FindById(100002)->deactivated = true;
    // One call handles the whole list after two direct changes. Only the front is checked, so the
    // order of the two deactivated instances is left open.
    Layer_MoveDeactivatedToEnd(layer);
    EXPECT_EQ(InstanceIdsOn(layer).front(), 100001);
}

TEST_F(LayerTest, MovingAnElementKeepsItsIdAndMaps) {
    CRoomClass* room = StartRoom(1);
    CRoomLayer* from = Layer_Create(room, 0, "from");
    CRoomLayer* to = Layer_Create(room, 5, "to");
    CInstance* a = Instance_FindById(100001);
    Layer_AddInstance(room, from, a);
    // The id is read before the move, because the source list is empty afterwards.
    const int id = from->elements.first->id;
    Layer_MoveElement(room, from->elements.first, to);
    CRoomLayer* holder = nullptr;
    // The lookup by id must give both the element and the layer that now holds it.
    EXPECT_EQ(Layer_FindElement(room, id, &holder), to->elements.first);
    EXPECT_EQ(holder, to);
    // The layer is recorded in the instance as well as in the room's map, and a move has to update
    // both.
    EXPECT_EQ(a->layer_id, to->id);
    EXPECT_EQ(Layer_InstanceLayerId(room, a->id), to->id);
    EXPECT_EQ(from->elements.count, 0);
}

TEST_F(LayerTest, ALayerModeRoomStartPutsEveryInstanceOnADynamicLayerPerDepth) {
    // Set before the start this time, so the room start itself places the instances.
    LayerMode = true;
    ObjDef near("near"), far("far");
    near.depth = -3;
    far.depth = 20;
    RoomDef r("r");
    // The third value picks the object: 1 is `far` at depth 20, 0 is `near` at -3. 100001
    // therefore makes layer 1, 100002 makes layer 2, and 100003 joins layer 1 at the front.
    r.instances = {{0, 0, 1, 100001}, {0, 0, 0, 100002}, {0, 0, 1, 100003}};
    std::string error;
    ASSERT_TRUE(Start(Build({near, far}, {r}), &error)) << error;
    CRoomClass* room = RunningRoom;
    EXPECT_EQ(IdsAndDepths(room), (Order{{2, -3}, {1, 20}}));  // placed in id order: 100001 first
    EXPECT_EQ(InstanceIdsOn(Layer_FindById(room, 1)), (std::vector<int>{100003, 100001}));
    for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next) EXPECT_TRUE(l->dynamic);
    // A script-made instance joins the layer of its depth; removing the
    // last one drops its layer.
    CInstance* made = room->CreateInstanceAtDepth(0, 0, -3.9f, 0);
    EXPECT_EQ(made->layer_id, 2);
    Instance_Destroy(Instance_FindById(100002), false);
    Instance_Destroy(made, false);
    // Layer 2 held two instances, and it is dropped only once both have been taken out of the room
    // here.
    Room_RemoveDestroyed(room);
    EXPECT_EQ(IdsAndDepths(room), (Order{{1, 20}}));
}

TEST_F(LayerTest, ARoomStartRestartsEveryLayersClockAndACopyGetsAFreshOne) {
    LayerMode = true;
    CRoomClass* room = StartRoom();
    CRoomLayer* layer = Layer_Create(room, 5, "l");
    // Values other than zero, so that a reset can be told from a clock that was never touched.
    layer->timing.elapsed = 1000;
    layer->timing.lastPeriod = 16;
    {
        CRoomClass copy;
        copy.CopyFrom(room, false);
        // The copied layer keeps its id but not the 1000 already on the original's clock.
        EXPECT_EQ(Layer_FindById(&copy, layer->id)->timing.elapsed, 0u);
    }
    Layer_StartRoom(room);
    EXPECT_EQ(layer->timing.elapsed, 0u);
    EXPECT_EQ(layer->timing.lastPeriod, 0);
    EXPECT_EQ(layer->timing.speed, 0.0);
}

TEST_F(LayerTest, TheLayerAndDepthVariablesAndDeactivationKeepTheLayersRight) {
    bvtest::VariableTable table;
    LayerMode = true;
    CRoomClass* room = StartRoom(2);
    CInstance* a = Instance_FindById(100001);
    CInstance* b = Instance_FindById(100002);
    // Both instances have the same object and so the same depth, which puts them on one dynamic
    // layer. It goes only after the second one has left.
    const int dynamicId = a->layer_id;
    EXPECT_EQ(bvtest::Get(a, "layer"), -1);  // a dynamic layer reads as none
    CRoomLayer* named = Layer_Create(room, 5, "named");
    bvtest::Set(a, "layer", named->id);
    bvtest::Set(b, "layer", named->id);
    EXPECT_EQ(bvtest::Get(a, "layer"), named->id);
    EXPECT_EQ(Layer_FindById(room, dynamicId), nullptr);  // left empty: dropped
    bvtest::Set(a, "layer", 999);  // no such layer: on none
    EXPECT_FALSE(a->on_layer);
    // The number is kept although no layer has it, so layer_id alone does not show membership;
    // on_layer does.
    EXPECT_EQ(a->layer_id, 999);
    bvtest::Set(a, "layer", named->id);

    // This call re-sorts the layer itself: the instance goes last while deactivated and returns to
    // the front afterwards.
    a->SetDeactivated(true);
    EXPECT_EQ(InstanceIdsOn(named), (std::vector<int>{100002, 100001}));
    a->SetDeactivated(false);
    EXPECT_EQ(InstanceIdsOn(named), (std::vector<int>{100001, 100002}));

    bvtest::Set(b, "depth", 10.7);  // off the named layer onto a dynamic one at 10
    EXPECT_EQ(Layer_FindById(room, b->layer_id)->depth, 10);
    EXPECT_TRUE(Layer_FindById(room, b->layer_id)->dynamic);
    // Only the write to `depth` is queued here; the moves through `layer` have left no entry.
    EXPECT_EQ(DepthChangedList.count, 1);
}

TEST_F(LayerTest, StepsMoveLayersAndAnimateTheirElements) {
    CRoomClass* room = StartRoom();
    LayerMode = true;
    Sprite_Init();
    TestSprite_Put(0, 4, 4, 0, 0, false, 4);  // four frames
    // At 60 steps a second, 2 frames a second come to 2 / 60, or 1 / 30 of a frame for each step.
    g_GameClock.SetSpeed(60);
    CRoomLayer* layer = Layer_Create(room, 0, "l");
    layer->hspeed = 1.5f;
    auto* background = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LayerElementType::Background));
    // The element reaches its values through this pointer, so the block must be in place before a
    // step animates it.
    background->data = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
    background->data->sprite_index = 0;
    background->data->image_speed = 2;  // frames per second
    Layer_AddElement(room, layer, background, true);
    auto* sprite = static_cast<CLayerSpriteElement*>(Layer_NewElement(LayerElementType::Sprite));
    sprite->sprite_index = 0;
    // One step adds 0.2 to 3.9, giving 4.1; with four frames that wraps to 0.1. The check allows a
    // small error because the sum is done in floats.
    sprite->image_index = 3.9f;
    sprite->image_speed = 0.2f;
    sprite->speed_type = 1;  // frames per step
    Layer_AddElement(room, layer, sprite, true);
    Room_UpdateLayers(room);
    EXPECT_FLOAT_EQ(background->data->image_index, 1.0f / 30);
    EXPECT_NEAR(sprite->image_index, 0.1f, 1e-5);  // 4.1 wraps once
    EXPECT_EQ(layer->x, 1.5f);
    // The clock speed and the sprite table are global and would carry over into later tests.
    g_GameClock.SetSpeed(0);
    Sprite_Init();
}

TEST_F(LayerTest, WarmPoolsGrowNoMoreUnderDepthChanges) {
    CRoomClass* room = StartRoom();
    LayerMode = true;  // after the start: the test places the instances
    std::vector<CInstance*> insts;
    for (int i = 0; i < 1000; ++i) {
        CInstance* inst = room->CreateInstance(0, 0, 0);
        // Spreads the instances over 20 depths, 50 on each.
        inst->depth = static_cast<float>(i % 20);
        Layer_PlaceInstance(room, inst);
        insts.push_back(inst);
    }
    auto steps = [&](int from, int to) {
        for (int step = from; step < to; ++step)
            for (int i = 0; i < 1000; ++i) {
                // Each step moves every instance one depth further, with 19 going back to 0. Step
                // 0 repeats the starting depths and moves nothing.
                insts[i]->depth = static_cast<float>((i + step) % 20);
                Layer_UpdateInstanceDepth(room, insts[i]);
            }
    };
    steps(0, 5);
    // The first steps let the pools reach their full size. The next 100 steps make 100,000 moves,
    // so records that were not reused would soon raise this number.
    const int64_t warm = Layer_PoolRecordsAllocated();
    steps(5, 105);
    EXPECT_EQ(Layer_PoolRecordsAllocated(), warm);
    // Still one entry for each instance, and no more layers than depths: moves leave neither stale
    // entries nor empty layers.
    EXPECT_EQ(room->layer_state.instance_element_map.count, 1000);
    EXPECT_LE(room->layer_state.layers.count, 20);
}

// Splicing moves every item, in order, and leaves the source list empty;
// the links and counts must stay whole either way round.
TEST(LayerListTest, SpliceAppendsInOrderAndEmptiesTheSource) {
    // The list links items through their own `next` and `prev`, so any type with these two members
    // will do.
    struct Item {
        int value;
        Item* next = nullptr;
        Item* prev = nullptr;
    };
    // Walks the list both ways and puts the backward walk in forward order, so a wrong link in
    // either direction or a wrong count fails the check.
    auto values = [](const LayerList<Item>& list) {
        std::vector<int> forward, backward;
        for (Item* i = list.first; i; i = i->next) forward.push_back(i->value);
        for (Item* i = list.last; i; i = i->prev) backward.insert(backward.begin(), i->value);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(static_cast<int32_t>(forward.size()), list.count);
        return forward;
    };
    // The items are on the stack and declared before the lists, so they outlive every list that
    // links them.
    Item a{1}, b{2}, c{3}, d{4};
    LayerList<Item> to, from, none;
    to.PushBack(&a);
    from.PushBack(&b);
    from.PushBack(&c);
    to.Splice(from);
    EXPECT_EQ(values(to), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values(from), std::vector<int>{});
    // Both ends must be cleared: a `last` left behind would tie the next item pushed here to one
    // that now belongs to the other list.
    EXPECT_EQ(from.first, nullptr);
    EXPECT_EQ(from.last, nullptr);

    to.Splice(none);  // nothing to move
    EXPECT_EQ(values(to), (std::vector<int>{1, 2, 3}));

    LayerList<Item> empty;
    empty.Splice(to);  // into an empty list
    EXPECT_EQ(values(empty), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values(to), std::vector<int>{});
    // Pushing once more shows that the splice also took over the end of the list: 4 must follow 3.
    empty.PushBack(&d);
    EXPECT_EQ(values(empty), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
