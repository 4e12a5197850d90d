/*
 * Checks the byte form of script values in both directions. One helper writes a value into a
 * growing buffer and hands back the bytes up to the write position; the other reads a value from a
 * fixed buffer made over given bytes and reports whether that succeeded. The tests compare simple
 * kinds byte by byte, send nested and self-holding arrays there and back, and feed in damaged or
 * too deeply nested data, which the reader must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/ScriptValue.h"
#include "engine/Code/ValueTestHelpers.h"

namespace {

std::vector<uint8_t> Serialise(const ScriptValue* v) {
    Buffer_Standard buffer(1, buffer_grow, 1);
    ScriptValue_WriteToBuffer(v, &buffer);
    // The copy ends at the write position, not at the buffer's size, so spare room gained by
    // growing stays out of the comparisons.
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetPosition());
}

bool Deserialise(std::vector<uint8_t> bytes, ScriptValue* out) {
    Buffer_Standard buffer(bytes.data(), static_cast<int32_t>(bytes.size()), buffer_fixed, 1, false);
    return ScriptValue_ReadFromBuffer(out, &buffer);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> v;
    for (int b : list) v.push_back(static_cast<uint8_t>(b));
    return v;
}

}  // namespace

TEST(ScriptValueBuffer, ExactBytesOfSimpleKinds) {
    ScriptValue i32 = Int32Value(5);
    // The kind comes first as a four-byte little-endian word, 7 here, then the payload in the same
    // byte order.
    EXPECT_EQ(Serialise(&i32), Bytes({7, 0, 0, 0, 5, 0, 0, 0}));
    ScriptValue real = RealValue(1.0);
    EXPECT_EQ(Serialise(&real), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    ScriptValue object = UndefinedValue();
    object.kind = ValueKind::Object;
    EXPECT_EQ(Serialise(&object), Bytes({6, 0, 0, 0}));
    ScriptValue i64 = Int64Value(-2);
    EXPECT_EQ(Serialise(&i64), Bytes({10, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    Slot s("hi");
    EXPECT_EQ(Serialise(s.p()), Bytes({1, 0, 0, 0, 'h', 'i', 0}));
    ScriptValue noHolder = UndefinedValue();
    noHolder.kind = ValueKind::String;
    // With no holder the text written is the single byte 4 and a terminator, which differs from an
    // empty string's lone terminator.
    EXPECT_EQ(Serialise(&noHolder), Bytes({1, 0, 0, 0, 4, 0}));
    Slot a;
    FillRow(a, {2});
    // Kind 2, one row, row length 1, then the element as a complete value of its own: kind word 0
    // and the eight bytes of 2.0.
    EXPECT_EQ(Serialise(a.p()), Bytes({2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}));
}

TEST(ScriptValueBuffer, NestedValuesRoundTrip) {
    Slot grid, inner, text("t\xc3\xa9xt");
    ScriptValue_SetIndexed(inner.p(), text.p(), 2);
    // Row 2, column 1, so rows 0 and 1 exist before it and row counts are tested too.
    ScriptValue_SetIndexed(grid.p(), inner.p(), 32000 * 2 + 1);
    ScriptValue b = BoolValue(1);
    ScriptValue_SetIndexed(grid.p(), &b, 0);
    ScriptValue unset = UnsetValue();
    ScriptValue_SetIndexed(grid.p(), &unset, 1);

    Slot back;
    ASSERT_TRUE(Deserialise(Serialise(grid.p()), back.p()));
    EXPECT_EQ(TextOf(&back->arr->rows[2].values[1]), "{ { 0,0,t\xc3\xa9xt },  }");
    EXPECT_EQ(back->arr->owner, back.p());
    EXPECT_EQ(back->arr->rows[0].values[0].kind, ValueKind::Bool);
    EXPECT_EQ(back->arr->rows[0].values[1].kind, ValueKind::Unset);
    ScriptValue* nested = &back->arr->rows[2].values[1];
    // Ownership is not in the bytes; the reader must make the slot that holds a nested array its
    // owner.
    EXPECT_EQ(nested->arr->owner, nested);
    EXPECT_EQ(Serialise(back.p()), Serialise(grid.p()));
}

TEST(ScriptValueBuffer, AnArrayThatHoldsItselfIsWrittenFinitely) {
    Slot a;
    FillRow(a, {1});
    ScriptValue_SetIndexed(a.p(), a.p(), 1);
    Slot back;
    ASSERT_TRUE(Deserialise(Serialise(a.p()), back.p()));
    // The inner occurrence of the array was written with no rows, which ends the recursion.
    EXPECT_EQ(TextOf(back.p()), "{ { 1,{  } },  }");
    ScriptValue_SetUndefined(&a->arr->rows[0].values[1]);  // break the cycle
}

TEST(ScriptValueBuffer, MalformedInputIsRefusedAndLeavesUndefined) {
    const struct { std::vector<uint8_t> bytes; const char* what; } cases[] = {
        {Bytes({}), "empty"},
        {Bytes({99, 0, 0, 0}), "unknown kind"},
        {Bytes({0, 0, 0, 1}), "upper bits of the kind word"},
        {Bytes({0, 0, 0, 0, 1, 2}), "real cut short"},
        {Bytes({2, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}), "row count beyond the data"},
        {Bytes({2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}), "negative row count"},
        {Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x10}), "row length beyond the data"},
        {Bytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0}), "second element cut short"},
        {Bytes({1, 0, 0, 0}), "string missing"},
    };
    for (const auto& c : cases) {
        Slot out;
        EXPECT_FALSE(Deserialise(c.bytes, out.p())) << c.what;
        EXPECT_EQ(out->kind, ValueKind::Undefined) << c.what;
    }
}

TEST(ScriptValueBuffer, NestingBeyondTheLimitIsRefused) {
    std::vector<uint8_t> bytes;
    // Every turn adds a complete 12-byte header of a one-row, one-element array, so the counts are
    // valid and the depth is what gets refused.
    for (int i = 0; i < 5000; ++i) {
        for (int b : {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) bytes.push_back(static_cast<uint8_t>(b));
    }
    for (int b : {5, 0, 0, 0}) bytes.push_back(static_cast<uint8_t>(b));
    Slot out;
    EXPECT_FALSE(Deserialise(bytes, out.p()));
}
