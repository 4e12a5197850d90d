// Assembled bytecode run by the interpreter with the script-object runtime
// switched on: the scope chain, callv, for-in, and script exceptions that
// resume in the script's handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Code/BuiltinTable.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Javascript/JS_Builtins.h"
#include "Script/Script_Main.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"
#include "engine/Javascript/JsFixtures.h"
#include "support/BytecodeRun.h"
#include "support/RuntimeErrorCapture.h"

using namespace jsfix;

namespace js_vm_object_mode_test {

// Argument 0 times 10, plus 1 when `this` is the object the test expects.
VXObjectBase* g_expectedThis = nullptr;
void TimesTen(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    // A call without arguments counts as 0 instead of reading past the array.
    const double a = argc > 0 ? args[0].real : 0;
    ScriptValue_SetReal(result, a * 10 + (JS_AsObject(self) == g_expectedThis ? 1 : 0));
}
void ThrowingGetter(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { JS_ThrowTypeError("boom"); }

// Opens a try block whose handler is the label "catch".
const std::string kTryWithCatch = R"(
        push.i -1
        conv.i.v
        push.i @catch
        conv.i.v
        call.i @@try_hook@@ 2
        popz.v)";
// Returns the value on the stack's top, or what the handler caught.
const std::string kReturnOrCaught = R"(
        ret.v
catch:  call.i @@finish_catch@@ 0
        popz.v
        ret.v
    )";

// Reads the stored message without running getters. The bracketed texts stand for a value that is
// no error object, so a failed comparison shows what arrived instead of crashing.
std::string MessageOf(const ScriptValue& error) {
    if (!JS_IsObjectValue(&error)) return "(not an object)";
    const ScriptValue* m = JS_FindRawProperty(error.obj, "message");
    return m ? TextOf(*m) : "(no message)";
}

}  // namespace js_vm_object_mode_test
using namespace js_vm_object_mode_test;

// Gives each test a runtime with variable names, globals and the @@ functions in place. Tests
// write names in their bytecode, and the assembler inside run turns them into the indexes and ids
// set up here.
class JS_VMObjectMode : public JsRuntimeTest {
protected:
    void SetUp() override {
        JsRuntimeTest::SetUp();
        // Registers the runtime's functions only when the table does not have them yet, so a later
        // test does not add them again.
        if (Builtin_FindIndex("@@This@@") < 0) JS_RegisterFunctions();
        // Instance names: two placeholders, then the names the code uses.
        Variable_InitNameTables(8, 8);
        const char* names[] = {"_0", "_1", "x", "y", "z", "f", "k", "w"};
        // The same name gets the same slot number in the instance scope and the global scope, so
        // one id serves for both: x is slot 2 in either.
        for (int i = 0; i < 8; ++i) Variable_AddName(names[i], VARIABLE_SCOPE_SELF, i);
        for (int i = 0; i < 8; ++i) Variable_AddName(names[i], VARIABLE_SCOPE_GLOBAL, i);
        Variable_CreateGlobals(8, 8);
        for (const char* name : {"@@This@@", "@@try_hook@@", "@@try_unhook@@", "@@finish_catch@@", "@@throw@@",
                                 "@@ForInIterator@@", "@@ForInIteratorGetNext@@", "@@ForInIteratorDelete@@",
                                 "@@typeof@@", "@@script_ref@@"})
            run.as.callables[name] = Builtin_FindIndex(name);
        // A variable's id is 100000 plus its slot, so x assembles to 100002 and w to 100007. The
        // two placeholders get no name in the assembler.
        for (int i = 2; i < 8; ++i) run.as.variables[names[i]] = 100000 + i;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: globals, then names, then the base runtime.
        Variable_FreeGlobals();
        Variable_FreeNames();
        JsRuntimeTest::TearDown();
    }
    BytecodeRun run;
};

TEST_F(JS_VMObjectMode, PushAndPopThroughTheScopeChain) {
    VXObjectBase* inner = JS_NewOrdinaryObject();
    Put(inner, "y", Real(7));
    // The chain now runs from inner to the globals, so a name is looked for in inner first.
    inner->chain_next = GlobalVariablesObject;
    ScopeChain = inner;
    ScriptValue five = Real(5);
    Variable_SetGlobal(100002, ARRAY_INDEX_NONE, &five);
    VXObjectBase* self = JS_NewOrdinaryObject();
    // Container writes take the value, the key and the container from the stack, in that order of
    // pushing; reads take the key and the container. The sum is 5 + 7 = 12 into z, then this["k"]
    // as 42 plus z as 12, which gives 54.
    ScriptValue v = run.Run(R"(
        push.v gchain.x         ; 5, from the globals at the chain's end
        push.v gchain.y         ; 7, from the inner scope
        add.v.v 256
        pop.v.v gchain.z        ; nobody has z: the head of the chain takes it
        push.d 42
        push.s "k"
        conv.s.v
        call.i @@This@@ 0
        popv.v.d -10            ; this["k"] = 42
        push.s "k"
        conv.s.v
        call.i @@This@@ 0
        pushv.v -10             ; this["k"]
        push.v gchain.z
        add.v.v 256
        ret.v
    )", JS_AsInstance(self));
    EXPECT_EQ(v.kind, ValueKind::Real);
    EXPECT_EQ(v.real, 54);
    const ScriptValue* z = JS_FindRawProperty(inner, "z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->real, 12);
    // The assignment to an unknown name must not have reached the globals as well.
    EXPECT_EQ(JS_FindRawProperty(GlobalVariablesObject, "z"), nullptr);
    // The chain goes back to the globals alone before inner is cut off from them.
    ScopeChain = GlobalVariablesObject;
    // The globals go with the test; a later collection must not follow
    // the scope's link to them.
    inner->chain_next = nullptr;
}

TEST_F(JS_VMObjectMode, CallvOfFunctionObjectsAndOfANumber) {
    VXObjectBase* self = JS_NewOrdinaryObject();
    // TimesTen compares its this with the global and adds 1 on a match, so the last digit of its
    // result shows whether this was passed on.
    g_expectedThis = self;
    VXObjectBase* scope = GlobalVariablesObject;
    Put(scope, "f", Obj(NativeFunction(TimesTen)));
    // Run returns values, while Script returns the script's index, which the bytecode below takes
    // in as a decimal number.
    const int32_t twice = run.Script("twice", R"(
        push.v args.#0
        push.d 2
        conv.d.v
        mul.v.v 256
        ret.v
    )");
    // A callv finds the arguments pushed first, then this, then the function on top. A script's
    // index is not callable by itself, so @@script_ref@@ turns it into something callv accepts.
    // The result is 4 * 10 + 1 = 41 plus 3 * 2 = 6, so 47.
    ScriptValue v = run.Run(R"(
        push.d 4
        conv.d.v
        call.i @@This@@ 0
        push.v gchain.f
        call.v 1                ; f(4) with this: 41
        push.d 3
        conv.d.v
        call.i @@This@@ 0
        push.i )" + std::to_string(twice) + R"(
        conv.i.v
        call.i @@script_ref@@ 1
        call.v 1                ; twice(3): 6
        add.v.v 256
        ret.v
    )", JS_AsInstance(self));
    EXPECT_EQ(v.real, 47);

    // The failed call has to arrive in the script's own handler as an error object, and once the
    // handler has finished no exception may stay pending.
    ScriptValue caught = run.Run(kTryWithCatch + kCallvOfANumber + kReturnOrCaught, JS_AsInstance(self));
    EXPECT_EQ(MessageOf(caught), "Invalid callv target #1");
    EXPECT_FALSE(JS_ExceptionPending());
}

TEST_F(JS_VMObjectMode, ForInOverAnObjectsProperties) {
    VXObjectBase* self = JS_NewOrdinaryObject();
    Put(self, "p", Real(1));
    Put(self, "q", Real(2));
    Put(self, "r", Real(3), 6);  // not enumerable
    VXObjectBase* proto = JS_NewOrdinaryObject();
    Put(proto, "s", Real(4));
    // The loop walks the prototype too, so s is expected beside the object's own p and q, while r
    // is left out for lacking flag 1.
    self->prototype = proto;
    // Names for the local variables that the shared loop text uses. The ids start again at 100000,
    // and 100002 is also x; the scope written in the bytecode keeps them apart.
    run.as.variables.insert({{"names", 100000}, {"it", 100001}, {"name", 100002}});
    ScriptValue v = run.Run(std::string(R"(
        call.i @@This@@ 0)") + kForInJoinNames + R"(
        push.v local.names
        ret.v
    )", JS_AsInstance(self));
    std::string names = TextOf(v);
    // Sorted because the visiting order is not what this test fixes.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, "pqs");
    ScriptValue_Free(&v);
}

TEST_F(JS_VMObjectMode, AThrowInANativeGetterIsCaughtAndExecutionGoesOn) {
    VXObjectBase* self = JS_NewOrdinaryObject();
    Put(self, "w", Obj(Accessor(ThrowingGetter, nullptr)));
    // The locals are made here and handed to the run, so that they can be read after the script
    // has returned.
    VXObjectBase* locals = Object_CreateDetached(8);
    // The handler finds the caught error under the result of @@finish_catch@@, so popz drops that
    // result first and the next pop stores the error in local.a. The ret.v after the getter read
    // is never reached.
    ScriptValue v = run.Run(kTryWithCatch + R"(
        call.i @@This@@ 0
        push.v object.w         ; the getter throws
        ret.v
catch:  call.i @@finish_catch@@ 0
        popz.v
        pop.v.v local.a
        push.d 1
        conv.d.v
        pop.v.v local.b         ; execution goes on after the handler
        push.v local.a
        ret.v
    )", JS_AsInstance(self), {}, locals);
    EXPECT_EQ(MessageOf(v), "boom");
    // Slot 1 is local.b, written after the catch; a 1 there proves that the handler's later
    // instructions ran.
    EXPECT_EQ(locals->slots[1].real, 1);
    EXPECT_FALSE(JS_ExceptionPending());
}

TEST_F(JS_VMObjectMode, AThrowInACalledScriptReachesTheCallersHandlerOrIsReported) {
    // The throw leaves this script before its ret.v, so the search for a handler has to go on in
    // whoever called it.
    const int32_t thrower = run.Script("thrower", R"(
        push.d 42
        conv.d.v
        call.i @@throw@@ 1
        ret.v
    )");
    // The try block belongs to the caller, while the throw happens one call deeper. The thrown
    // value arrives as the plain number 42, not wrapped in an error object, so the handler can add
    // 1 to it and return 43.
    ScriptValue caught = run.Run(kTryWithCatch + R"(
        push.d 1
        conv.d.v
        call.i )" + std::to_string(thrower) + R"( 1
        ret.v
catch:  call.i @@finish_catch@@ 0
        popz.v
        push.d 1
        conv.d.v
        add.v.v 256             ; the thrown 42 plus 1
        ret.v
    )");
    EXPECT_EQ(caught.real, 43);
    EXPECT_FALSE(JS_ExceptionPending());

    // With no try block around the call, the exception becomes a runtime error that names the
    // thrown value. It must be cleared as well, or the next script would start with an exception
    // pending.
    RuntimeErrorCapture errors;
    run.Run(R"(
        call.i )" + std::to_string(thrower) + R"( 0
        ret.v
    )");
    EXPECT_EQ(errors.Take(), "Unable to find a handler for exception 42");
    EXPECT_FALSE(JS_ExceptionPending());
}

TEST_F(JS_VMObjectMode, AGlobalNamingABuiltinReadsAsAMethodAndAPermanentVariableStays) {
    // Slot 7 has not been given a value in this test, so reading id 100007 has to fall back on the
    // function of that name.
    Variable_AddName("show_debug_message", VARIABLE_SCOPE_GLOBAL, 7);
    // TimesTen fills in as the body when the function is not registered; the test checks that the
    // value is callable but does not call it.
    if (Builtin_FindIndex("show_debug_message") < 0) Builtin_Register("show_debug_message", TimesTen, 1, 0);
    ScriptValue out = Undefined();
    ASSERT_TRUE(Variable_GetGlobal(100007, ARRAY_INDEX_NONE, &out));
    ASSERT_TRUE(JS_IsObjectValue(&out));
    EXPECT_TRUE(JS_IsCallable(&out));

    ScriptValue one = Real(1);
    Variable_SetInScope(100002, ARRAY_INDEX_NONE, &one);  // x, new: flags 7
    // Flags 5 lack the configurable bit, 2, so the delete must report false and leave the 1 in
    // place. With 7 restored below, the same delete succeeds and the slot becomes Unset.
    GlobalVariablesObject->slots[2].flags = 5;            // no longer configurable
    EXPECT_FALSE(Variable_DeleteInScope(100002, ARRAY_INDEX_NONE));
    EXPECT_EQ(GlobalVariablesObject->slots[2].real, 1);
    GlobalVariablesObject->slots[2].flags = 7;
    EXPECT_TRUE(Variable_DeleteInScope(100002, ARRAY_INDEX_NONE));
    EXPECT_EQ(GlobalVariablesObject->slots[2].kind, ValueKind::Unset);
}

TEST_F(JS_VMObjectMode, AFreedInstanceHeldAsAValueGivesNoWithPassAndIsNobodysThis) {
    auto* inst = new CInstance(0, 0, 100001, -1, false);
    InstanceList room{};
    InstanceList_Append(&room, inst);
    InstanceList_Remove(&room, inst);  // freed by the engine; a value still names it
    VXObjectBase* self = JS_NewOrdinaryObject();
    g_expectedThis = self;
    // The value is stored after the removal, so both the with statement and the call below meet an
    // instance that is already gone.
    Put(GlobalVariablesObject, "w", Obj(JS_AsObject(inst)));
    Put(GlobalVariablesObject, "f", Obj(NativeFunction(TimesTen)));
    // The number of passes a with over w makes.
    const std::string withPasses = R"(
        push.d 0
        conv.d.v
        pop.v.v gchain.k
        push.v gchain.w
        pushenv end obj
body:   push.v gchain.k
        push.d 1
        conv.d.v
        add.v.v 256
        pop.v.v gchain.k
end:    popenv body
        push.v gchain.k
        ret.v
    )";
    // The script counts passes in k, which starts at 0 and grows by 1 in the body. Nothing is live
    // to enter, so k stays 0 and no error is raised.
    EXPECT_EQ(run.Run(withPasses, JS_AsInstance(self)).real, 0);
    // Unlike the with statement, a call cannot just skip the instance: it raises an exception that
    // the script can catch, and TimesTen gives no result.
    ScriptValue caught = run.Run(kTryWithCatch + R"(
        push.d 4
        conv.d.v
        push.v gchain.w
        push.v gchain.f
        call.v 1                ; f(4) with w as this
    )" + kReturnOrCaught, JS_AsInstance(self));
    EXPECT_EQ(MessageOf(caught), "Trying to use a destroyed instance as self");
    EXPECT_FALSE(JS_ExceptionPending());
    // A live object takes one pass.
    Put(GlobalVariablesObject, "w", Obj(self));
    // The same bytecode with a live object in w, which shows that the 0 above came from the freed
    // instance.
    EXPECT_EQ(run.Run(withPasses, JS_AsInstance(self)).real, 1);
}

// Writes into an array and reads from a text through container access take
// the roads the runtime's own [[Put]] and String objects take: a write past
// the end leaves holes, a length no array holds is a RangeError the script
// catches, and a text answers its length and indexes.
TEST_F(JS_VMObjectMode, ContainerAccessOfArraysAndTextsTakesTheRuntimesRoads) {
    VXObjectBase* self = JS_NewOrdinaryObject();
    const struct Case {
        const char* what;
        const char* key;        // bytecode pushing the key
        const char* container;  // bytecode pushing the container
        bool write;             // container[key] = 1, else a read
        const char* expected;   // the value read, or "caught: " and the error's message
        int length;             // the array's length afterwards, or -1 for a text
    } cases[] = {
        {"a write past the end", "push.d 5\nconv.d.v", "push.v gchain.k", true, "", 6},
        {"a write far past the end", "push.d 2000000000\nconv.d.v", "push.v gchain.k", true,
         "caught: Unable to resize array", 0},
        {"a text's index", "push.d 3\nconv.d.v", "push.s \"abc\xC3\xA9\"\nconv.s.v", false, "\xC3\xA9", -1},
        {"a text's index past its end", "push.d 4\nconv.d.v", "push.s \"abc\xC3\xA9\"\nconv.s.v", false, "undefined",
         -1},
        {"a text's length", "push.s \"length\"\nconv.s.v", "push.s \"abc\xC3\xA9\"\nconv.s.v", false, "4", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXObjectBase* a = JS_NewOrdinaryObject();
        ScriptValue made = Undefined();
        JS_NewArrayObject(&made, 0);
        // The array goes into the global k, where the write rows find it through gchain.k; a new
        // one per row keeps an earlier write from changing the length.
        Put(GlobalVariablesObject, "k", made);
        a = made.obj;
        // A write pushes value, key and container and leaves nothing behind, so a 0 is pushed for
        // the ret.v that follows. A read pushes key and container, and its result is what ret.v
        // returns.
        const std::string access = c.write ? std::string("push.d 1\n") + c.key + "\n" + c.container + "\npopv.v.d -10\n" +
                                                 "push.d 0\nconv.d.v\n"
                                           : std::string(c.key) + "\n" + c.container + "\npushv.v -10\n";
        ScriptValue v = run.Run(kTryWithCatch + "\n" + access + kReturnOrCaught, JS_AsInstance(self));
        EXPECT_FALSE(JS_ExceptionPending());
        std::string got;
        // An object with a message is taken as the caught error, and this is asked first because a
        // write row can also end in the handler. For a write that went through, the returned 0 is
        // ignored.
        if (JS_IsObjectValue(&v) && JS_FindRawProperty(v.obj, "message")) got = "caught: " + MessageOf(v);
        else if (c.write) got = "";
        else if (v.kind == ValueKind::Undefined) got = "undefined";
        else {
            ScriptValue s = Undefined();
            JS_ToString(&s, &v);
            got = TextOf(s);
            ScriptValue_Free(&s);
        }
        EXPECT_EQ(got, c.expected);
        ScriptValue_Free(&v);
        // The text rows never touch the array, so its length says nothing about them.
        if (c.length < 0) continue;
        VXObjectBase* store = JS_ElementStore(a);
        ASSERT_NE(store, nullptr);
        // A write to index 5 of an empty array makes 6 slots; the refused write must leave 0.
        EXPECT_EQ(store->slot_count, c.length);
        // Stops one short of the end because the last slot holds the value just written: with 6
        // slots, 0 to 4 are checked. With 0 slots the loop does not run.
        for (int i = 0; i + 1 < store->slot_count; ++i)
            EXPECT_EQ(int(store->GetSlot(i)->kind), int(ValueKind::Unset)) << "element " << i << " is a hole";
    }
}
