/*
 * Puts pairs of script values through the strict, abstract and relational comparisons. Strict
 * equality answers directly; the other two return a status and write their answer into a separate
 * result value, so both have to be checked. A failed conversion shows as status 1 with the
 * exception left in g_JSException. Native functions installed as valueOf and toString decide
 * whether an object operand turns into a number or stays an object.
 */
#include "Javascript/JS_Compare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Javascript/JsFixtures.h"
#include "support/RuntimeErrorCapture.h"

using namespace jsfix;

namespace js_compare_test {
void Three(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 3); }
// Hands back its own this, so a conversion asking for a primitive gets an object again. The result
// slot is freed before the object is written over it.
void Itself(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    ScriptValue_Free(result);
    JS_InitObject(result, JS_AsObject(self));
}
}  // namespace js_compare_test
using namespace js_compare_test;

class JS_Compare : public JsRuntimeTest {};

TEST_F(JS_Compare, StrictEquality) {
    ScriptValue i1, i2;
    ScriptValue_InitInt32(&i1, 5);
    ScriptValue_InitInt32(&i2, 5);
    ScriptValue pz = Real(0.0), nz = Real(-0.0), nan = Real(NAN), five = Real(5), t = Bool(true);
    ScriptValue a = Text("ab"), b = Text("ab");
    EXPECT_TRUE(JS_StrictEquals(&pz, &nz));
    // Both operands are the same address, so a shortcut that treats identical pointers as equal
    // would fail here.
    EXPECT_FALSE(JS_StrictEquals(&nan, &nan));
    EXPECT_FALSE(JS_StrictEquals(&i1, &i2)) << "the engine's integers equal nothing";
    EXPECT_FALSE(JS_StrictEquals(&five, &i1));
    EXPECT_TRUE(JS_StrictEquals(&t, &t));
    EXPECT_TRUE(JS_StrictEquals(&a, &b));
    ScriptValue_Free(&a);
    ScriptValue_Free(&b);
}

TEST_F(JS_Compare, AbstractEquality) {
    VXObjectBase* three = JS_NewOrdinaryObject();
    Put(three, "valueOf", Obj(NativeFunction(Three)), 6);
    ScriptValue s1 = Text("1"), sEmpty = Text("");
    // A boolean turns into a number first: true == "1" becomes 1 == "1", then 1 == 1. The object
    // equals 3 through its valueOf, on either side, but is not equal to undefined.
    const struct { ScriptValue x, y; bool equal; } cases[] = {
        {Null(), Undefined(), true},  {s1, Real(1), true},           {Bool(true), Real(1), true},
        {Bool(true), s1, true},       {Undefined(), Bool(false), false}, {Obj(three), Undefined(), false},
        {Obj(three), Real(3), true},  {Real(3), Obj(three), true},   {Real(NAN), Real(NAN), false},
        {Real(0.0), Real(-0.0), true}, {sEmpty, Real(0), true},      {Null(), Real(0), false},
    };
    for (const auto& c : cases) {
        // -1 is neither answer, so a call that returns 0 without writing its result is caught.
        ScriptValue result = Real(-1);
        EXPECT_EQ(JS_AbstractEquals(&result, &c.x, &c.y), 0);
        EXPECT_EQ(result.real, c.equal ? 1 : 0) << int(c.x.kind) << " == " << int(c.y.kind);
    }
    ScriptValue_Free(&s1);
    ScriptValue_Free(&sEmpty);
}

TEST_F(JS_Compare, Relational) {
    // As texts "10" sorts before "9" because '1' is below '9'; with the number 10 on the left the
    // comparison is numeric and false.
    ScriptValue abc = Text("abc"), abd = Text("abd"), ab = Text("ab"), ten = Text("10"), nine = Text("9");
    // The first bytes decide: 0xF0 is above 0xEF, so high sorts after bmp. Comparing UTF-16 units
    // would reverse this, as surrogates lie below 0xFFFF.
    ScriptValue high = Text("\xF0\x9F\x98\x80"), bmp = Text("\xEF\xBF\xBF");
    const struct { ScriptValue x, y; int expected; } cases[] = {  // 1 true, 0 false, -1 undefined
        {abc, abd, 1}, {ab, abc, 1}, {abc, ab, 0}, {ten, nine, 1}, {Real(10), nine, 0}, {Real(NAN), Real(1), -1},
        {Real(0.0), Real(-0.0), 0}, {Real(-INFINITY), Real(1), 1}, {Real(1), Real(INFINITY), 1},
        {high, bmp, 0}, {bmp, high, 1}, {Undefined(), Real(1), -1},
    };
    for (const auto& c : cases) {
        ScriptValue result = Undefined();
        EXPECT_EQ(JS_CompareRelational(&result, &c.x, &c.y, true), 0);
        if (c.expected < 0) EXPECT_EQ(result.kind, ValueKind::Undefined);
        else EXPECT_EQ(result.real, c.expected) << TextOf(c.x) << " < " << TextOf(c.y);
    }
    // The table rows are plain copies of these values, so each text is freed once, through its
    // original.
    for (ScriptValue* v : {&abc, &abd, &ab, &ten, &nine, &high, &bmp}) ScriptValue_Free(v);
}

TEST_F(JS_Compare, AnObjectWithoutPrimitiveThrowsOnEitherSide) {
    VXObjectBase* stubborn = JS_NewOrdinaryObject();
    Put(stubborn, "valueOf", Obj(NativeFunction(Itself)), 6);
    Put(stubborn, "toString", Obj(NativeFunction(Itself)), 6);
    RuntimeErrorCapture errors;
    for (bool left : {true, false}) {
        ScriptValue o = Obj(stubborn), one = Real(1), result = Undefined();
        EXPECT_EQ(left ? JS_CompareRelational(&result, &o, &one, true) : JS_CompareRelational(&result, &one, &o, true), 1);
        ASSERT_TRUE(JS_IsObjectValue(&g_JSException.value));
        ScriptValue message = Undefined();
        JS_GetProperty(g_JSException.value.obj, &message, "message");
        EXPECT_EQ(TextOf(message), "Comparison failed to convert left argument to primitive value.");
        ScriptValue_Free(&message);
        errors.Clear();
    }
}
