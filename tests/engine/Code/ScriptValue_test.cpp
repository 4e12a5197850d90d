/*
 * Exercises script values from the outside: how strings, arrays and owned pointers are held and
 * released, when a write to a shared array copies it, and how values convert, print, hash and
 * compare. Many tests look straight at reference counts, owners and row lengths, because a wrong
 * count or a missed copy may leave the visible result unchanged. Errors reach the tests in two
 * ways: through a capture object that hands over the message text, and through the global
 * ArrayIndexError record, which tests clear before the call they examine. Arrays made to hold
 * themselves are taken apart at the end, since counts in a cycle cannot drop to zero.
 */
#include "Code/ScriptValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "Code/InternedStrings.h"
#include "Code/ValueOperators.h"
#include "engine/Code/ValueTestHelpers.h"
#include "support/RuntimeErrorCapture.h"

// Fixes the place of the two words behind the payload; a change of layout stops the build here
// instead of showing up as odd test results.
static_assert(offsetof(ScriptValue, flags) == 8);
static_assert(offsetof(ScriptValue, kind) == 12);

// ---- Holders, release and copy ------------------------------------------------------

TEST(ScriptValue, StringsAreSharedByReferenceAndFreedWithTheLastOne) {
    Slot a("hello");
    SharedString* holder = a->str;
    EXPECT_EQ(holder->refCount, 1);
    // The length leaves out the terminator: five for "hello".
    EXPECT_EQ(holder->length, 5);
    {
        Slot b;
        ScriptValue_Assign(b.p(), a.p());
        EXPECT_EQ(b->str, holder);
        EXPECT_EQ(holder->refCount, 2);
        ScriptValue_Assign(b.p(), b.p());  // the same slot: nothing changes
        EXPECT_EQ(holder->refCount, 2);
    }
    // Leaving the block destroyed b, which gave back its reference and took the count from 2 to 1.
    EXPECT_EQ(holder->refCount, 1);
}

// A join onto the one value holding an interned holder makes a holder of
// its own: rewritten in place, the holder left the intern table naming it
// under its old text, and after its release naming freed memory.
TEST(ScriptValue, AJoinNeverRewritesAnInternedHolder) {
    SharedString* name = SharedString_Interned("interned-name", 13);
    ScriptValue v;
    // The value is put together by hand and takes over the reference the intern call returned.
    // Nothing is added to the count, so the one release of v below balances it.
    v.str = name;
    v.flags = 0;
    v.kind = ValueKind::String;
    ScriptValue plus;
    ScriptValue_InitUndefined(&plus);
    ScriptValue_SetString(&plus, "+");
    // Destination and left operand are the same value, as in s = s + "+", which is the form where
    // extending the text in place would be possible.
    ScriptValue_Add(&v, &v, &plus);
    EXPECT_NE(v.str, name);
    EXPECT_STREQ(ScriptValue_GetText(&v), "interned-name+");
    ScriptValue_Free(&v);
    ScriptValue_Free(&plus);
    // Looking the name up again shows that the table still answers with the old text after the
    // joined value is gone.
    SharedString* again = SharedString_Interned("interned-name", 13);
    EXPECT_STREQ(again->text, "interned-name");
    again->Release();
}

// A released holder's block serves the next holder of about its size
// (string() in a loop), never a much shorter text, and the texts and the
// live count are what they would be without it.
TEST(ScriptValue, AReleasedHolderServesTheNextOfItsSizeOnly) {
    // Other holders may be alive when this test starts, so the count is compared with this
    // starting figure and not with zero.
    const int64_t live = SharedString_LiveCount();
    struct Step {
        const char* text;
        bool reusesPrevious;
    };
    const std::string longText(200, 'x');
    // The flag says whether the new holder has the address of the one just released. "456" takes
    // the block of "123", and "7", "8" and "" follow in it. The 200-character text needs a bigger
    // block, and "12" must not occupy that big one. The entry without text reuses the block of
    // "12", but "abcdefg" does not reuse the block left by that entry.
    const Step steps[] = {{"123", false}, {"456", true}, {"7", true}, {"8", true}, {"", true},
                          {longText.c_str(), false}, {"12", false}, {nullptr, true}, {"abcdefg", false}};
    SharedString* previous = nullptr;
    for (const Step& step : steps) {
        // Kept purely as an address to compare with. The release has to come before the next
        // holder is made, or its block could not be reused.
        const void* freedBlock = previous;
        if (previous) previous->Release();
        // A null entry stands for a holder without text, made by adopting a null pointer of length
        // 0.
        SharedString* s = step.text ? SharedString_New(step.text) : SharedString_Adopt(nullptr, 0);
        EXPECT_EQ(s == freedBlock, step.reusesPrevious) << (step.text ? step.text : "(none)");
        EXPECT_STREQ(s->text ? s->text : "(none)", step.text ? step.text : "(none)");
        EXPECT_EQ(s->refCount, 1);
        EXPECT_EQ(SharedString_LiveCount(), live + 1);
        previous = s;
    }
    previous->Release();
    EXPECT_EQ(SharedString_LiveCount(), live);
}

TEST(ScriptValue, SetStringReleasesWhatTheValueHeldAndClearsFlags) {
    Slot a("old");
    SharedString* old = a->str;
    ++old->refCount;  // keep it alive to watch the count
    // Nonzero flags beforehand make the clearing below visible.
    a->flags = 7;
    ScriptValue_SetString(a.p(), "new");
    // Two references existed, the slot's and the extra one; setting the new text gave back the
    // slot's.
    EXPECT_EQ(old->refCount, 1);
    EXPECT_STREQ(ScriptValue_GetText(a.p()), "new");
    EXPECT_EQ(a->flags, 0u);
    old->Release();

    ScriptValue_SetString(a.p(), nullptr);
    EXPECT_EQ(a->str->length, 0);
    // A null text still gets a holder, with length 0, but reads back as null and not as "".
    EXPECT_EQ(ScriptValue_GetText(a.p()), nullptr);
}

TEST(ScriptValue, SetStringFromItsOwnTextIsSafe) {
    Slot a("self");
    // The argument points into the holder that this call replaces, so the text must be taken over
    // before that holder is released.
    ScriptValue_SetString(a.p(), ScriptValue_GetText(a.p()));
    EXPECT_STREQ(ScriptValue_GetText(a.p()), "self");
}

TEST(ScriptValue, AssigningAnElementOfItsOwnArrayKeepsTheElementAlive) {
    // a = a[0] where a[0] is a string: the array is freed by the assignment,
    // so the element must be held before the target is released.
    Slot a;
    Slot s("inner");
    ScriptValue_SetIndexed(a.p(), s.p(), 0);
    ScriptValue* element = ScriptValue_ArrayElementAt(a.p(), 0);
    ScriptValue_Assign(a.p(), element);
    ASSERT_EQ(a->kind, ValueKind::String);
    EXPECT_STREQ(ScriptValue_GetText(a.p()), "inner");
    // Left are s and a. The third reference, the array element's, went with the array.
    EXPECT_EQ(s->str->refCount, 2);
}

TEST(ScriptValue, ReadingAnElementIntoItsOwnArrayVariableIsSafe) {
    Slot a, inner;
    FillRow(inner, {4, 5});
    ScriptValue_SetIndexed(a.p(), inner.p(), 0);
    // Source and destination are one slot. The inner array has to gain its reference before the
    // outer one is released, as the outer array's element is given up with it.
    ScriptValue_GetIndexed(a.p(), a.p(), 0);  // a = a[0]
    EXPECT_EQ(a->kind, ValueKind::Array);
    EXPECT_EQ(a->arr, inner->arr);
    EXPECT_EQ(ElementReal(a, 1), 5);
}

TEST(ScriptValue, ReleasingTheLastReferenceFreesNestedArraysAndStrings) {
    Slot s("kept");
    {
        Slot outer, inner;
        ScriptValue_SetIndexed(inner.p(), s.p(), 3);
        ScriptValue_SetIndexed(outer.p(), inner.p(), 32000 * 2 + 1);
        // Putting inner into outer shares the array, so the array's count rises and the string's
        // does not: s and the one element make 2.
        EXPECT_EQ(s->str->refCount, 2);
        ScriptValue_SetUndefined(inner.p());
        EXPECT_EQ(s->str->refCount, 2);  // still held through outer
    }
    EXPECT_EQ(s->str->refCount, 1);
}

TEST(ScriptValue, DeeplyNestedArraysAreFreedWithoutRecursion) {
    Slot chain;
    // Each turn wraps the chain so far in a new one-element array. When next is destroyed the
    // chain is its sole holder, so the final release has to work through 200000 levels.
    for (int i = 0; i < 200000; ++i) {
        Slot next;
        ScriptValue_SetIndexed(next.p(), chain.p(), 0);
        ScriptValue_Assign(chain.p(), next.p());
    }
    ScriptValue_SetUndefined(chain.p());  // must not exhaust the stack
    EXPECT_EQ(chain->kind, ValueKind::Undefined);
}

namespace {
int deletedObjects = 0;
struct Owned : ScriptOwnedObject {
    ~Owned() override { ++deletedObjects; }
};
}  // namespace

TEST(ScriptValue, AnOwnedPointerIsDeletedOnceAndCopiesDoNotOwnIt) {
    deletedObjects = 0;
    Slot p;
    ScriptValue_InitPointer(p.p(), new Owned);
    // The flag makes this value responsible for the object: releasing the value deletes it.
    p->flags = VALUE_FLAG_OWNED;
    {
        Slot copy;
        ScriptValue_Assign(copy.p(), p.p());
        // The copy points to the same object but loses the flag. Had it kept the flag, the end of
        // this block would delete the object and p would delete it again.
        EXPECT_EQ(copy->flags & VALUE_FLAG_OWNED, 0u);
    }
    EXPECT_EQ(deletedObjects, 0);
    ScriptValue_SetUndefined(p.p());
    EXPECT_EQ(deletedObjects, 1);
}

TEST(ScriptValue, KindNames) {
    // The names are script-facing texts and do not always follow the enumerators: Mat44 reads
    // "vec44" and Pointer "ptr". The value 15 shows that a kind without a name gives "unknown",
    // the same as Unset.
    const struct { ValueKind kind; const char* name; } cases[] = {
        {ValueKind::Real, "number"}, {ValueKind::String, "string"}, {ValueKind::Array, "array"},
        {ValueKind::Pointer, "ptr"}, {ValueKind::Undefined, "undefined"}, {ValueKind::Int32, "int32"},
        {ValueKind::Mat44, "vec44"}, {ValueKind::Bool, "bool"}, {ValueKind::Iterator, "iterator"},
        {ValueKind::Unset, "unknown"}, {static_cast<ValueKind>(15), "unknown"},
    };
    for (const auto& c : cases) {
        ScriptValue v = UndefinedValue();
        v.kind = c.kind;
        EXPECT_STREQ(ValueKind_Name(&v), c.name) << static_cast<int>(c.kind);
    }
}

// ---- Arrays and copy-on-write ----------------------------------------------------------

TEST(ScriptArray, WritingAnElementIntoAnUnsetVariableMakesTheRow) {
    Slot a;
    a->kind = ValueKind::Unset;
    ScriptValue seven = RealValue(7);
    ScriptValue_SetIndexed(a.p(), &seven, 5);
    ASSERT_EQ(a->kind, ValueKind::Array);
    ASSERT_EQ(a->arr->rowCount, 1);
    // Index 5 needs six elements. The five before it are filled with Real 0 and clear flags, so
    // reading a gap gives a number.
    ASSERT_EQ(a->arr->rows[0].length, 6);
    EXPECT_EQ(a->arr->owner, a.p());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a->arr->rows[0].values[i].kind, ValueKind::Real);
        EXPECT_EQ(a->arr->rows[0].values[i].real, 0.0);
        EXPECT_EQ(a->arr->rows[0].values[i].flags, 0u);
    }
    EXPECT_EQ(ElementReal(a, 5), 7);
}

TEST(ScriptArray, PackedIndexSplitsByTruncation) {
    // Division and remainder both truncate toward zero: -1 gives row 0 and column -1. Rounding
    // down would give row -1 and column 31999, and a negative index would no longer show up as a
    // negative column.
    EXPECT_EQ(ArrayIndex_Row(-1), 0);
    EXPECT_EQ(ArrayIndex_Column(-1), -1);
    EXPECT_EQ(ArrayIndex_Row(32000 * 3 + 7), 3);
    EXPECT_EQ(ArrayIndex_Column(32000 * 3 + 7), 7);
}

TEST(ScriptArray, TwoDimensionalWritesGrowRowsIndependently) {
    Slot a;
    ScriptValue one = RealValue(1);
    ScriptValue_SetIndexed(a.p(), &one, 32000 * 2 + 3);
    // Row 2, column 3: three rows are made, but just the last gets elements, four of them.
    ASSERT_EQ(a->arr->rowCount, 3);
    EXPECT_EQ(a->arr->rows[0].length, 0);
    EXPECT_EQ(a->arr->rows[1].length, 0);
    EXPECT_EQ(a->arr->rows[2].length, 4);
    EXPECT_EQ(ElementReal(a, 32000 * 2 + 3), 1);
}

TEST(ScriptArray, WriteThroughANonOwnerCopiesAndLeavesTheOwnerUnchanged) {
    Slot a, b;
    FillRow(a, {10, 20});
    ScriptValue_Assign(b.p(), a.p());  // b = a
    ASSERT_EQ(b->arr, a->arr);
    EXPECT_EQ(a->arr->refCount, 2);

    ScriptValue one = RealValue(1);
    ScriptValue_SetIndexed(b.p(), &one, 0);  // b[0] = 1
    // b shares the array without owning it, so the write gives b a clone of its own. The shared
    // count of 2 becomes 1 and 1, and a keeps its 10.
    EXPECT_NE(b->arr, a->arr);
    EXPECT_EQ(b->arr->owner, b.p());
    EXPECT_EQ(a->arr->refCount, 1);
    EXPECT_EQ(b->arr->refCount, 1);
    EXPECT_EQ(ElementReal(a, 0), 10);
    EXPECT_EQ(ElementReal(b, 0), 1);
    EXPECT_EQ(ElementReal(b, 1), 20);

    ScriptValue two = RealValue(2);
    ScriptValue_SetIndexed(a.p(), &two, 0);  // a[0] = 2 now changes only a
    EXPECT_EQ(ElementReal(a, 0), 2);
    EXPECT_EQ(ElementReal(b, 0), 1);
}

// Ownership decides about copying, not the count: a owns the array, so its write happens in place
// although the count is 2, and b sees the new element.
TEST(ScriptArray, WriteThroughTheOwnerIsSeenByEverySharer) {
    Slot a, b;
    FillRow(a, {10});
    ScriptValue_Assign(b.p(), a.p());
    ScriptValue two = RealValue(2);
    ScriptValue_SetIndexed(a.p(), &two, 0);  // a[0] = 2 while b still shares
    EXPECT_EQ(b->arr, a->arr);
    EXPECT_EQ(ElementReal(b, 0), 2);
}

TEST(ScriptArray, CompiledCodeWritesCopyOnWriteToo) {
    Slot a, b;
    FillRow(a, {10, 20});
    ScriptValue_Assign(b.p(), a.p());
    // The clone has to be made before the pointer is returned, because the store goes through the
    // pointer afterwards and the array cannot notice it.
    ScriptValue* e = ScriptValue_ArrayElementForWrite(b.p(), 1);
    ASSERT_NE(e, nullptr);
    ScriptValue_SetReal(e, 99);
    EXPECT_EQ(ElementReal(a, 1), 20);
    EXPECT_EQ(ElementReal(b, 1), 99);
}

TEST(ScriptArray, CloneSharesNestedHoldersInsteadOfCopyingThem) {
    Slot a, b, s("nested");
    ScriptValue_SetIndexed(a.p(), s.p(), 0);
    ScriptValue_Assign(b.p(), a.p());
    ScriptValue zero = RealValue(0);
    ScriptValue_SetIndexed(b.p(), &zero, 1);  // b clones
    EXPECT_EQ(s->str->refCount, 3);            // s, a[0], b[0]
    // Cloning copies the element slots and adds a reference to what they hold; the text itself
    // exists once.
    EXPECT_EQ(a->arr->rows[0].values[0].str, b->arr->rows[0].values[0].str);
}

TEST(ScriptArray, AnOwnerlessArrayIsAdoptedByTheFirstValueThatIndexesIt) {
    Slot a, b;
    FillRow(a, {1});
    ScriptValue_Assign(b.p(), a.p());
    ScriptValue_SetUndefined(a.p());  // the owner goes: the array has none
    ASSERT_EQ(b->arr->owner, nullptr);
    // A read is enough for adoption; no write is needed for b to become the owner.
    ElementReal(b, 0);
    EXPECT_EQ(b->arr->owner, b.p());
}

TEST(ScriptArray, OutOfRangeReadsFillTheIndexErrorAndGiveZero) {
    Slot a, out("held");
    SharedString* held = out->str;
    ++held->refCount;
    FillRow(a, {1, 2});
    // The record is global and may still hold an earlier failure; clearing it ties what follows to
    // this call.
    ArrayIndexError = {};
    // 32000 * 4 splits into row 4, column 0, while the array has one row. With no such row there
    // is no length to report, hence -1 below. The destination is overwritten with 0 even though
    // the call fails.
    EXPECT_FALSE(ScriptValue_GetIndexed(out.p(), a.p(), 32000 * 4));
    EXPECT_EQ(out->kind, ValueKind::Real);
    EXPECT_EQ(out->real, 0);
    EXPECT_EQ(held->refCount, 1);  // the string was released
    held->Release();
    EXPECT_TRUE(ArrayIndexError.set);
    EXPECT_EQ(ArrayIndexError.row, 4);
    EXPECT_EQ(ArrayIndexError.column, 0);
    EXPECT_EQ(ArrayIndexError.rowCount, 1);
    EXPECT_EQ(ArrayIndexError.rowLength, -1);

    EXPECT_FALSE(ScriptValue_GetIndexed(out.p(), a.p(), 2));
    // Here row 0 exists and column 2 is one past its end, so the row's real length is reported.
    EXPECT_EQ(ArrayIndexError.rowLength, 2);
}

TEST(ScriptArray, NegativeColumnStoresNothing) {
    Slot a;
    FillRow(a, {1, 2});
    ArrayIndexError = {};
    ScriptValue nine = RealValue(9);
    ScriptValue_SetIndexed(a.p(), &nine, -1);
    EXPECT_TRUE(ArrayIndexError.set);
    EXPECT_EQ(ArrayIndexError.column, -1);
    EXPECT_EQ(a->arr->rows[0].length, 2);
    // A refused write gives no element at all, so a caller has to test the pointer before storing
    // through it.
    EXPECT_EQ(ScriptValue_ArrayElementForWrite(a.p(), -1), nullptr);
}

TEST(ScriptArray, StoringAnElementOfTheSameRowSurvivesItsGrowth) {
    Slot a, s("x");
    ScriptValue_SetIndexed(a.p(), s.p(), 0);
    // a[1000] = a[0]: the row is reallocated while the source lives in it.
    ScriptValue_SetIndexed(a.p(), &a->arr->rows[0].values[0], 1000);
    // The source pointer led into the row that was being moved, so the value must be secured
    // before the row grows. The count of 3 below stands for s, a[0] and a[1000].
    EXPECT_STREQ(ScriptValue_GetText(&a->arr->rows[0].values[1000]), "x");
    EXPECT_EQ(s->str->refCount, 3);
}

TEST(ScriptArray, CompiledCodeIndexErrorsNameTheIndices) {
    RuntimeErrorCapture errors;
    Slot a, number(3.0);
    FillRow(a, {1, 2, 3});
    // -1 splits into row 0, column -1, so the second index is named; 32000 below is row 1, column
    // 0, and the first index is named instead.
    EXPECT_EQ(ScriptValue_ArrayElementAt(a.p(), -1), nullptr);
    EXPECT_EQ(errors.Take(), "second index out of bounds request 0,-1 maximum size is 3");
    EXPECT_EQ(ScriptValue_ArrayElementAt(a.p(), 32000), nullptr);
    EXPECT_EQ(errors.Take(), "first index out of bounds request 1 maximum size is 1");
    // Indexing something that is not an array reports an error yet returns the value itself, not
    // null, so a null test does not detect this case.
    EXPECT_EQ(ScriptValue_ArrayElementAt(number.p(), 0), number.p());
    EXPECT_EQ(errors.Take(), "trying to index variable that is not an array");
    ASSERT_NE(ScriptValue_ArrayElementAt(a.p(), 2), nullptr);
    EXPECT_FALSE(errors.Raised());

    Slot out;
    // This form also treats a plain value as its own element: it reports, in slightly different
    // words, but returns true and copies the 3.
    EXPECT_TRUE(ScriptValue_GetIndexed(out.p(), number.p(), 1));
    EXPECT_EQ(errors.Take(), "trying to index a variable which is not an array");
    EXPECT_EQ(out->real, 3.0);
}

// ---- Conversions -------------------------------------------------------------------------

TEST(ScriptValueConvert, RealFromEachKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* text; double expected; };
    // The longest numeric beginning counts and the rest is ignored: "  -3.5e2x" gives -3.5 times
    // 100, or -350. An exponent without digits is dropped, so "1e+" is 1. "0x10" stops at the x
    // and gives 0. Too large a number becomes an infinity, but "0.000e999" stays 0 because its
    // digits are zero whatever the exponent.
    const Case strings[] = {
        {"12abc", 12}, {"  -3.5e2x", -350}, {"+.5", 0.5}, {"5.", 5}, {"1e", 1}, {"1e+", 1},
        {"abc", 0}, {"", 0}, {"-", 0}, {".", 0}, {"e5", 0}, {"0x10", 0}, {"inf", 0},
        {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL}, {"1e-999", 0}, {"0.000e999", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const Case& c : strings) {
        Slot s(c.text);
        EXPECT_EQ(ScriptValue_ToReal(s.p()), c.expected) << c.text;
    }
    ScriptValue v = Int32Value(-4);
    EXPECT_EQ(ScriptValue_ToReal(&v), -4);
    v = Int64Value(1LL << 53);
    EXPECT_EQ(ScriptValue_ToReal(&v), 9007199254740992.0);
    v = BoolValue(1);
    EXPECT_EQ(ScriptValue_ToReal(&v), 1);
    v = UndefinedValue();
    EXPECT_EQ(ScriptValue_ToReal(&v), 0);
    v = RealValue(nan);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(ScriptValue_ToReal(&v)));
}

TEST(ScriptValueConvert, IntegersTruncateTowardZeroAndSaturateOutOfRange) {
    struct Case { double d; int32_t i32; int64_t i64; };
    // A real too big for the target gives the smallest integer, whichever side it lies on:
    // 2147483648.0 becomes INT32_MIN, while the 64-bit result is still exact. The fraction goes
    // first, so 2147483647.5 still fits. NaN counts as out of range.
    const Case cases[] = {
        {2.9, 2, 2}, {-2.9, -2, -2}, {2147483647.5, 2147483647, 2147483647},
        {2147483648.0, INT32_MIN, 2147483648LL}, {-2147483648.9, INT32_MIN, -2147483648LL},
        {1e300, INT32_MIN, INT64_MIN}, {std::numeric_limits<double>::quiet_NaN(), INT32_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        ScriptValue v = RealValue(c.d);
        EXPECT_EQ(ScriptValue_ToInt32(&v), c.i32) << c.d;
        EXPECT_EQ(ScriptValue_ToInt64(&v), c.i64) << c.d;
    }
    struct TextCase { const char* text; int32_t i32; int64_t i64; };
    // Text out of range behaves differently from a real: it stops at the nearer end, so
    // "99999999999" gives INT32_MAX where a real of that size would give INT32_MIN.
    const TextCase texts[] = {
        {" 42.9", 42, 42}, {"-17x", -17, -17}, {"99999999999", INT32_MAX, 99999999999LL},
        {"-99999999999", INT32_MIN, -99999999999LL}, {"99999999999999999999", INT32_MAX, INT64_MAX},
        {"-9223372036854775808", INT32_MIN, INT64_MIN}, {"x1", 0, 0},
    };
    for (const TextCase& c : texts) {
        Slot s(c.text);
        EXPECT_EQ(ScriptValue_ToInt32(s.p()), c.i32) << c.text;
        EXPECT_EQ(ScriptValue_ToInt64(s.p()), c.i64) << c.text;
    }
    ScriptValue v = Int64Value(0x100000005LL);
    EXPECT_EQ(ScriptValue_ToInt32(&v), 5);  // low 32 bits
    v = Int32Value(-1);
    EXPECT_EQ(ScriptValue_ToInt64(&v), -1);
    EXPECT_FALSE(ScriptValue_IntIsPositive(&v));
}

TEST(ScriptValueConvert, PointerFromTextIsHexadecimal) {
    // The digits are read as base 16 with or without the 0x prefix, so " 10" is 16, and text
    // without a hexadecimal digit at its start gives 0.
    const struct { const char* text; intptr_t expected; } cases[] = {
        {"ff", 255}, {"0x1F", 31}, {" 10", 16}, {"zz", 0},
    };
    for (const auto& c : cases) {
        Slot s(c.text);
        EXPECT_EQ(ScriptValue_ToPointer(s.p()), c.expected) << c.text;
    }
    int x;
    Slot p;
    ScriptValue_InitPointer(p.p(), &x);
    EXPECT_EQ(ScriptValue_ToPointer(p.p()), reinterpret_cast<intptr_t>(&x));
}

TEST(ScriptValueConvert, ArraysConvertThroughTheirFirstElementTakenForWriting) {
    Slot empty;
    empty->kind = ValueKind::Array;
    empty->arr = ScriptArray_Create(empty.p());
    // Converting is not a pure read: the first element is taken for writing, so an empty array
    // gains a row with one element.
    EXPECT_EQ(ScriptValue_ToReal(empty.p()), 0);
    EXPECT_EQ(empty->arr->rowCount, 1);  // gained one Real 0 element
    EXPECT_EQ(empty->arr->rows[0].length, 1);

    Slot a, b;
    FillRow(a, {7});
    ScriptValue_Assign(b.p(), a.p());
    EXPECT_EQ(ScriptValue_ToInt32(b.p()), 7);
    EXPECT_NE(b->arr, a->arr);  // the non-owner cloned before taking the element
}

TEST(ScriptValueConvert, AnArrayHoldingItselfConvertsWithoutEndlessCloning) {
    RuntimeErrorCapture errors;
    Slot a;
    FillRow(a, {1});
    ScriptValue_SetIndexed(a.p(), a.p(), 0);  // a[0] = a
    // The first element is the array itself, so following first elements would not end. The
    // conversion reports the array kind, 2, and gives 0.
    EXPECT_EQ(ScriptValue_ToReal(a.p()), 0);
    EXPECT_EQ(errors.Take(), "REAL argument incorrect type 2");
    EXPECT_EQ(a->arr->rows[0].values[0].arr, a->arr);  // nothing was cloned

    // a[0] = b and b[0] = a: the chain ends where it comes back.
    Slot b;
    ScriptValue_SetIndexed(b.p(), a.p(), 0);
    ScriptValue_SetIndexed(a.p(), b.p(), 0);
    EXPECT_EQ(ScriptValue_ToInt32(a.p()), 0);
    EXPECT_EQ(errors.Take(), "I32 argument incorrect type 2");
    // Break the cycles so that every reference can drop to zero.
    ScriptValue_SetUndefined(&a->arr->rows[0].values[0]);
}

TEST(ScriptValueConvert, WrongKindsReportAndGiveZero) {
    RuntimeErrorCapture errors;
    struct Case { ValueKind kind; const char* real; const char* i32; const char* i64; const char* ptr; };
    // Each row lists the messages for real, int32, int64 and pointer in that order; an empty text
    // means the conversion gives 0 without reporting. The number in a message is the kind's own
    // value. An object converts silently to a pointer, and a pointer silently to both integer
    // kinds.
    const Case cases[] = {
        {ValueKind::Unset, "REAL argument is unset", "I32 argument is unset", "I64 argument is unset",
         "PTR argument is unset"},
        {ValueKind::Vec3, "REAL argument incorrect type 4", "I32 argument incorrect type 4",
         "I64 argument incorrect type 4", "PTR argument incorrect type 4"},
        {ValueKind::Null, "REAL argument incorrect type 12", "I32 argument incorrect type 12",
         "I64 argument incorrect type 12", "PTR argument incorrect type 12"},
        {ValueKind::Object, "REAL argument incorrect type 6", "I32 argument incorrect type 6",
         "I64 argument incorrect type 6", ""},
        {ValueKind::Pointer, "REAL argument incorrect type 3", "", "", ""},
    };
    for (const Case& c : cases) {
        ScriptValue v = UndefinedValue();
        v.kind = c.kind;
        EXPECT_EQ(ScriptValue_ToReal(&v), 0);
        EXPECT_EQ(errors.Take(), c.real);
        EXPECT_EQ(ScriptValue_ToInt32(&v), 0);
        EXPECT_EQ(errors.Take(), c.i32);
        EXPECT_EQ(ScriptValue_ToInt64(&v), 0);
        EXPECT_EQ(errors.Take(), c.i64);
        EXPECT_EQ(ScriptValue_ToPointer(&v), 0);
        EXPECT_EQ(errors.Take(), c.ptr);
    }
}

// ---- Text -----------------------------------------------------------------------------------

TEST(ScriptValueText, NumbersAndKinds) {
    // Whole numbers print without decimals and others with two; the exact half 0.125 goes to 0.12.
    // Minus zero loses its sign. 1e15 still prints as an integer, but 1e19, beyond the 64-bit
    // range, gets the ".00". A bool prints 1 even when it holds 0.25.
    const struct { ScriptValue v; const char* text; } cases[] = {
        {RealValue(0.5), "0.50"}, {RealValue(3), "3"}, {RealValue(-0.0), "0"}, {RealValue(-2.345), "-2.35"},
        {RealValue(0.125), "0.12"}, {RealValue(1e15), "1000000000000000"},
        {RealValue(1e19), "10000000000000000000.00"}, {RealValue(HUGE_VAL), "inf"},
        {RealValue(std::numeric_limits<double>::quiet_NaN()), "NaN"}, {BoolValue(1), "1"}, {BoolValue(0), "0"},
        {BoolValue(0.25), "1"}, {Int64Value(-1), "-1"}, {Int32Value(-2147483647 - 1), "-2147483648"},
        {UndefinedValue(), "undefined"},
    };
    for (const auto& c : cases) {
        ScriptValue v = c.v;
        EXPECT_EQ(TextOf(&v), c.text);
    }
    Slot s("text");
    EXPECT_EQ(TextOf(s.p()), "text");
    ScriptValue object = UndefinedValue();
    object.kind = ValueKind::Object;
    EXPECT_EQ(TextOf(&object), "null");
}

TEST(ScriptValueText, ArraysListRowsInBraces) {
    Slot empty;
    empty->kind = ValueKind::Array;
    empty->arr = ScriptArray_Create(empty.p());
    EXPECT_EQ(TextOf(empty.p()), "{  }");

    Slot a;
    FillRow(a, {1, 2});
    EXPECT_EQ(TextOf(a.p()), "{ { 1,2 },  }");

    Slot grid, s("s");
    ScriptValue_SetIndexed(grid.p(), s.p(), 32000 + 1);
    // Every row is followed by a comma, the last one too. Row 0 is empty because the store went to
    // row 1, where column 0 was filled with 0.
    EXPECT_EQ(TextOf(grid.p()), "{ {  }, { 0,s },  }");
}

TEST(ScriptValueText, AnArrayThatHoldsItselfPrintsTheRepeatEmpty) {
    Slot a, b;
    FillRow(a, {1});
    ScriptValue_SetIndexed(a.p(), a.p(), 1);  // a[1] = a (directly)
    EXPECT_EQ(TextOf(a.p()), "{ { 1,{  } },  }");

    // a holds b, b holds a: deeper cycles end too.
    ScriptValue_SetIndexed(b.p(), a.p(), 0);
    ScriptValue_SetIndexed(a.p(), b.p(), 2);
    const std::string text = TextOf(a.p());
    // The exact text of the longer cycle is left open; what matters is that printing ends and
    // stays short.
    EXPECT_LT(text.size(), 1000u);
    // Printing marks the arrays it is inside of. A mark left over could make a later print take
    // this array for a repeat and show it empty.
    EXPECT_EQ(a->arr->visitStamp, 0u);  // no marks are left behind
    // Break the cycles so that the references can drop to zero.
    ScriptValue_SetUndefined(&a->arr->rows[0].values[1]);
    ScriptValue_SetUndefined(&a->arr->rows[0].values[2]);
}

TEST(ScriptValueText, SiblingRepeatsPrintInFull) {
    Slot a, inner;
    FillRow(inner, {5});
    ScriptValue_SetIndexed(a.p(), inner.p(), 0);
    ScriptValue_SetIndexed(a.p(), inner.p(), 1);
    // The same array appears twice side by side, not within itself. Its mark must be taken off on
    // leaving the first, or the second would print empty like a cycle.
    EXPECT_EQ(TextOf(a.p()), "{ { { { 5 },  },{ { 5 },  } },  }");
}

TEST(ScriptValueText, UnsetReportsAndAppendsNothing) {
    RuntimeErrorCapture errors;
    ScriptValue v = UnsetValue();
    EXPECT_EQ(TextOf(&v), "");
    EXPECT_EQ(errors.Take(), "STRING argument is unset");
}

TEST(ScriptValueText, BufferGrowsToTwiceOrTheNeed) {
    ValueTextBuffer b;
    // Capacity counts the terminator. "ab" needs 3 of 4 bytes. With "cd" the need is 5, and twice
    // 4 is more, so 8. Twenty more characters need 25, which beats twice 8, so the buffer gets
    // exactly 25.
    ValueTextBuffer_Init(&b, 4);
    ScriptArray_AppendText(&b, "ab");
    EXPECT_EQ(b.capacity, 4);
    ScriptArray_AppendText(&b, "cd");  // needs 5
    EXPECT_EQ(b.capacity, 8);
    ScriptArray_AppendText(&b, std::string(20, 'x').c_str());  // needs 25
    EXPECT_EQ(b.capacity, 25);
    EXPECT_EQ(std::string(b.start), "abcd" + std::string(20, 'x'));
    ValueTextBuffer_Free(&b);
}

// ---- Hash and compare -------------------------------------------------------------------------

TEST(ScriptValueHash, ByKind) {
    ScriptValue v = RealValue(-3.7);
    // The real is truncated to -3 before it becomes unsigned, so reals with the same whole part
    // share a hash.
    EXPECT_EQ(ScriptValue_Hash(&v), static_cast<uint32_t>(-3));
    Slot s("abc");
    // A literal result pins the text hash: any change to how text is hashed fails here.
    EXPECT_EQ(ScriptValue_Hash(s.p()), 0xCADBBE3Du);
    v = Int64Value(0x1234567800000009LL);
    // The low 32 bits are the hash of an int64; the upper half plays no part.
    EXPECT_EQ(ScriptValue_Hash(&v), 9u);
    v = UndefinedValue();
    EXPECT_EQ(ScriptValue_Hash(&v), 0u);
    ScriptValue noHolder = UndefinedValue();
    noHolder.kind = ValueKind::String;
    EXPECT_EQ(ScriptValue_Hash(&noHolder), 0u);
}

TEST(ScriptValueCompare, PairsOfKinds) {
    Slot ab("ab"), abc("abc"), empty(""), high("\xc3\xa9");
    ScriptValue noHolder = UndefinedValue();
    noHolder.kind = ValueKind::String;
    Slot noText;
    noText->kind = ValueKind::String;
    // This string has a holder but no text, whereas noHolder above lacks the holder itself. The
    // two compare differently: a missing text equals "", a missing holder does not even equal
    // another one.
    noText->str = SharedString_New(nullptr);
    Slot arr1, arr2;
    FillRow(arr1, {1});
    ScriptValue_Assign(arr2.p(), arr1.p());
    Slot arr3;
    FillRow(arr3, {1});
    // Two elements of one array have a defined order in memory, which the pointer cases rely on.
    int x[2];
    ScriptValue p0, p1;
    ScriptValue_InitPointer(&p0, &x[0]);
    ScriptValue_InitPointer(&p1, &x[1]);
    ScriptValue object = UndefinedValue();
    object.kind = ValueKind::Object;

    const double eps = 1e-10;
    // A result of 1 means "above" but also "not comparable": NaN, an object with itself and
    // different arrays all give it, so swapping the operands need not flip the sign. Pointers run
    // backwards, the lower address giving 1. In single precision 16777217 rounds to 16777216,
    // which makes that pair equal. The byte 0xc3 is 195 when unsigned and so lies above 'a', which
    // is 97.
    const struct { ScriptValue a, b; int expected; const char* what; } cases[] = {
        {RealValue(1.0), RealValue(1.0 + 1e-11), 0, "within epsilon"},
        {RealValue(1.0), RealValue(1.0 + 1e-9), -1, "below"},
        {RealValue(2.0), RealValue(1.0), 1, "above"},
        {RealValue(std::nan("")), RealValue(1.0), 1, "NaN"},
        {BoolValue(1), RealValue(1.0), 0, "bool with real"},
        {RealValue(16777217.0), Int32Value(16777216), 0, "real with int32 in single precision"},
        {Int32Value(3), RealValue(2.5), 1, "int32 with real"},
        {RealValue(2.9), Int64Value(2), 0, "real with int64 truncates"},
        {Int64Value(3), RealValue(3.5), 0, "int64 with real truncates"},
        {BoolValue(1.9), Int32Value(1), 0, "bool with int32 truncates"},
        {Int32Value(2), BoolValue(1), 1, "int32 with bool"},
        {Int32Value(-1), Int64Value(0), -1, "int32 with int64"},
        {Int64Value(INT64_MAX), Int64Value(INT64_MIN), 1, "int64 extremes"},
        {ab.v, abc.v, -1, "string prefix"}, {abc.v, ab.v, 1, "string longer"}, {ab.v, ab.v, 0, "same text"},
        {high.v, ab.v, 1, "bytes compare unsigned"},
        {noText.v, empty.v, 0, "missing text equals empty"}, {noText.v, ab.v, 1, "missing text with text"},
        {noHolder, noHolder, 1, "missing holder never equal"},
        {arr1.v, arr2.v, 0, "shared array"}, {arr1.v, arr3.v, 1, "different arrays"},
        {p0, p0, 0, "same pointer"}, {p0, p1, 1, "lower pointer"}, {p1, p0, -1, "higher pointer"},
        {UndefinedValue(), UndefinedValue(), 0, "undefined"},
        {RealValue(1), ab.v, -1, "real with string"}, {ab.v, RealValue(1), 1, "string with real"},
        {object, object, 1, "object with itself"}, {UndefinedValue(), RealValue(0), 1, "undefined with real"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptValue_Compare(&c.a, &c.b, eps), c.expected) << c.what;
}

TEST(ScriptValueCompare, DataStructurePrecisionIsSetAsAnAbsoluteValue) {
    // The precision is global to the program; it is kept here and put back at the end so that
    // tests running later see the default again.
    const double saved = DsPrecision;
    EXPECT_EQ(DsPrecision, 1e-08);
    EXPECT_EQ(MathEpsilon, 1e-10);
    Compare_SetEpsilon(-0.5);
    EXPECT_EQ(DsPrecision, 0.5);
    ScriptValue a = RealValue(1), b = RealValue(1.4);
    // The two differ by 0.4, inside the new tolerance of 0.5, so they count as equal.
    EXPECT_EQ(ScriptValue_Compare(&a, &b, DsPrecision), 0);
    DsPrecision = saved;
}
