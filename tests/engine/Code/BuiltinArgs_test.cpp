/*
 * Checks the getters through which a built-in reads its arguments as numbers, truth values, texts,
 * pointers or array elements. A test lays out ScriptValues in an array and asks for them by
 * zero-based index. Where a kind can't be converted, the getter returns a fallback and may raise a
 * runtime error that names the running built-in and the argument, counted from 1. That name comes
 * from the global Builtin_Current, so the fixture sets it before a test and clears it afterwards,
 * and captures the errors for the test to take.
 */
#include "Code/BuiltinArgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Code/BuiltinTable.h"
#include "engine/Code/ValueTestHelpers.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// Runs the getters as the built-in "probe" would.
class BuiltinArgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(entry.name, sizeof entry.name, "probe");
        Builtin_Current = &entry;
    }
    // The entry is a member and goes away with the fixture, so the global must not keep pointing
    // at it.
    void TearDown() override { Builtin_Current = nullptr; }
    BuiltinEntry entry{};
    RuntimeErrorCapture errors;
};

const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_F(BuiltinArgsTest, NumbersByKind) {
    Slot text12("12"), textAbc("abc"), textHex(" 0x10 ");
    ScriptValue args[] = {
        RealValue(2.7), RealValue(-2.7), RealValue(kQuietNaN), text12.v, textAbc.v, Int32Value(-5),
        Int64Value(0x100000007LL), BoolValue(1), RealValue(3000000000.0), RealValue(-1), RealValue(HUGE_VAL),
        textHex.v, RealValue(1e300),
    };
    struct Case { int index; double real; int32_t i32; uint32_t u32; int64_t i64; };
    // Fractions are cut toward zero, and NaN and infinity give 0. An Int64 keeps its low 32 bits,
    // so 0x100000007 becomes 7. 3000000000 fits u32 but gives INT32_MIN as i32. Index 4 is left
    // out because NaN never compares equal, and is tested after the loop.
    const Case cases[] = {
        {0, 2.7, 2, 2, 2}, {1, -2.7, -2, 4294967294u, -2}, {2, 0, 0, 0, 0}, {3, 12, 12, 12, 12},
        {5, -5, -5, 4294967291u, -5}, {6, 4294967303.0, 7, 7, 0x100000007LL}, {7, 1, 1, 1, 1},
        {8, 3000000000.0, INT32_MIN, 3000000000u, 3000000000LL}, {9, -1, -1, 4294967295u, -1},
        {10, 0, 0, 0, 0}, {11, 16, 16, 16, 16}, {12, 1e300, INT32_MIN, 0, INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Arg_GetReal(args, c.index), c.real) << c.index;
        EXPECT_EQ(Arg_GetInt32(args, c.index), c.i32) << c.index;
        EXPECT_EQ(Arg_GetUInt32(args, c.index), c.u32) << c.index;
        EXPECT_EQ(Arg_GetInt64(args, c.index), c.i64) << c.index;
    }
    EXPECT_TRUE(std::isnan(Arg_GetReal(args, 4)));  // a text that is no number stays NaN
    EXPECT_EQ(Arg_GetInt32(args, 4), 0);
    EXPECT_EQ(Arg_GetFloat(args, 0), 2.7f);
    EXPECT_EQ(Arg_GetFloat(args, 2), 0.0f);
    EXPECT_FALSE(errors.Raised());
}

TEST_F(BuiltinArgsTest, TruthValues) {
    ScriptValue args[] = {RealValue(0.5),       RealValue(0.51), Int32Value(-1),
                          BoolValue(kQuietNaN), Int64Value(2),   BoolValue(0)};
    // A number is true above 0.5, so 0.5 itself and -1 are false, while a bool value holding NaN
    // counts as true.
    const bool expected[] = {false, true, false, true, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Arg_GetBool(args, i), expected[i]) << i;
    EXPECT_FALSE(errors.Raised());
}

TEST_F(BuiltinArgsTest, WrongKindsNameTheBuiltinTheArgumentAndTheKind) {
    Slot text("t");
    // One value of each refused kind; the bool is good for numbers but not for the pointer getter.
    ScriptValue args[] = {UndefinedValue(), BoolValue(1), text.v, UnsetValue()};
    EXPECT_EQ(Arg_GetInt32(args, 0), 0);
    EXPECT_EQ(errors.Take(), "probe argument 1 incorrect type (undefined) expecting a Number (VXKI32)");
    EXPECT_EQ(Arg_GetReal(args, 0), 0);
    EXPECT_EQ(errors.Take(), "probe argument 1 incorrect type (undefined) expecting a Number (VXKR)");
    EXPECT_EQ(Arg_GetFloat(args, 2), 0);
    EXPECT_EQ(errors.Take(), "probe argument 3 incorrect type (string) expecting a Number (VXKF)");
    EXPECT_EQ(Arg_GetUInt32(args, 3), 0u);
    EXPECT_EQ(errors.Take(), "probe argument 4 incorrect type (unknown) expecting a Number (VXKU32)");
    EXPECT_EQ(Arg_GetInt64(args, 0), 0);
    EXPECT_EQ(errors.Take(), "probe argument 1 incorrect type (undefined) expecting a Number");
    EXPECT_FALSE(Arg_GetBool(args, 2));
    EXPECT_EQ(errors.Take(), "probe argument 3 incorrect type (string) expecting a Number (VXKB)");
    // The fallback here is -1, where the number getters give 0.
    EXPECT_EQ(Arg_GetPointerOrInt(args, 1), -1);
    EXPECT_EQ(errors.Take(), "probe argument 2 incorrect type (bool) expecting a Number or Pointer");
    EXPECT_EQ(Arg_GetString(args, 0), nullptr);
    EXPECT_EQ(errors.Take(), "probe argument 1 incorrect type (undefined) expecting a String (VXKS)");
}

TEST_F(BuiltinArgsTest, StringsAndPointers) {
    Slot text("hello");
    int target;
    ScriptValue object = UndefinedValue();
    // Only the kind is set, which is enough, as the string getter is expected to give null for it
    // without an error.
    object.kind = ValueKind::Object;
    ScriptValue pointer;
    ScriptValue_InitPointer(&pointer, &target);
    ScriptValue args[] = {text.v, object, pointer, RealValue(-7.9), Int64Value(1LL << 40)};
    EXPECT_STREQ(Arg_GetString(args, 0), "hello");
    EXPECT_EQ(Arg_GetString(args, 1), nullptr);
    EXPECT_FALSE(errors.Raised());  // an object gives null without a message
    EXPECT_EQ(Arg_GetPointerOrInt(args, 2), reinterpret_cast<intptr_t>(&target));
    EXPECT_EQ(Arg_GetPointerOrInt(args, 3), -7);
    // 1 << 40 would be lost in 32 bits, so this checks that the full width is kept.
    EXPECT_EQ(Arg_GetPointerOrInt(args, 4), 1LL << 40);
    EXPECT_FALSE(errors.Raised());
}

TEST_F(BuiltinArgsTest, ArrayElementsAreFoundButNeverMade) {
    Slot a, b;
    FillRow(a, {1, 2});
    // Both slots share one array; clearing the first leaves the second holding it with no owner. A
    // lookup only reads, so the owner must still be null afterwards.
    ScriptValue_Assign(b.p(), a.p());
    ScriptValue_SetUndefined(a.p());  // b now shares an ownerless array
    ASSERT_NE(Arg_GetArrayElement(b.p(), 1), nullptr);
    EXPECT_EQ(Arg_GetArrayElement(b.p(), 1)->real, 2);
    EXPECT_EQ(b->arr->owner, nullptr);  // not adopted
    // The row has elements 0 and 1; any index outside gives null and doesn't extend the array.
    EXPECT_EQ(Arg_GetArrayElement(b.p(), 2), nullptr);
    EXPECT_EQ(Arg_GetArrayElement(b.p(), 32000), nullptr);
    EXPECT_EQ(Arg_GetArrayElement(b.p(), -1), nullptr);
    Slot number(1.0);
    EXPECT_EQ(Arg_GetArrayElement(number.p(), 0), nullptr);
    EXPECT_FALSE(errors.Raised());
    ScriptValue unset = UnsetValue();
    // A value that isn't an array gives null silently, but an unset one also raises an error.
    EXPECT_EQ(Arg_GetArrayElement(&unset, 0), nullptr);
    EXPECT_EQ(errors.Take(), "ARRAY argument is unset");
}
