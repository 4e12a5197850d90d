/*
 * Checks what scripts find in the global scope: constants, number parsing, the standard objects,
 * and the object "ks", which carries the engine's built-ins and constants. Script-visible
 * functions are called through the global object, while operators such as instanceof and array
 * literals are reached as support built-ins, looked up by name in BuiltinTable. The last test
 * registers a function and a constant and then builds a fresh global scope, so it can follow both
 * into the new objects.
 */
#include "Javascript/JS_Global.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Code/BuiltinTable.h"
#include "Code/Code_Constant.h"
#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_global_test {
void Probe(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 5); }
}  // namespace js_global_test
using namespace js_global_test;

class JS_Global : public JsStandardTest {
protected:
    // Calls a global function by name with the global object as this. Only the number field is
    // returned, so the boolean answers of isNaN and isFinite come out as 1 or 0.
    double G(const char* fn, std::vector<ScriptValue> args) { return CallFn(Global(), GlobalObject(fn), std::move(args)).real; }
    // Runs a support built-in by name.
    ScriptValue Support(const char* name, std::vector<ScriptValue> args) {
        int32_t id;
        // Registers the support functions only when the name is not yet known, so repeated calls
        // do not register them again. The second lookup is what fills id in that case.
        if (!Builtin_FindCallableId(name, &id)) JS_RegisterFunctions();
        EXPECT_TRUE(Builtin_FindCallableId(name, &id)) << name;
        ScriptValue r = Undefined();
        BuiltinTable[id].function(&r, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return r;
    }
};

TEST_F(JS_Global, ValuesAndNumberFunctions) {
    EXPECT_EQ(Get(Global(), "undefined").kind, ValueKind::Undefined);
    EXPECT_TRUE(std::isnan(Get(Global(), "NaN").real));
    EXPECT_EQ(Get(Global(), "Infinity").real, INFINITY);
    EXPECT_EQ(JS_FindRawProperty(Global(), "NaN")->flags, 0u);
    // parseInt skips blanks, then takes a sign and a 0x prefix, and stops at the first character
    // that is no digit: "  -0x1F" is -(1 * 16 + 15) = -31. Results wrap at 32 bits, so 4294967297
    // gives 1. A vertical tab is not skipped, a radix of 1 gives NaN, and so does a parseFloat
    // text too large for a double.
    struct Case {
        const char* fn;
        std::vector<ScriptValue> args;
        double expected;  // NaN: expect NaN
    } cases[] = {
        {"parseInt", {Text("  -0x1F")}, -31},   {"parseInt", {Text("12abc")}, 12},   {"parseInt", {Text("abc")}, NAN},
        {"parseInt", {Text("z"), Real(36)}, 35}, {"parseInt", {Text("10"), Real(1)}, NAN}, {"parseInt", {Text("")}, NAN},
        {"parseInt", {Text("4294967297")}, 1},  {"parseInt", {Text("ff"), Real(16)}, 255}, {"parseInt", {}, NAN},
        {"parseInt", {Text("+7")}, 7},          {"parseInt", {Text("\v7")}, NAN},
        {"parseFloat", {Text("  3.5e2x")}, 350}, {"parseFloat", {Text("x")}, NAN}, {"parseFloat", {Text("1e999")}, NAN},
        {"parseFloat", {Text("-.5")}, -0.5},
        {"isNaN", {}, 1},                       {"isNaN", {Text("12")}, 0},          {"isFinite", {Text("12")}, 1},
        {"isFinite", {Real(INFINITY)}, 0},      {"isFinite", {Real(NAN)}, 0},
    };
    for (Case& c : cases) {
        const double r = G(c.fn, c.args);
        // NaN equals nothing, itself included, so an expected NaN needs its own test.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(r)) << c.fn << " gave " << r;
        else EXPECT_EQ(r, c.expected) << c.fn;
    }
    // These names exist and can be called, but every call throws; Thrown is read in each pass so
    // that each function's own error is checked.
    for (const char* fn : {"encodeURI", "decodeURI", "encodeURIComponent", "decodeURIComponent"}) {
        G(fn, {Text("a")});
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << fn;
    }
}

TEST_F(JS_Global, InstanceofAndArrayLiterals) {
    VXObjectBase* array = GlobalObject("Array");
    VXObjectBase* object = GlobalObject("Object");
    VXObjectBase* a = Array({Real(1)});
    // The constructor comes first and the value second, the reverse of how a script writes it. The
    // array matches Object as well as Array because its prototype chain runs through both.
    struct Case {
        ScriptValue constructor;
        ScriptValue value;
        double expected;
    } cases[] = {
        {Obj(array), Obj(a), 1}, {Obj(object), Obj(a), 1}, {Obj(GlobalObject("String")), Obj(a), 0},
        {Obj(array), Real(1), 0},
    };
    for (Case& c : cases) {
        ScriptValue r = Support("@@instanceof@@", {c.constructor, c.value});
        EXPECT_EQ(r.kind, ValueKind::Bool);
        EXPECT_EQ(r.real, c.expected);
    }
    // Unset stands for an operand that does not exist, and each side has its own ReferenceError.
    // An object that is no function and a function without a suitable prototype are told apart by
    // their messages.
    struct Error {
        std::vector<ScriptValue> args;
        const char* thrown;
    } errors[] = {
        {{Obj(array), Unset()}, "ReferenceError: lhs of instanceof does not exist"},
        {{Unset(), Obj(a)}, "ReferenceError: rhs of instanceof does not exist"},
        {{Real(3), Obj(a)}, "TypeError: Trying to look for instances of something which isn't an object"},
        {{Obj(JS_NewOrdinaryObject()), Obj(a)}, "TypeError: Trying to find instances of something which isn't a function (2)"},
        {{Obj(JS_MakeNativeFunction(Probe, 0)), Obj(a)}, "TypeError: Left-hand side of instanceof is not an object"},
    };
    for (Error& e : errors) {
        Support("@@instanceof@@", e.args);
        EXPECT_EQ(Thrown(), e.thrown);
    }
    ScriptValue literal = Support("@@NewArray@@", {Real(1), Text("b")});
    ASSERT_TRUE(JS_IsObjectValue(&literal));
    EXPECT_STREQ(literal.obj->class_name, "Array");
    EXPECT_EQ(Str(literal), "1,b");
    // Elements are kept in a separate store rather than as named properties; those from a literal
    // carry flags 7.
    EXPECT_EQ(JS_ElementStore(literal.obj)->GetSlot(1)->flags, 7u);
    ScriptValue none = Support("@@ForInIterator@@", {Null()});
    EXPECT_EQ(none.kind, ValueKind::Undefined) << "for (k in null) never runs";
}

TEST_F(JS_Global, EngineObjectAndGlobal) {
    // Both have to be registered before the scope is built below, as the new object is filled from
    // what is registered by then.
    Builtin_Register("js_global_probe", Probe, 3, 0);
    Constant_AddReal("js_global_constant", 12);
    // A new object instead of the fixture's global, so the set-up can be watched from an empty
    // start.
    VXObjectBase* global = JS_NewOrdinaryObject();
    JS_InitGlobalEnvironmentOn(global);
    ScriptValue self = Get(global, "global");
    EXPECT_EQ(self.obj, global);
    ScriptValue ks = Get(global, "ks");
    ASSERT_TRUE(JS_IsObjectValue(&ks));
    EXPECT_EQ(JS_FindRawProperty(global, "ks")->flags, 1u);
    EXPECT_EQ(global->chain_next, ks.obj) << "names missing from the global scope are looked up there";
    EXPECT_EQ(ks.obj->prototype, g_JSPrototypes.object);
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(BuiltinCount, 0);
    for (int32_t i = 0; i < BuiltinCount; ++i) {
        const ScriptValue* f = JS_FindRawProperty(ks.obj, BuiltinTable[i].name);
        ASSERT_NE(f, nullptr) << BuiltinTable[i].name;
        EXPECT_EQ(f->flags, 1u);
        // The script-visible length is the argument count given at registration, which is 3 for
        // the probe.
        EXPECT_EQ(Get(f->obj, "length").real, BuiltinTable[i].argumentCount) << BuiltinTable[i].name;
    }
    ScriptValue probe = Get(ks.obj, "js_global_probe");
    EXPECT_EQ(CallFn(global, probe.obj).real, 5);
    EXPECT_EQ(Get(ks.obj, "js_global_constant").real, 12);
    // The reference "global" belongs to the global scope alone and is not repeated on the object
    // holding the built-ins.
    EXPECT_EQ(JS_FindRawProperty(ks.obj, "global"), nullptr);
    // Every standard object is there.
    for (const char* name : {"Function", "Object", "Array", "String", "Math", "Boolean", "Error", "TypeError", "Number",
                             "Date", "RegExp", "JSON", "isNaN", "parseInt"}) {
        ScriptValue v = Get(global, name);
        EXPECT_TRUE(JS_IsObjectValue(&v)) << name;
    }
}
