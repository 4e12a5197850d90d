/*
 * Pins down arithmetic on script values: the compound assignments, the forms that write to a
 * separate destination, those with a plain number on one side, the or-assignment and the
 * post-increment and decrement, then the text a value adds to a builder. Operands sit in slots
 * that free themselves, an operator runs on them, and the kind and payload of the result are
 * compared with what is expected. A RuntimeErrorCapture beside them collects the messages of
 * refused operand kinds. A refused operation still leaves a defined result, the left operand's
 * value, so such cases check both the message and the value.
 */
#include "Code/ValueOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Code/TextBuilder.h"
#include "engine/Code/ValueTestHelpers.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// What a test expects of a value: its kind and its number or text.
struct Expect {
    ValueKind kind;
    // Integers are expected through a double as well, which is exact up to 2^53 and for larger
    // powers of two; the tables stay within that, for example with -2^63 and 2^40 + 16.
    double number;
    // Must be set when kind is String, because Check compares it with a std::string; the other
    // kinds leave it null.
    const char* text = nullptr;
};

// The expected kind, not the actual one, picks the field to read. Failures here do not stop the
// test, so after a wrong kind a second message about the number may follow that means little.
void Check(ScriptValue* v, const Expect& e, const std::string& what) {
    EXPECT_EQ(v->kind, e.kind) << what;
    switch (e.kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        // NaN is unequal to itself, so EXPECT_EQ could never accept it.
        if (std::isnan(e.number)) EXPECT_TRUE(std::isnan(v->real)) << what;
        else EXPECT_EQ(v->real, e.number) << what;
        break;
    case ValueKind::Int32: EXPECT_EQ(v->i32, static_cast<int32_t>(e.number)) << what; break;
    case ValueKind::Int64: EXPECT_EQ(v->i64, static_cast<int64_t>(e.number)) << what; break;
    case ValueKind::String: EXPECT_EQ(TextOf(v), e.text) << what; break;
    // Undefined ends up here: its kind is all there is to compare.
    default: break;
    }
}

// A value built from a short description, in a slot of its own.
struct Operand {
    Slot slot;
    // The slot frees its value at the end, so this form is for kinds that own nothing; callers
    // pass numbers and undefined, and text goes through the other constructor.
    explicit Operand(const ScriptValue& v) { slot.v = v; }
    explicit Operand(const char* text) { ScriptValue_InitString(slot.p(), text); }
};

}  // namespace

// An integer on the left keeps its kind under += and -=, and a real on the right is truncated
// before the operation: 5 - 2.7 is 5 - 2 = 3, where truncating the difference 2.3 would give 2.
// Multiplying or dividing an Int32 by a real gives a Real instead, and Int32 times Int64 gives an
// Int64.
TEST(ValueOperators, CompoundRulesOverKindPairs) {
    RuntimeErrorCapture errors;
    using Fn = void (*)(ScriptValue*, ScriptValue*);
    struct Case {
        const char* what;
        Fn fn;
        ScriptValue left;
        // When not null, this text is the operand and the value column beside it is ignored;
        // rightText works the same way.
        const char* leftText;
        ScriptValue right;
        const char* rightText;
        Expect expected;
        // The whole message, compared exactly; an empty one means that no error may be raised.
        const char* error;
    };
    const ScriptValue none = UndefinedValue();
    // The edge cases: 65536 * 65536 is 2^32, whose low 32 bits are 0. The smallest integer divided
    // by -1 has no quotient in its type, and C++ leaves both / and % undefined there, so the
    // operators need a path of their own: the quotient wraps to the smallest integer and the
    // remainder is 0. Division by zero gives infinity for reals, but for integers an error with
    // the left operand kept.
    const Case cases[] = {
        {"real+real", ScriptValue_AddAssign, RealValue(1.5), nullptr, RealValue(2), nullptr, {ValueKind::Real, 3.5}, ""},
        {"real+string", ScriptValue_AddAssign, RealValue(1), nullptr, none, "2", {ValueKind::Real, 3}, ""},
        {"real+int64", ScriptValue_AddAssign, RealValue(1), nullptr, Int64Value(4), nullptr, {ValueKind::Real, 5}, ""},
        {"real+undefined", ScriptValue_AddAssign, RealValue(1), nullptr, UndefinedValue(), nullptr, {ValueKind::Real, 1}, ""},
        {"bool+real stays bool", ScriptValue_AddAssign, BoolValue(1), nullptr, RealValue(1), nullptr, {ValueKind::Bool, 2}, ""},
        {"int32+real truncates", ScriptValue_AddAssign, Int32Value(5), nullptr, RealValue(2.9), nullptr, {ValueKind::Int32, 7}, ""},
        {"int32+int32 wraps", ScriptValue_AddAssign, Int32Value(INT32_MAX), nullptr, Int32Value(1), nullptr, {ValueKind::Int32, INT32_MIN}, ""},
        {"int64+bool", ScriptValue_AddAssign, Int64Value(10), nullptr, BoolValue(1), nullptr, {ValueKind::Int64, 11}, ""},
        {"string+string", ScriptValue_AddAssign, none, "ab", none, "cd", {ValueKind::String, 0, "abcd"}, ""},
        {"string+real", ScriptValue_AddAssign, none, "ab", RealValue(1), nullptr, {ValueKind::String, 0, "ab"}, "unable to add a number to string"},
        {"string+undefined", ScriptValue_AddAssign, none, "ab", UndefinedValue(), nullptr, {ValueKind::String, 0, "ab"},
         "invalid type for += lhs=ab (type=1), rhs=undefined (type=5)"},
        {"undefined+real", ScriptValue_AddAssign, UndefinedValue(), nullptr, RealValue(1), nullptr, {ValueKind::Undefined, 0},
         "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
        {"real-string", ScriptValue_SubAssign, RealValue(5), nullptr, none, "2", {ValueKind::Real, 3}, ""},
        {"int32-real", ScriptValue_SubAssign, Int32Value(5), nullptr, RealValue(2.7), nullptr, {ValueKind::Int32, 3}, ""},
        {"int64-int32", ScriptValue_SubAssign, Int64Value(5), nullptr, Int32Value(7), nullptr, {ValueKind::Int64, -2}, ""},
        {"string-real", ScriptValue_SubAssign, none, "ab", RealValue(1), nullptr, {ValueKind::String, 0, "ab"},
         "invalid type for -= lhs=ab (type=1), rhs=1 (type=0)"},
        {"int32*int64", ScriptValue_MulAssign, Int32Value(3), nullptr, Int64Value(4), nullptr, {ValueKind::Int64, 12}, ""},
        {"-int32*int64", ScriptValue_MulAssign, Int32Value(-3), nullptr, Int64Value(4), nullptr, {ValueKind::Int64, -12}, ""},
        {"int32*real", ScriptValue_MulAssign, Int32Value(3), nullptr, RealValue(0.5), nullptr, {ValueKind::Real, 1.5}, ""},
        {"int64*int32", ScriptValue_MulAssign, Int64Value(1LL << 40), nullptr, Int32Value(-2), nullptr, {ValueKind::Int64, -2199023255552.0}, ""},
        {"int32*int32 wraps", ScriptValue_MulAssign, Int32Value(65536), nullptr, Int32Value(65536), nullptr, {ValueKind::Int32, 0}, ""},
        {"string*real", ScriptValue_MulAssign, none, "ab", RealValue(2), nullptr, {ValueKind::String, 0, "ab"},
         "invalid type for *= lhs=ab (type=1), rhs=2 (type=0)"},
        {"int32/int32", ScriptValue_DivAssign, Int32Value(7), nullptr, Int32Value(2), nullptr, {ValueKind::Int32, 3}, ""},
        {"int32/real", ScriptValue_DivAssign, Int32Value(7), nullptr, RealValue(2), nullptr, {ValueKind::Real, 3.5}, ""},
        {"real/0", ScriptValue_DivAssign, RealValue(1), nullptr, RealValue(0), nullptr, {ValueKind::Real, HUGE_VAL}, ""},
        {"int32/0", ScriptValue_DivAssign, Int32Value(7), nullptr, Int32Value(0), nullptr, {ValueKind::Int32, 7}, "DoDiv :: Divide by zero"},
        {"int64/0", ScriptValue_DivAssign, Int64Value(7), nullptr, Int32Value(0), nullptr, {ValueKind::Int64, 7}, "DoDiv :: Divide by zero"},
        {"min/-1 wraps", ScriptValue_DivAssign, Int32Value(INT32_MIN), nullptr, Int32Value(-1), nullptr, {ValueKind::Int32, INT32_MIN}, ""},
        {"min64/-1 wraps", ScriptValue_DivAssign, Int64Value(INT64_MIN), nullptr, Int64Value(-1), nullptr, {ValueKind::Int64, -9223372036854775808.0}, ""},
        {"int32%int32", ScriptValue_ModAssign, Int32Value(-7), nullptr, Int32Value(2), nullptr, {ValueKind::Int32, -1}, ""},
        {"real%real", ScriptValue_ModAssign, RealValue(7.5), nullptr, RealValue(2), nullptr, {ValueKind::Real, 1.5}, ""},
        {"min%-1 is 0", ScriptValue_ModAssign, Int32Value(INT32_MIN), nullptr, Int32Value(-1), nullptr, {ValueKind::Int32, 0}, ""},
        {"min64%-1 is 0", ScriptValue_ModAssign, Int64Value(INT64_MIN), nullptr, Int32Value(-1), nullptr, {ValueKind::Int64, 0}, ""},
        {"int32%0", ScriptValue_ModAssign, Int32Value(7), nullptr, Int32Value(0), nullptr, {ValueKind::Int32, 7}, "DoMod :: Divide by zero"},
        {"real%string", ScriptValue_ModAssign, RealValue(7), nullptr, none, "4", {ValueKind::Real, 3}, ""},
    };
    for (const Case& c : cases) {
        // Slot can be neither copied nor moved; this compiles because C++17 builds the chosen
        // Operand directly in the variable.
        Operand left = c.leftText ? Operand(c.leftText) : Operand(c.left);
        Operand right = c.rightText ? Operand(c.rightText) : Operand(c.right);
        // A nonzero mark, so that an operator that clears the flags or copies them from the right
        // operand is noticed.
        left.slot->flags = 5;
        c.fn(left.slot.p(), right.slot.p());
        Check(left.slot.p(), c.expected, c.what);
        EXPECT_EQ(left.slot->flags, 5u) << c.what;  // flags never change
        // Take() also has to empty the capture: the case after a refused one, such as real-string
        // after undefined+real, expects no message.
        EXPECT_EQ(errors.Take(), c.error) << c.what;
    }
}

TEST(ValueOperators, ArrayOperandsConvertOnTheRightAndFailOnTheLeft) {
    RuntimeErrorCapture errors;
    Slot a, x(1.0);
    // The two elements differ, so the sum tells which one was read: 1 + 4 is 5, while the second
    // would give 6.
    FillRow(a, {4, 5});
    ScriptValue_AddAssign(x.p(), a.p());  // the element [0][0]
    EXPECT_EQ(x->real, 5);
    EXPECT_FALSE(errors.Raised());

    ScriptValue one = RealValue(1);
    ScriptValue_AddAssign(a.p(), &one);
    EXPECT_EQ(errors.Take(), "invalid type for += lhs={ { 4,5 },  } (type=2), rhs=1 (type=0)");

    Slot out;
    ScriptValue_AddReal(out.p(), a.p(), 1.0);  // unchanged, no error
    // The result refers to the same array as the operand; no elements are copied.
    EXPECT_EQ(out->arr, a->arr);
    EXPECT_FALSE(errors.Raised());
}

TEST(ValueOperators, TwoOperandFormsLeaveTheirOperands) {
    RuntimeErrorCapture errors;
    Slot l("ab"), r("cd"), out;
    ScriptValue_Add(out.p(), l.p(), r.p());
    EXPECT_EQ(TextOf(out.p()), "abcd");
    EXPECT_EQ(TextOf(l.p()), "ab");
    // Still a single reference: the joined text has a holder of its own and takes no share in the
    // left operand's.
    EXPECT_EQ(l->str->refCount, 1);

    // The destination may be an operand.
    ScriptValue_Add(l.p(), l.p(), r.p());
    EXPECT_EQ(TextOf(l.p()), "abcd");

    Slot two(2.0), five(5.0);
    // With 2 on the left and 5 on the right, -3 and 0.4 also prove the operand order; swapped
    // operands would give 3 and 2.5.
    const struct { ScriptValue* (*fn)(ScriptValue*, ScriptValue*, ScriptValue*); double expected; } binary[] = {
        {ScriptValue_Add, 7}, {ScriptValue_Sub, -3}, {ScriptValue_Mul, 10}, {ScriptValue_Div, 0.4},
    };
    for (const auto& b : binary) {
        // On the first pass out still holds the text "abcd", so a number also has to replace a
        // text here.
        b.fn(out.p(), two.p(), five.p());
        EXPECT_EQ(out->kind, ValueKind::Real);
        EXPECT_EQ(out->real, b.expected);
    }
    EXPECT_FALSE(errors.Raised());
}

// A joined text written into a destination that alone holds its text
// reuses that holder (grown or moved by the memory manager when longer); a
// holder that another value shares is never written over.
TEST(ValueOperators, JoinedTextReusesADestinationHolderOnlyItSees) {
    // Compared again after the inner block, whose end destroys the slots; a holder leaked or freed
    // twice on any path would shift the count.
    const int64_t liveBefore = SharedString_LiveCount();
    {
        Slot k("k"), digits("123"), key, other;
        ScriptValue_Add(key.p(), k.p(), digits.p());
        SharedString* first = key->str;

        ScriptValue_SetString(digits.p(), "45");
        // Marks the destination, so that the flags checked below can be seen to come from k, whose
        // constructor set them to 0.
        key->flags = VALUE_FLAGS_NEW_VARIABLE;
        ScriptValue_Add(key.p(), k.p(), digits.p());
        EXPECT_EQ(key->str, first) << "same holder, no allocation";
        EXPECT_EQ(TextOf(key.p()), "k45");
        EXPECT_EQ(key->str->length, 3);
        EXPECT_EQ(key->str->charCount, 3);
        EXPECT_EQ(key->flags, 0u) << "the left operand's flags, as a new value";

        // Shared: the other value keeps its text; the destination gets a new holder.
        ScriptValue_Assign(other.p(), key.p());
        ScriptValue_Add(key.p(), k.p(), digits.p());
        // The text is "k45" as before, so only the pointer shows that a new holder was made. The
        // value in other keeps the first holder alive, so its address cannot have been handed out
        // again.
        EXPECT_NE(key->str, first);
        EXPECT_EQ(TextOf(other.p()), "k45");
        EXPECT_EQ(TextOf(key.p()), "k45");

        // Non-ASCII: the count is found again when asked.
        ScriptValue_SetString(digits.p(), "\xc3\xa9\xc3\xa9");
        ScriptValue_Add(key.p(), k.p(), digits.p());
        EXPECT_EQ(TextOf(key.p()), "k\xc3\xa9\xc3\xa9");
        // In both fields -1 means not known yet. The text has 5 bytes but 3 characters, so a count
        // taken over from the byte length would be wrong.
        EXPECT_EQ(key->str->ascii, -1);
        EXPECT_EQ(key->str->charCount, -1);
        EXPECT_FALSE(SharedString_IsAscii(key->str));

        // Appending to itself, in both forms, past every size class.
        Slot text(""), x("x");
        std::string expected;
        // Even turns append in place, odd turns use the destination as left operand as well. The
        // assertions are fatal, so the first wrong length ends the test instead of repeating up to
        // 300 times.
        for (int i = 0; i < 300; ++i) {
            if (i % 2) ScriptValue_Add(text.p(), text.p(), x.p());
            else ScriptValue_AddAssign(text.p(), x.p());
            expected += 'x';
            ASSERT_EQ(TextOf(text.p()), expected);
            // Joining ASCII pieces keeps the character count known, unlike the non-ASCII join
            // above, which resets it to -1.
            ASSERT_EQ(text->str->charCount, i + 1);
            ASSERT_EQ(text->str->refCount, 1);
        }
        // A text joined to itself reads it whole.
        ScriptValue_AddAssign(digits.p(), digits.p());
        EXPECT_EQ(TextOf(digits.p()), "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    }
    EXPECT_EQ(SharedString_LiveCount(), liveBefore);
}

// With the value on the left the result follows its kind; with the plain number on the left it is
// a Real in each case here, even when both sides are integers.
TEST(ValueOperators, ValueWithNumberAndNumberWithValue) {
    RuntimeErrorCapture errors;
    Slot out;
    // The whole test shares these operands, so no call may change them: i32 must still be 5 when
    // the last division gives 0.2.
    Operand i32(Int32Value(5)), i64(Int64Value(5)), real(RealValue(5)), boolean(BoolValue(1)), text("2");

    ScriptValue_AddReal(out.p(), i32.slot.p(), 2.9);
    Check(out.p(), {ValueKind::Int32, 7}, "int32 + 2.9");
    // The float is cut toward zero before the addition: 5 + -2 is 3. Rounding down would add -3
    // and give 2, as would truncating the sum 2.5.
    ScriptValue_AddFloat(out.p(), i64.slot.p(), -2.5f);
    Check(out.p(), {ValueKind::Int64, 3}, "int64 + -2.5f");
    ScriptValue_AddInt(out.p(), boolean.slot.p(), 1);
    Check(out.p(), {ValueKind::Bool, 2}, "bool + 1");
    EXPECT_EQ(TextOf(out.p()), "1");  // a Bool prints as 0 or 1
    ScriptValue_SubInt(out.p(), i32.slot.p(), 2);
    Check(out.p(), {ValueKind::Int32, 3}, "int32 - 2");
    ScriptValue_SubReal(out.p(), i32.slot.p(), 2.7);
    Check(out.p(), {ValueKind::Int32, 3}, "int32 - 2.7 subtracts 2");
    ScriptValue_MulReal(out.p(), i32.slot.p(), 0.5);
    Check(out.p(), {ValueKind::Real, 2.5}, "int32 * 0.5");
    ScriptValue_MulInt(out.p(), real.slot.p(), 3);
    Check(out.p(), {ValueKind::Real, 15}, "real * 3");
    ScriptValue_DivReal(out.p(), real.slot.p(), 2);
    Check(out.p(), {ValueKind::Real, 2.5}, "real / 2");

    // Text is turned into a number when it stands on the right; on the left it is refused, as the
    // end of this test shows.
    ScriptValue_RealAdd(out.p(), 1, text.slot.p());
    Check(out.p(), {ValueKind::Real, 3}, "1 + \"2\"");
    ScriptValue_IntAdd(out.p(), 1, i32.slot.p());
    Check(out.p(), {ValueKind::Real, 6}, "1 + int32 is a Real");
    ScriptValue_RealSub(out.p(), 1, i64.slot.p());
    Check(out.p(), {ValueKind::Real, -4}, "1 - int64");
    ScriptValue_IntSub(out.p(), 10, text.slot.p());
    Check(out.p(), {ValueKind::Real, 8}, "10 - \"2\"");
    ScriptValue_RealMul(out.p(), 1.5, i32.slot.p());
    Check(out.p(), {ValueKind::Real, 7.5}, "1.5 * int32");
    ScriptValue_IntMul(out.p(), 2, boolean.slot.p());
    Check(out.p(), {ValueKind::Real, 2}, "2 * bool");
    ScriptValue_RealDiv(out.p(), 1, i32.slot.p());
    Check(out.p(), {ValueKind::Real, 0.2}, "1 / int32");
    EXPECT_FALSE(errors.Raised());

    ScriptValue_AddReal(out.p(), text.slot.p(), 1);
    EXPECT_EQ(errors.Take(), "unable to add a number to string");
    // Before the refused call out held 0.2, so this proves that the left operand is still copied
    // to the destination.
    EXPECT_EQ(TextOf(out.p()), "2");
}

// The result keeps the kind of the left operand, and a real loses its fraction first: 1.5 becomes
// 1, and 1 | 16 is 17. A Bool is not held to 0 or 1.
TEST(ValueOperators, OrAssign) {
    RuntimeErrorCapture errors;
    const struct { ScriptValue v; Expect expected; } cases[] = {
        {RealValue(1.5), {ValueKind::Real, 17}},
        {BoolValue(0), {ValueKind::Bool, 16}},
        {Int32Value(1), {ValueKind::Int32, 17}},
        {Int64Value(1LL << 40), {ValueKind::Int64, static_cast<double>((1LL << 40) | 16)}},
    };
    for (const auto& c : cases) {
        ScriptValue v = c.v;
        ScriptValue_OrAssignInt64(&v, 0x10);
        Check(&v, c.expected, "|=");
    }
    EXPECT_FALSE(errors.Raised());
    Slot s("x");
    ScriptValue_OrAssignInt64(s.p(), 3);
    // The right side is passed as a 64-bit integer but reported as type 0, a Real.
    EXPECT_EQ(errors.Take(), "invalid type for |= lhs=x (type=1), rhs=3 (type=0)");
}

TEST(ValueOperators, PostIncrementAndDecrement) {
    RuntimeErrorCapture errors;
    Slot out;
    const struct { ScriptValue v; Expect after; } inc[] = {
        {RealValue(1.5), {ValueKind::Real, 2.5}},
        {Int32Value(INT32_MAX), {ValueKind::Int32, INT32_MIN}},
        {Int64Value(-1), {ValueKind::Int64, 0}},
        {BoolValue(0), {ValueKind::Bool, 1}},
    };
    for (const auto& c : inc) {
        ScriptValue v = c.v;
        ScriptValue_PostIncrement(out.p(), &v);
        EXPECT_EQ(out->kind, c.v.kind);
        // The field i64 is compared whatever the kind, so the old payload has to arrive
        // unconverted.
        EXPECT_EQ(out->i64, c.v.i64);  // the old value
        Check(&v, c.after, "++");
    }
    ScriptValue v = Int32Value(INT32_MIN);
    ScriptValue_PostDecrement(out.p(), &v);
    Check(&v, {ValueKind::Int32, INT32_MAX}, "-- wraps");
    EXPECT_FALSE(errors.Raised());

    Slot text("t");
    ScriptValue_PostIncrement(out.p(), text.p());
    // There is only one operand, so the message shows it on both sides.
    EXPECT_EQ(errors.Take(), "invalid type for ++ lhs=t (type=1), rhs=t (type=1)");
    EXPECT_EQ(text->str->refCount, 2);  // out holds the old value

    ScriptValue unset = UnsetValue();
    ScriptValue_PostIncrement(out.p(), &unset);
    // An unset value has no text, so nothing stands after lhs= and rhs=, and only the type number
    // identifies it.
    EXPECT_EQ(errors.Take(), "invalid type for ++ lhs= (type=16777215), rhs= (type=16777215)");
}

TEST(ValueOperators, AppendValueToTextBuilder) {
    TextBuilder b;
    Slot a;
    FillRow(a, {1, 2.5});
    TextBuilder_AppendValue(&b, a.p());
    ScriptValue half = RealValue(0.5);
    TextBuilder_AppendValue(&b, &half);
    // Whole numbers print without decimals and others with two, inside arrays as well; the second
    // append continues right after the first.
    EXPECT_STREQ(b.text, "{ { 1,2.50 },  }0.50");
    b.Free();
}
