// The with statement's order and the variables of other instances by target.
#include <gtest/gtest.h>

#include "engine/Run/TestGame.h"
#include "support/RuntimeErrorCapture.h"
#include "Variable/BuiltinVar.h"
#include "Variable/With.h"

using namespace testgame;

namespace {

// Object indices, which hold only as long as Build is given the objects in this same order.
enum { PARENT = 0, CHILD = 1, LONE = 2 };

// Starts a small game for each test: 100001 and 100003 are of the parent object, 100002 of its
// child and 100004 of an unrelated one. 100004 is the instance that runs the with statements
// unless a test picks another.
class WithTest : public ::testing::Test {
protected:
    CInstance* runner = nullptr;
    void SetUp() override {
        Reset();
        ObjDef parent("parent"), child("child"), lone("lone");
        child.parent = PARENT;
        RoomDef r("r");
        r.instances = {{0, 0, PARENT, 100001}, {0, 0, CHILD, 100002}, {0, 0, PARENT, 100003}, {0, 0, LONE, 100004}};
        std::string error;
        ASSERT_TRUE(Start(Build({parent, child, lone}, {r}), &error)) << error;
        runner = Instance_FindById(100004);
    }
    void TearDown() override { Reset(); }

    // Runs a with over the target; the body sees self and other.
    std::vector<int> Visit(int target, const std::function<void(CInstance*)>& body = nullptr) {
        CInstance* self = runner;
        CInstance* other = nullptr;
        std::vector<int> seen;
        WithIterator it;
        // Begin already moves self to the first target, so the body runs before the first call of
        // Next. With no targets the body must not run at all.
        int count = With_Begin(&it, &self, &other, target);
        if (count > 0) {
            do {
                EXPECT_EQ(other, runner);
                seen.push_back(self->id);
                if (body) body(self);
            } while (With_Next(&it, &self));
        }
        // End is called even when nothing was visited, and must put back both self and other, here
        // the runner and null.
        With_End(&it, &self, &other);
        EXPECT_EQ(self, runner);
        EXPECT_EQ(other, nullptr);
        return seen;
    }
};

TEST_F(WithTest, AllVisitsTheActiveListFromItsEnd) {
    EXPECT_EQ(Visit(-3), (std::vector<int>{100004, 100003, 100002, 100001}));
}

// A target object stands for its descendants too, so PARENT also reaches the child instance
// 100002. CHILD does not reach upwards.
TEST_F(WithTest, ObjectIndexVisitsDescendantsInReverseJoiningOrder) {
    EXPECT_EQ(Visit(PARENT), (std::vector<int>{100003, 100002, 100001}));
    EXPECT_EQ(Visit(CHILD), (std::vector<int>{100002}));
}

// During the first visit one instance is created and another destroyed. The new one is not
// visited, while 100001 still gets its turn although it is already marked destroyed.
TEST_F(WithTest, TargetsAreFixedWhenTheLoopBegins) {
    std::vector<int> seen = Visit(PARENT, [](CInstance* self) {
        if (self->id == 100003) {
            RunningRoom->CreateInstance(0, 0, PARENT);
            Instance_Destroy(Instance_FindById(100001), false);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{100003, 100002, 100001}));
    EXPECT_TRUE(Instance_FindById(100001)->destroyed);
}

// Covers the targets that name at most one instance: -1 is self, -2 is other, -4 is none, and an
// id is that instance. An id that nobody has visits nothing and is no error.
TEST_F(WithTest, SelfOtherNooneAndIds) {
    EXPECT_EQ(Visit(-1), (std::vector<int>{100004}));
    EXPECT_EQ(Visit(100002), (std::vector<int>{100002}));
    EXPECT_EQ(Visit(-4), std::vector<int>{});
    EXPECT_EQ(Visit(123456), std::vector<int>{});
    CInstance* self = runner;
    CInstance* other = Instance_FindById(100001);
    WithIterator it;
    ASSERT_EQ(With_Begin(&it, &self, &other, -2), 1);
    // With -2 the two change places for the loop: the former other becomes self and the runner
    // becomes other, until End restores them.
    EXPECT_EQ(self->id, 100001);
    EXPECT_EQ(other, runner);
    EXPECT_FALSE(With_Next(&it, &self));
    With_End(&it, &self, &other);
    EXPECT_EQ(self, runner);
    EXPECT_EQ(other->id, 100001);
}

TEST_F(WithTest, InstanceChangedIntoTheObjectThisPhaseIsVisited) {
    Instance_FindById(100004)->ChangeObject(CHILD);
    // The runner moves to an instance outside the target object, since 100004 is now one of those
    // to be visited.
    runner = Instance_FindById(100001);
    std::vector<int> seen = Visit(CHILD);
    EXPECT_EQ(seen, (std::vector<int>{100004, 100002}));
    // The change was still pending during the loop, and is settled only here.
    Step_ProcessPending();
}

ScriptValue Real(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
}

TEST_F(WithTest, VariablesByTarget) {
    ScriptValue seven = Real(7);
    // Ids from 100000 on mean a slot, here slot 2. Writing through PARENT sets it in the three
    // instances of the parent and child objects and leaves the unrelated one unset.
    Variable_SetOfTarget(PARENT, 100000 + 2, ARRAY_INDEX_NONE, &seven);
    for (int id : {100001, 100002, 100003}) EXPECT_EQ(Instance_FindById(id)->GetSlot(2)->real, 7) << id;
    EXPECT_EQ(Instance_FindById(100004)->GetSlot(2)->kind, ValueKind::Unset);

    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetOfTarget(CHILD, 100002, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 7);
    // A deactivated instance is not found through its object, but is by id.
    CInstance* lone = Instance_FindById(100004);
    lone->deactivated = true;
    ScriptValue_InitUndefined(&out);
    EXPECT_FALSE(Variable_GetOfTarget(LONE, 100002, ARRAY_INDEX_NONE, &out));
    EXPECT_TRUE(TargetNotFound);
    // Slot 2 of this instance was never written, so a true result says that the target was found,
    // not that the variable had been set.
    EXPECT_TRUE(Variable_GetOfTarget(100004, 100002, ARRAY_INDEX_NONE, &out));
    // Here 100002 is an instance id, not a variable id, and the answer is the name of that
    // instance's object.
    EXPECT_STREQ(Object_NameOfTarget(100002), "child");
    EXPECT_STREQ(Object_NameOfTarget(-9), "<unknown_object>");
}

TEST_F(WithTest, WritesToMissingTargetsReportErrors) {
    RuntimeErrorCapture errors;
    ScriptValue one = Real(1);
    // A destroyed instance can no longer be written to, either through its object or by its id.
    // The message gives the object's name only when the target is an object index.
    Instance_Destroy(Instance_FindById(100004), false);
    Variable_SetOfTarget(LONE, 100001, ARRAY_INDEX_NONE, &one);
    EXPECT_EQ(errors.Take(), "Unable to find any instance for object index '2' name 'lone'");
    Variable_SetOfTarget(100004, 100001, ARRAY_INDEX_NONE, &one);
    EXPECT_EQ(errors.Take(), "Unable to find any instance for object index '100004'");
}

// The flags of a global become 7 on its first write whatever flags the value carries, and a later
// write with other flags leaves them at 7. The value itself is stored as usual.
TEST_F(WithTest, GlobalsTakeFlagsSevenOnFirstWrite) {
    ScriptValue v = Real(3);
    v.flags = 1;
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(GlobalVariablesObject->slots[1].flags, 7u);
    v.flags = 2;
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(GlobalVariablesObject->slots[1].flags, 7u);
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetGlobal(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 3);
}

// A few built-in variables registered the way the variable modules do.
bool GetX(CInstance* self, int32_t, ScriptValue* out) {
    ScriptValue_InitReal(out, self->x);
    return true;
}
bool SetX(CInstance* self, int32_t, const ScriptValue* v) {
    // Goes through SetPosition with the present y, so only x changes. The conversion is what lets
    // a text such as "12" be assigned to x.
    self->SetPosition((float)ScriptValue_ToReal(const_cast<ScriptValue*>(v)), self->y);
    return true;
}
bool GetId(CInstance* self, int32_t, ScriptValue* out) {
    ScriptValue_InitReal(out, self->id);
    return true;
}

TEST(BuiltinVarTable, RegistersFindsAndDispatchesById) {
    BuiltinVar_Clear();
    // The hooks are global and are needed again by tests that start a game, so they are put back
    // as soon as the table is filled.
    auto savedInstance = BuiltinVar_RegisterInstanceHook;
    auto savedGlobal = BuiltinVar_RegisterGlobalHook;
    BuiltinVar_RegisterInstanceHook = [] {
        BuiltinVar_Add("x", GetX, SetX);
        BuiltinVar_Add("id", GetId, nullptr);
    };
    BuiltinVar_RegisterGlobalHook = nullptr;
    BuiltinVar_Init();
    BuiltinVar_RegisterInstanceHook = savedInstance;
    BuiltinVar_RegisterGlobalHook = savedGlobal;
    EXPECT_EQ(BuiltinVar_Find("x"), 0);
    EXPECT_EQ(BuiltinVar_Find("id"), 1);
    EXPECT_EQ(BuiltinVar_Find("nothing"), -1);
    // Two built-ins were registered before the turn of the globals, so the first global index is 2
    // even though no global follows.
    EXPECT_EQ(BuiltinVarFirstGlobal, 2);
    EXPECT_STREQ(BuiltinVar_GetName(-1), "<unknown built-in variable>");
    // Index 2 is one past the last entry, the nearest index that has no name.
    EXPECT_STREQ(BuiltinVar_GetName(2), "<unknown built-in variable>");
    EXPECT_STREQ(BuiltinVar_GetName(9999), "<unknown built-in variable>");

    CInstance inst(1, 2, 100777, -1, false);
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    ScriptValue_SetString(&text, "12");
    // Ids below 100000 go to the built-in's setter, which turns the text into 12.
    EXPECT_TRUE(Variable_SetValue(&inst, 0, ARRAY_INDEX_NONE, &text));
    EXPECT_EQ(inst.x, 12);
    // "id" was added without a setter, so the write is refused and the instance keeps its id.
    EXPECT_FALSE(Variable_SetValue(&inst, 1, ARRAY_INDEX_NONE, &text));
    EXPECT_EQ(inst.id, 100777);
    // User slot 3 through the same two calls.
    EXPECT_TRUE(Variable_SetValue(&inst, 100003, ARRAY_INDEX_NONE, &text));
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetValue(&inst, 100003, ARRAY_INDEX_NONE, &out));
    // A user slot keeps the value as it was given: the text stays a text, unlike the x above.
    EXPECT_STREQ(ScriptValue_GetText(&out), "12");
    ScriptValue_Free(&out);
    ScriptValue_Free(&text);
    // The shutdown's clear also frees the global variables' flags.
    Variable_InitGlobalVarFlags();
    BuiltinVar_Clear();
    EXPECT_EQ(BuiltinVarCount, 0);
    EXPECT_EQ(Variable_GlobalVarFlagCount(), 0);
}

}  // namespace
