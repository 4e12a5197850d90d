/*
 * Exercises Function.prototype and its toString, apply, call and bind, together with the prototype
 * walk behind instanceof. Nearly every call ends in one native function, Record, which stores the
 * this object, the argument count and the joined arguments in g_seen for the test to read. Because
 * g_seen is shared and keeps its last contents, a test that expects no call first sets its count
 * to -1. Errors are read through Thrown as the text of the exception.
 */
#include "Javascript/JS_Function.h"

#include <gtest/gtest.h>

#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_function_test {
// What the last call of Record saw.
struct Seen {
    // Left at null until the first call. An argc of -1 cannot come from a real call, so it stands
    // for "not called".
    VXObjectBase* self = nullptr;
    int argc = -1;
    std::string args;
} g_seen;

// Arguments are joined by commas after ToString, so 5 and "x" are stored as "5,x". The old text is
// cleared first, since g_seen outlives each call.
void Record(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    g_seen.self = JS_AsObject(self);
    g_seen.argc = argc;
    g_seen.args.clear();
    for (int i = 0; i < argc; ++i) {
        ScriptValue s = Undefined();
        JS_ToString(&s, &args[i]);
        g_seen.args += (i ? "," : "") + TextOf(s);
        ScriptValue_Free(&s);
    }
    ScriptValue_SetReal(result, argc);
}
}  // namespace js_function_test
using namespace js_function_test;

class JS_Function : public JsStandardTest {};

TEST_F(JS_Function, PrototypeAndConstructorShape) {
    VXObjectBase* function = GlobalObject("Function");
    VXObjectBase* proto = g_JSPrototypes.function;
    ASSERT_NE(proto, nullptr);
    EXPECT_STREQ(proto->class_name, "[[Function]]");
    EXPECT_EQ(proto->prototype, g_JSPrototypes.object) << "given Object.prototype once Object exists";
    // A function keeps its prototype object in slot 0, so identity and flags are read from there
    // and not by name.
    EXPECT_EQ(function->GetSlot(0)->obj, proto);
    EXPECT_EQ(function->GetSlot(0)->flags, 6u);
    ScriptValue ctor = Get(proto, "constructor");
    EXPECT_EQ(ctor.obj, function);
    EXPECT_EQ(JS_FindRawProperty(proto, "constructor")->flags, 0u);
    // Called, Function.prototype gives undefined; the constructor makes nothing.
    ScriptValue r = CallFn(Global(), proto);
    EXPECT_EQ(r.kind, ValueKind::Undefined);
    // A value the constructor could not produce by chance: if it is still the real 7 after the
    // call, the result was never touched.
    ScriptValue sentinel = Real(7);
    // [[Construct]] is stored as an untyped pointer, so it has to be cast back to the built-in
    // signature before it can be called.
    void* construct = JS_InternalPointer(function, "[[Construct]]");
    ASSERT_NE(construct, nullptr);
    ScriptValue text = Text("return 1");
    reinterpret_cast<BuiltinFunction>(construct)(&sentinel, nullptr, nullptr, 1, &text);
    EXPECT_EQ(sentinel.kind, ValueKind::Real);
    EXPECT_EQ(sentinel.real, 7);
    ScriptValue_Free(&text);
    // Methods: flags 6, with their lengths.
    for (auto [name, length] : {std::pair{"toString", 0}, {"apply", 1}, {"call", 1}, {"bind", 1}}) {
        const ScriptValue* m = JS_FindRawProperty(proto, name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->flags, 6u) << name;
        ScriptValue len = Get(m->obj, "length");
        EXPECT_EQ(len.real, length) << name;
    }
}

TEST_F(JS_Function, ToStringOfFunctionsOnly) {
    VXObjectBase* f = JS_MakeNativeFunction(Record, 2);
    ScriptValue s = Call(f, "toString");
    EXPECT_EQ(TextOf(s), "function () {}");
    ScriptValue_Free(&s);
    ScriptValue fnToString = Get(g_JSPrototypes.function, "toString");
    // Function.prototype can be called, yet toString refuses it as its this. The first test shows
    // that its class name is not the plain "Function".
    CallFn(g_JSPrototypes.function, fnToString.obj);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JS_Function, ApplyWithArrayLikesAndThisArguments) {
    VXObjectBase* f = JS_MakeNativeFunction(Record, 0);
    // An ordinary object with a length and numbered names is enough for apply. Element "2" lies
    // beyond the length of 2 and must not reach the function.
    VXObjectBase* like = JS_NewOrdinaryObject();
    Put(like, "length", Real(2));
    Put(like, "0", Real(5));
    Put(like, "1", Text("x"));
    Put(like, "2", Real(9));
    Call(f, "apply", {Null(), Obj(like)});
    EXPECT_EQ(g_seen.argc, 2);
    EXPECT_EQ(g_seen.args, "5,x");
    EXPECT_EQ(g_seen.self, Global()) << "null this is the global scope object";

    // A primitive this arrives wrapped, here as a Number object, and an undefined list means no
    // arguments rather than an error.
    Call(f, "apply", {Real(3), Undefined()});
    EXPECT_EQ(g_seen.argc, 0);
    EXPECT_STREQ(g_seen.self->class_name, "Number");

    // "length" of any kind goes through ToUint32: a string, a negative number.
    struct Case {
        ScriptValue length;
        int argc;
    } cases[] = {{Real(0), 0}, {Text("2"), 2}, {Real(2.9), 2}, {Real(-1), -1}, {Real(NAN), 0}};
    for (Case& c : cases) {
        Put(like, "length", c.length);
        // Reset on every pass, so that for the refused length the -1 in the table matches only if
        // Record never ran.
        g_seen.argc = -1;
        Call(f, "apply", {Obj(like), Obj(like)});
        EXPECT_EQ(g_seen.argc, c.argc);
        if (c.argc < 0) {
            // 4294967295 arguments are refused, not allocated.
            EXPECT_EQ(Thrown(), "RangeError: NoMessage");
            continue;
        }
        // The same object serves as this and as the argument list; being an object already, it is
        // passed on unwrapped.
        EXPECT_EQ(g_seen.self, like);
    }

    g_seen.argc = -1;
    Call(f, "apply", {Undefined(), Real(1)});
    EXPECT_EQ(Thrown(), "TypeError: Second argument to Function.prototype.apply is not an object");
    EXPECT_EQ(g_seen.argc, -1);
    VXObjectBase* plain = JS_NewOrdinaryObject();
    // A plain object has no apply of its own, so the method is taken from Function.prototype and
    // called with that object as this.
    ScriptValue apply = Get(g_JSPrototypes.function, "apply");
    CallFn(plain, apply.obj);
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.apply on a non-callable object");
}

TEST_F(JS_Function, CallPassesTheRest) {
    VXObjectBase* f = JS_MakeNativeFunction(Record, 0);
    VXObjectBase* me = JS_NewOrdinaryObject();
    Call(f, "call", {Obj(me), Real(1), Real(2)});
    EXPECT_EQ(g_seen.self, me);
    EXPECT_EQ(g_seen.args, "1,2");
    Call(f, "call", {Obj(me)});
    EXPECT_EQ(g_seen.argc, 0);
    // Without any arguments the this value is missing too, and the global object takes its place,
    // as it does for null in apply.
    Call(f, "call");
    EXPECT_EQ(g_seen.argc, 0);
    EXPECT_EQ(g_seen.self, Global());
    ScriptValue call = Get(g_JSPrototypes.function, "call");
    CallFn(me, call.obj);
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.call on a non-callable object");
}

TEST_F(JS_Function, BindLengthsThisAndArguments) {
    VXObjectBase* f = JS_MakeNativeFunction(Record, 3);
    VXObjectBase* me = JS_NewOrdinaryObject();
    // The bound length is the target's length less the bound arguments, not counting this, and
    // never below 0: 3 - 2 = 1, while 3 - 5 gives 0. Binding nothing, or only this, leaves 3.
    struct Case {
        std::vector<ScriptValue> args;
        double length;
    } cases[] = {
        {{Obj(me), Real(1), Real(2)}, 1},
        {{Obj(me), Real(1), Real(2), Real(3), Real(4), Real(5)}, 0},
        {{Obj(me)}, 3},
        {{}, 3},
    };
    for (Case& c : cases) {
        ScriptValue bound = Call(f, "bind", c.args);
        ASSERT_TRUE(JS_IsObjectValue(&bound));
        EXPECT_STREQ(bound.obj->class_name, "Function");
        EXPECT_EQ(bound.obj->prototype, g_JSPrototypes.function);
        ScriptValue len = Get(bound.obj, "length");
        EXPECT_EQ(len.real, c.length) << c.args.size();
        EXPECT_EQ(JS_FindRawProperty(bound.obj, "length")->flags, 0u);
    }
    // The bound this wins; the bound arguments are kept but not passed.
    ScriptValue bound = Call(f, "bind", {Obj(me), Real(-2.5)});
    // A different this is offered in the call, so finding me in g_seen proves that the bound one
    // took precedence.
    VXObjectBase* other = JS_NewOrdinaryObject();
    CallFn(other, bound.obj, {Real(8)});
    EXPECT_EQ(g_seen.self, me);
    EXPECT_EQ(g_seen.args, "8");
    const ScriptValue* boundArgs = JS_FindRawProperty(bound.obj, "[[BoundArgs]]");
    ASSERT_NE(boundArgs, nullptr);
    EXPECT_EQ(Str(*boundArgs), "-2.5");
    // Binding again: the newest this.
    ScriptValue again = Call(bound.obj, "bind", {Obj(other)});
    CallFn(me, again.obj);
    EXPECT_EQ(g_seen.self, other);
    ScriptValue bind = Get(g_JSPrototypes.function, "bind");
    CallFn(me, bind.obj);
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.bind on a non-callable object");
}

TEST_F(JS_Function, HasInstanceWalksThePrototypeChain) {
    VXObjectBase* ctor = JS_MakeNativeFunction(Record, 0);
    VXObjectBase* proto = JS_NewOrdinaryObject();
    JS_SetPrototypeProperty(ctor, proto, 6);
    VXObjectBase* child = JS_NewOrdinaryObject();
    child->prototype = proto;
    VXObjectBase* grandchild = JS_NewOrdinaryObject();
    grandchild->prototype = child;
    // The walk starts at the value's prototype, not at the value. So child matches in one step and
    // grandchild in two, while proto itself does not match, and a number has no chain to follow.
    ScriptValue values[] = {Obj(child), Obj(grandchild), Obj(proto), Real(1)};
    const int expected[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(JS_FunctionHasInstance(ctor, &values[i]), expected[i]) << i;
    VXObjectBase* plainFunction = JS_MakeNativeFunction(Record, 0);
    // A third answer apart from yes and no: 2 means the function has no prototype to look for.
    EXPECT_EQ(JS_FunctionHasInstance(plainFunction, &values[0]), 2) << "no prototype property";
}
