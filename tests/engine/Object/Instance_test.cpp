// Instances: construction, the depth-ordered room list, object changes,
// copies, their slots, and the all-objects table.
#include <gtest/gtest.h>

#include "engine/Run/TestGame.h"

using namespace testgame;

namespace {

// Every test starts from a freshly started game with one room and three objects: 0 with depth 5,
// its child 1, and 2, which is unrelated to both. Reset runs on both sides because the running
// game is global state.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ObjDef a("a"), b("b"), c("c");
        a.depth = 5;
        b.parent = 0;
        std::string error;
        ASSERT_TRUE(Start(Build({a, b, c}, {RoomDef("r")}), &error)) << error;
    }
    void TearDown() override { Reset(); }
};

// Follows the room's links from the head, so the ids come back in list order and a test can
// compare the order as well as the contents.
std::vector<int> ListIds() {
    std::vector<int> ids;
    for (CInstance* i = RunningRoom->instances.head; i; i = i->next) ids.push_back(i->id);
    return ids;
}

TEST_F(InstanceTest, UnboundInstanceOfObjectMinusOne) {
    CInstance inst(3, 4, 7, -1, true);
    // Index -1 reads back as 0, yet no object is bound, so object 0 does not count this instance
    // in its list. Code must test the object pointer, not the index, to tell the two apart.
    EXPECT_EQ(inst.object_index, 0);
    EXPECT_EQ(inst.object, nullptr);
    EXPECT_FALSE(inst.visible || inst.solid || inst.persistent);
    EXPECT_EQ(inst.sprite_index, -1);
    EXPECT_EQ(inst.mask_index, -1);
    EXPECT_EQ(inst.depth, 0);
    EXPECT_EQ(Object_Get(0)->own_instances.count, 0);
    // An alarm index outside the array reads as -1 and touches no memory beyond it.
    EXPECT_EQ(inst.GetAlarm(12), -1);
    EXPECT_EQ(inst.GetAlarm(-1), -1);
    EXPECT_EQ(inst.x, 3);
    EXPECT_EQ(inst.yprevious, 4);
}

TEST_F(InstanceTest, EqualDepthsKeepInsertionOrder) {
    CInstance* first = RunningRoom->CreateInstanceAtDepth(0, 0, 10, 2);
    CInstance* second = RunningRoom->CreateInstanceAtDepth(0, 0, 10, 2);
    CInstance* lower = RunningRoom->CreateInstanceAtDepth(0, 0, 1, 2);
    CInstance* deeper = RunningRoom->CreateInstanceAtDepth(0, 0, 20, 2);
    // Smaller depths come first, and an instance goes behind those of equal depth: 1, then the two
    // at 10 as made, then 20.
    EXPECT_EQ(ListIds(), (std::vector<int>{lower->id, first->id, second->id, deeper->id}));
    EXPECT_EQ(RunningRoom->instances.count, 4);
}

TEST_F(InstanceTest, ObjectListsHoldDescendants) {
    CInstance* a = RunningRoom->CreateInstance(0, 0, 0);
    CInstance* b = RunningRoom->CreateInstance(0, 0, 1);
    EXPECT_EQ(Object_Get(0)->own_instances.count, 1);
    // Object 0 counts its own instance and the one of its child, while own_instances holds exact
    // matches only.
    EXPECT_EQ(Object_Get(0)->all_instances.count, 2);
    EXPECT_EQ(Object_Get(1)->all_instances.count, 1);
    EXPECT_EQ(a->depth, 5);
    // Depth is not inherited: the child keeps 0 although its parent has 5.
    EXPECT_EQ(b->depth, 0);
}

TEST_F(InstanceTest, ChangingObjectTwiceLeavesTheFirstObjectsLists) {
    CInstance* inst = RunningRoom->CreateInstance(0, 0, 2);
    inst->ChangeObject(0);
    inst->ChangeObject(1);
    // The first object is remembered, not the one in between, because its lists are the ones that
    // still hold the instance.
    EXPECT_EQ(inst->previous_object, Object_Get(2));
    // Still filed under the old object until the pending work runs.
    EXPECT_EQ(Object_Get(2)->own_instances.count, 1);
    Step_ProcessPending();
    EXPECT_EQ(Object_Get(2)->own_instances.count, 0);
    EXPECT_EQ(Object_Get(1)->own_instances.count, 1);
    // The instance is now of object 1, a child of 0, so it appears among 0's descendants.
    EXPECT_EQ(Object_Get(0)->all_instances.count, 1);
    EXPECT_EQ(inst->previous_object, nullptr);
}

TEST_F(InstanceTest, CopyTakesVariablesAlarmsAndPathButNotThePathOrigin) {
    CInstance* src = RunningRoom->CreateInstance(8, 9, 0);
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    ScriptValue_SetString(&text, "shared");
    ScriptValue_Assign(src->GetSlot(2), &text);
    src->alarm[4] = 11;
    src->path_index = 3;
    src->path_position = 0.5f;
    src->path_xstart = 40;
    CInstance* copy = RunningRoom->CreateInstance(src->x, src->y, src->object_index);
    // CopyFrom overwrites the id too, so the copy's own id is saved here and put back afterwards.
    int newId = copy->id;
    copy->CopyFrom(src, true);
    copy->id = newId;
    EXPECT_NE(copy->id, src->id);
    EXPECT_EQ(copy->GetSlot(2)->str, text.str);
    // The text is shared, not duplicated: one reference each for the local value, the source's
    // slot and the copy's slot.
    EXPECT_EQ(text.str->refCount, 3);
    EXPECT_EQ(copy->alarm[4], 11);
    EXPECT_EQ(copy->path_index, 3);
    EXPECT_EQ(copy->path_xstart, 0);
    // Copying must not file the instance a second time; the count stays at the two that were
    // created.
    EXPECT_EQ(Object_Get(0)->own_instances.count, 2);
    ScriptValue_Free(&text);
}

TEST_F(InstanceTest, SlotsLiveInTheHashedMapAndGrow) {
    CInstance* inst = RunningRoom->CreateInstance(0, 0, 2);
    // Asking for a slot that does not exist creates it as Unset. Since 1000 is not a multiple of
    // 7, it adds one entry to the 100 below and makes 101.
    EXPECT_EQ(inst->GetSlot(1000)->kind, ValueKind::Unset);
    for (int i = 0; i < 100; i++) ScriptValue_InitReal(inst->GetSlot(i * 7), i);
    for (int i = 0; i < 100; i++) EXPECT_EQ(inst->GetSlot(i * 7)->real, i);
    EXPECT_EQ(inst->slot_map->count, 101);
    EXPECT_EQ(inst->slot_map->capacity, 128);  // 101 entries stay below 0.8 of 128
}

TEST_F(InstanceTest, ObjectTableGrowsByHalfAndReusesFreedIndices) {
    // Fill the table to its capacity, then one more.
    std::vector<VXObjectBase*> made;
    while (ObjectTable_Count() < ObjectTable_Capacity()) made.push_back(VXObjectBase_New(0, ValueKind::Undefined, false));
    // The table is exactly full here, so the next object forces it to grow.
    int before = ObjectTable_Capacity();
    made.push_back(VXObjectBase_New(0, ValueKind::Undefined, false));
    EXPECT_EQ(ObjectTable_Capacity(), before * 3 / 2);
    // Read before the release, since the object goes back to the pool there and its index becomes
    // free.
    int freed = made[3]->table_index;
    VXObjectBase_Release(made[3]);
    VXObjectBase* again = VXObjectBase_New(2, ValueKind::Undefined, true);
    EXPECT_EQ(again->table_index, freed);
    EXPECT_EQ(again, made[3]);  // taken from the pool
    made[3] = again;
    for (VXObjectBase* o : made) VXObjectBase_Release(o);
}

TEST_F(InstanceTest, NamedPropertiesReplaceAndReleaseTheirValues) {
    // The count of live strings at the start; the last check expects it back, which shows that
    // names and texts were all released.
    int64_t strings = SharedString_LiveCount();
    VXObjectBase* obj = VXObjectBase_New(0, ValueKind::Unset, false);
    obj->AddRealProperty("greeting", 0, 1);
    int64_t withName = SharedString_LiveCount();  // the entry keeps its name
    obj->AddStringProperty("greeting", "hello", 1);
    obj->AddRealProperty("greeting", 3, 7);  // releases the text
    EXPECT_EQ(SharedString_LiveCount(), withName);
    ScriptValue* v = obj->FindOrAddVariable("greeting");
    EXPECT_EQ(v->kind, ValueKind::Real);
    EXPECT_EQ(v->real, 3);
    EXPECT_EQ(v->flags, 7u);
    obj->AddBoolProperty("flag", true, 1);
    EXPECT_EQ(obj->FindOrAddVariable("flag")->kind, ValueKind::Bool);
    obj->AddIntProperty("count", 5, 1);
    // An integer property is read back as a real number.
    EXPECT_EQ(obj->FindOrAddVariable("count")->real, 5);

    ScriptValue arr;
    ScriptValue_InitUndefined(&arr);
    ScriptValue one;
    ScriptValue_InitReal(&one, 1);
    ScriptValue_SetIndexed(&arr, &one, 0);
    obj->AddValueProperty("list", &arr, 1);
    // The property shares the array with the local value, so there are two references; copying the
    // properties below adds a third.
    EXPECT_EQ(arr.arr->refCount, 2);

    VXObjectBase* copy = VXObjectBase_New(0, ValueKind::Unset, false);
    copy->CopyPropertiesFrom(obj);
    EXPECT_EQ(copy->FindOrAddVariable("count")->real, 5);
    EXPECT_EQ(arr.arr->refCount, 3);

    obj->flags = 0;  // no longer extensible
    obj->AddStringProperty("late", "x", 1);
    // On an object that takes no new properties the add is dropped, so the lookup does not find
    // the text.
    EXPECT_NE(obj->FindOrAddVariable("late")->kind, ValueKind::String);

    VXObjectBase_Release(copy);
    VXObjectBase_Release(obj);
    EXPECT_EQ(arr.arr->refCount, 1);
    ScriptValue_Free(&arr);
    EXPECT_EQ(SharedString_LiveCount(), strings);
}

TEST_F(InstanceTest, DetachedObjectsStartWithUnsetSlots) {
    VXObjectBase* obj = Object_CreateDetached(3);
    ASSERT_NE(obj->slots, nullptr);
    // Every slot asked for at creation exists at once and starts as Unset.
    for (int i = 0; i < 3; i++) EXPECT_EQ(obj->GetSlot(i)->kind, ValueKind::Unset);
    EXPECT_EQ(obj->chain_next, nullptr);
    EXPECT_GE(obj->table_index, 0);
    VXObjectBase_Release(obj);
}

}  // namespace
