// An instance a script holds as an Object value outlives its freeing by
// the engine: once freed it is a husk that reads as nothing, takes no
// writes, runs nothing as self, and goes when the collector finds it
// unreached. Another instance made afterwards (which may take the freed
// instance's memory) is never reached through the old value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Graphics/Graphics_Camera.h"
#include "Javascript/JS_Collector.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Class.h"
#include "Variable/BuiltinVar.h"
#include "engine/Javascript/JsStandardFixture.h"

namespace js_instance_husk_test {

using jsfix::Obj;
using jsfix::Put;

int g_nativeRuns = 0;
void CountRun(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { ++g_nativeRuns; }

class InstanceHuskTest : public JsStandardTest {
protected:
    void SetUp() override {
        JsStandardTest::SetUp();
        // The built-in variables give instances their accessors.
        m_ownTable = BuiltinVarCount == 0;
        if (m_ownTable) BuiltinVar_Init();
    }
    void TearDown() override {
        JS_Object_Delete(Global(), &m_deleted, "huskHeld", false);
        Object_CollectGarbage();
        if (m_ownTable) BuiltinVar_Clear();
        JsStandardTest::TearDown();
    }
public:
    static CInstance* MakeInstance(float x) { return new CInstance(x, 0, ++s_lastId, -1, false); }
    // A member read and write as the interpreter does them: through the
    // accessor the object holds under the name.
    static ScriptValue ReadMember(VXObjectBase* o, const char* name) {
        ScriptValue v = jsfix::Undefined();
        const ScriptValue* pair = JS_NamedProperty(o, name);
        EXPECT_TRUE(pair && JS_IsAccessorPair(pair)) << name;
        if (pair) JS_CallGetter(o, &v, pair);
        return v;
    }
    static void WriteMember(VXObjectBase* o, const char* name, double value) {
        const ScriptValue v = jsfix::Real(value);
        const ScriptValue* pair = JS_NamedProperty(o, name);
        EXPECT_TRUE(pair && JS_IsAccessorPair(pair)) << name;
        if (pair) JS_CallSetter(o, &v, pair);
    }
    static int s_lastId;
    void ExpectFreedWhileHeld(CInstance* a, const std::function<void()>& free);

private:
    ScriptValue m_deleted = jsfix::Undefined();
    bool m_ownTable = false;
};
int InstanceHuskTest::s_lastId = 100000;

// The ways the engine frees an instance.
struct FreeWay {
    const char* how;
    std::function<void(CInstance*)> free;
};

const FreeWay kFreeWays[] = {
    {"the step's removal from the room list",
     [](CInstance* inst) {
         InstanceList list{};
         InstanceList_Append(&list, inst);
         InstanceList_Remove(&list, inst);
     }},
    {"its room removing it",
     [](CInstance* inst) {
         CRoomClass room;
         InstanceList_Append(&room.instances, inst);
         InstanceIdMap_Insert(inst);
         room.RemoveInstance(inst);
     }},
    {"its room emptied",
     [](CInstance* inst) {
         CRoomClass room;
         InstanceList_Append(&room.deactivated_instances, inst);
         inst->deactivated = true;
         room.SetDefaults();
     }},
    {"every instance freed (game end, loading a game)",
     [](CInstance* inst) {
         InstanceIdMap_Insert(inst);
         Instance_FreeAll();
     }},
};

// Holds `a` in a global, lets `free` free it, and checks what a script
// sees through the value afterwards.
void InstanceHuskTest::ExpectFreedWhileHeld(CInstance* a, const std::function<void()>& free) {
    VXObjectBase* held = JS_AsObject(a);
    const int index = held->table_index;
    Put(Global(), "huskHeld", Obj(held));
    free();
    CInstance* b = MakeInstance(22);  // may take a's memory

    ScriptValue before = ReadMember(JS_AsObject(b), "x");
    EXPECT_EQ(before.real, 22) << "a live instance reads";

    // Getter and setter of a built-in variable.
    ScriptValue x = ReadMember(held, "x");
    EXPECT_EQ(x.kind, ValueKind::Undefined) << "read " << x.real;
    WriteMember(held, "depth", -5);
    EXPECT_EQ(DepthChangedList.count, 0) << "a write filed the freed instance";
    EXPECT_EQ(b->x, 22);
    EXPECT_EQ(b->depth, 0);

    // A built-in function called with it as self.
    g_nativeRuns = 0;
    ScriptValue r = CallFn(held, jsfix::NativeFunction(&CountRun));
    EXPECT_EQ(g_nativeRuns, 0);
    EXPECT_EQ(Thrown(), "TypeError: Trying to use a destroyed instance as self");
    ScriptValue_Free(&r);

    // The collector traces it while it is held, and frees it after.
    Object_CollectGarbage();
    EXPECT_EQ(ObjectTable_Get(index), held);
    ScriptValue deleted = jsfix::Undefined();
    JS_Object_Delete(Global(), &deleted, "huskHeld", false);
    Object_CollectGarbage();
    EXPECT_NE(ObjectTable_Get(index), held) << "an unreached freed instance stays";
    EXPECT_EQ(ObjectTable_Get(b->table_index), JS_AsObject(b)) << "a live instance is a root";
    delete b;
    DepthChangedList.Clear();
}

TEST_F(InstanceHuskTest, AFreedInstanceHeldAsAValueIsNeverReachedAgain) {
    for (const FreeWay& way : kFreeWays) {
        SCOPED_TRACE(way.how);
        CInstance* a = MakeInstance(11);
        ExpectFreedWhileHeld(a, [&] { way.free(a); });
    }
}

// The instance the cameras keep for scripts is freed on the same road.
// (The extensions' start-up instance is: Extension_Main_test.)
TEST_F(InstanceHuskTest, TheCamerasScriptInstanceIsFreedOnTheSameRoad) {
    CCameraManager cameras;
    cameras.EnsureDummyInstance();
    ExpectFreedWhileHeld(cameras.scriptInstance, [&] { cameras.DeleteDummyInstance(); });
    EXPECT_EQ(cameras.scriptInstance, nullptr);
}

TEST_F(InstanceHuskTest, ModeOffFreesAtOnce) {
    GameData_EditState().scriptObjectMode = false;
    CInstance* a = MakeInstance(11);
    const int index = a->table_index;
    kFreeWays[0].free(a);
    EXPECT_EQ(ObjectTable_Get(index), nullptr);
    GameData_EditState().scriptObjectMode = true;
}

}  // namespace js_instance_husk_test
