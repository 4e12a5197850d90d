/*
 * Checks the conversions of script values to number, integer, text, boolean, object and primitive.
 * Most of them return 0 on success and 1 on failure and write the converted value into an out
 * parameter, while ToInteger and ToBoolean return theirs directly. Objects take part through
 * native valueOf and toString functions, whose results show which of the two ran and whether a
 * second conversion followed. Texts made along the way belong to the test and are freed by it.
 */
#include "Javascript/JS_Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "engine/Javascript/JsFixtures.h"
#include "support/RuntimeErrorCapture.h"

using namespace jsfix;

namespace js_convert_test {
// The text "7" rather than the number, so a caller wanting a number has to convert twice: object
// to "7", then "7" to 7.
void ReturnsSeven(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetString(result, "7"); }
void ReturnsObject(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    ScriptValue_Free(result);
    JS_InitObject(result, JS_AsObject(self));
}
void ReturnsValueOf(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetString(result, "valueOf"); }
void ReturnsToString(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetString(result, "toString"); }

// Requires the conversion to succeed and returns its number. The odd starting value shows up in
// the caller's comparison if nothing was written.
double Number(const ScriptValue& v) {
    ScriptValue out = Real(-12345);
    EXPECT_EQ(JS_ToNumber(&out, &v), 0);
    return out.real;
}
}  // namespace js_convert_test
using namespace js_convert_test;

class JS_Convert : public JsRuntimeTest {};

TEST_F(JS_Convert, NumbersOfKindsAndObjects) {
    ScriptValue i32;
    ScriptValue_InitInt32(&i32, 7);
    EXPECT_EQ(Number(i32), 7);
    EXPECT_TRUE(std::isnan(Number(Undefined())));
    EXPECT_EQ(Number(Null()), 0);
    EXPECT_EQ(Number(Bool(true)), 1);

    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "valueOf", Obj(NativeFunction(ReturnsSeven)), 6);
    EXPECT_EQ(Number(Obj(o)), 7);

    // Both methods answer with the object itself, so no primitive can be had and the conversion
    // reports 1.
    VXObjectBase* stubborn = JS_NewOrdinaryObject();
    Put(stubborn, "valueOf", Obj(NativeFunction(ReturnsObject)), 6);
    Put(stubborn, "toString", Obj(NativeFunction(ReturnsObject)), 6);
    ScriptValue out = Real(0), v = Obj(stubborn);
    EXPECT_EQ(JS_ToNumber(&out, &v), 1);
}

// The argument getters stand below the runtime and reach its ToNumber through
// a table filled before main: a program that never ran the runner's start-up
// still reads objects as numbers, and names the running built-in.
TEST_F(JS_Convert, BuiltinArgumentsReadObjectsThroughToNumber) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "valueOf", Obj(NativeFunction(ReturnsSeven)), 6);
    ScriptValue args[] = {Obj(o), Undefined()};
    EXPECT_EQ(Arg_GetReal(args, 0), 7);
    EXPECT_EQ(Arg_GetInt32(args, 0), 7);

    BuiltinEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "probe");
    // The error text takes the name "probe" from this entry. It is a local, so the pointer has to
    // be cleared before the test returns.
    Builtin_Current = &entry;
    RuntimeErrorCapture errors;
    // A failed read still returns 0; the failure is visible only in the reported error. Index 1 is
    // named there as argument 2, counted from one.
    EXPECT_EQ(Arg_GetReal(args, 1), 0);
    Builtin_Current = nullptr;
    EXPECT_EQ(errors.Take(), "probe argument 2 incorrect type (undefined) expecting a Number (VXKR)");
}

TEST_F(JS_Convert, IntegersAtTheirEdges) {
    // Each value is cut toward zero and then reduced modulo 4294967296; the signed column
    // subtracts that once more from results of 2147483648 and up. So 4294967295.9 becomes
    // 4294967295, which is -1 signed, and -2147483649 wraps to 2147483647 in both columns. NaN and
    // the infinities give 0.
    const struct { double x; double int32; double uint32; } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0},
        {-2147483648.0, -2147483648.0, 2147483648.0},
        {-2147483649.0, 2147483647.0, 2147483647.0},
        {4294967296.0, 0, 0},
        {-4294967296.0, 0, 0},
        {4294967295.9, -1, 4294967295.0},
        {4294967301.0, 5, 5},
        {-1.5, -1, 4294967295.0},
        {-1, -1, 4294967295.0},
        {INFINITY, 0, 0},
        {-INFINITY, 0, 0},
        {NAN, 0, 0},
    };
    for (const auto& c : cases) {
        ScriptValue in = Real(c.x), out = Undefined();
        EXPECT_EQ(JS_ToInt32(&out, &in), 0);
        EXPECT_EQ(out.real, c.int32) << c.x;
        // -0 compares equal to 0, so the check above would accept it; only the sign bit tells them
        // apart. The row -4294967296 is one where a remainder could keep the minus sign.
        EXPECT_FALSE(out.real == 0 && std::signbit(out.real)) << "no negative zero";
        EXPECT_EQ(JS_ToUint32(&out, &in), 0);
        EXPECT_EQ(out.real, c.uint32) << c.x;
    }
    ScriptValue half = Real(-2.5), inf = Real(-INFINITY), nan = Real(NAN);
    // Cut toward zero, not rounded down, which would give -3. An infinity passes through unchanged
    // and NaN becomes 0.
    EXPECT_EQ(JS_ToInteger(&half), -2);
    EXPECT_EQ(JS_ToInteger(&inf), -INFINITY);
    EXPECT_EQ(JS_ToInteger(&nan), 0);
}

TEST_F(JS_Convert, Texts) {
    ScriptValue i32, arr = Undefined();
    ScriptValue_InitInt32(&i32, 5);
    const int32_t one = 1;
    // An engine array, not a JavaScript Array object; its text is the fixed placeholder in the
    // table, not its elements.
    ScriptValue_InitArray(&arr, 1, &one);
    const struct { ScriptValue v; const char* text; } cases[] = {
        {Real(-0.0), "0"}, {Real(1e21), "1e+21"}, {Real(0.1), "0.1"}, {i32, "5"}, {arr, "[[unknown]]"},
        {Undefined(), "undefined"}, {Null(), "null"}, {Bool(false), "false"}, {Real(NAN), "NaN"},
        {Real(-INFINITY), "-Infinity"},
    };
    for (const auto& c : cases) {
        ScriptValue out = Undefined();
        EXPECT_EQ(JS_ToString(&out, &c.v), 0);
        EXPECT_EQ(TextOf(out), c.text);
        ScriptValue_Free(&out);
    }
    ScriptValue_Free(&arr);
}

TEST_F(JS_Convert, BooleansAndObjects) {
    ScriptValue i64, zero = Text("0"), empty = Text("");
    ScriptValue_InitInt64(&i64, -1);
    EXPECT_TRUE(JS_ToBoolean(&i64));
    // A text is true when it has any characters, so "0" is true although its number is 0.
    EXPECT_TRUE(JS_ToBoolean(&zero));
    EXPECT_FALSE(JS_ToBoolean(&empty));
    ScriptValue nan = Real(NAN), nz = Real(-0.0);
    EXPECT_FALSE(JS_ToBoolean(&nan));
    EXPECT_FALSE(JS_ToBoolean(&nz));

    ScriptValue i32, out = Undefined();
    ScriptValue_InitInt32(&i32, 3);
    EXPECT_EQ(F_JS_ToObject(&out, &i32), 0);
    ASSERT_TRUE(JS_IsObjectValue(&out));
    // The engine's 32-bit integer is wrapped as a Number object, like a real would be.
    EXPECT_STREQ(out.obj->class_name, "Number");
    EXPECT_EQ(F_JS_ToObject(&out, &zero), 0);
    EXPECT_STREQ(out.obj->class_name, "String");
    ScriptValue length = Undefined();
    JS_GetProperty(out.obj, &length, "length");
    EXPECT_EQ(length.real, 1);
    ScriptValue u = Undefined();
    // Undefined has no object form, which the status reports as 1.
    EXPECT_EQ(F_JS_ToObject(&out, &u), 1);

    RuntimeErrorCapture errors;
    // The built-in form returns 0 even for a kind it cannot wrap and reports a runtime error
    // instead, so the status alone does not show the failure.
    EXPECT_EQ(JS_ToObjectBuiltin(&out, nullptr, nullptr, 1, &i64), 0);
    EXPECT_EQ(errors.Take(), "Calling ToObject on an unhandled type 10");
    ScriptValue_Free(&zero);
    ScriptValue_Free(&empty);
}

TEST_F(JS_Convert, DatesConvertThroughToStringFirst) {
    // The two objects differ only in class_name. With no hint given, that name alone decides
    // whether toString or valueOf is asked first, and each method returns its own name as
    // evidence.
    for (const char* className : {"Date", "Object"}) {
        VXObjectBase* o = JS_NewOrdinaryObject();
        o->class_name = className;
        Put(o, "valueOf", Obj(NativeFunction(ReturnsValueOf)), 6);
        Put(o, "toString", Obj(NativeFunction(ReturnsToString)), 6);
        ScriptValue out = Undefined(), v = Obj(o);
        EXPECT_EQ(F_JS_ToPrimitive(&out, &v, JS_HINT_NONE), 0);
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared as addresses.
        EXPECT_EQ(TextOf(out), std::string(className) == "Date" ? "toString" : "valueOf");
        ScriptValue_Free(&out);
    }
}
