/*
 * Checks the packets that the debug writers put into a buffer, and the setters that replace one
 * element of a data structure. Most tests fill a structure, call a writer on the fixture's buffer
 * and compare the bytes up to its position with an expected packet put together by hand; the long
 * instance and display records are checked by length and chosen words instead. Tests that reuse
 * the buffer for another comparison seek back to the start first. Array handles live in a registry
 * outside the buffer, so the fixture releases them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/DebugHandles.h"
#include "Debug/DebugSetElement.h"
#include "Debug/DebugWrite.h"
#include "Object/Instance_Class.h"
#include "Object/VXObjectBase.h"
#include "Variable/BuiltinVar.h"
#include "Variable/Variable_Access.h"
#include "support/DsFixture.h"

namespace {

// The expected packet, built byte by byte apart from the writers.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& S32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& U64(uint64_t v) { return Raw(&v, 8); }
    Bytes& Text(const char* s) {
        U32(uint32_t(std::strlen(s) + 1));
        return Raw(s, std::strlen(s) + 1);
    }
    Bytes& Real(double v) { return U32(0).F64(v); }   // a Real value
    Bytes& Raw(const void* p, size_t n) {
        const uint8_t* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
};

std::vector<uint8_t> Written(const IBuffer& buffer) {
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetPosition());
}

ScriptValue Real(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
}

class DebugWriteTest : public DsTest {
protected:
    Buffer_Standard buffer{16, buffer_grow, 1};
    // The handle registry holds references to arrays, so it lets go of them before the base
    // fixture takes down its own state.
    void TearDown() override {
        DebugHandle_ReleaseValues();
        DsTest::TearDown();
    }
};

TEST_F(DebugWriteTest, ValuesByKind) {
    ScriptValue text;
    ScriptValue_InitString(&text, "hello");
    ScriptValue i32, i64, undefined;
    ScriptValue_InitInt32(&i32, -7);
    ScriptValue_InitInt64(&i64, int64_t(1) << 40);
    ScriptValue_InitUndefined(&undefined);
    ScriptValue real = Real(2.5);
    for (const ScriptValue* v : {&text, &i32, &i64, &undefined, &real}) Debug_WriteValue(v, &buffer);
    Bytes want;
    want.U32(1).U32(6).Raw("hello", 6);   // kind, length with the zero, bytes, zero
    want.U32(7).S32(-7).U32(10).U64(uint64_t(1) << 40).U32(5).Real(2.5);
    EXPECT_EQ(Written(buffer), want.b);
    ScriptValue_Free(&text);
}

// Arrays go out as a handle that resolves back to the array, never an address.
TEST_F(DebugWriteTest, ArraysGoOutAsHandles) {
    ScriptValue array;
    ScriptValue_InitUndefined(&array);
    ScriptValue one = Real(1);
    ScriptValue_SetIndexed(&array, &one, 0);
    Debug_WriteValue(&array, &buffer);
    Debug_WriteValue(&array, &buffer);
    std::vector<uint8_t> bytes = Written(buffer);
    // Each array takes 12 bytes, a 4-byte kind and an 8-byte handle, which puts the two handles at
    // offsets 4 and 16.
    ASSERT_EQ(bytes.size(), 24u);
    uint64_t first, second;
    std::memcpy(&first, &bytes[4], 8);
    std::memcpy(&second, &bytes[16], 8);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, uint64_t(reinterpret_cast<uintptr_t>(array.arr)));
    EXPECT_EQ(DebugHandle_ResolveArray(first), array.arr);
    EXPECT_EQ(DebugHandle_ResolveArray(first + 1), nullptr);
    EXPECT_EQ(DebugHandle_ResolveObject(first), nullptr);   // wrong kind
    // The registry's reference keeps the array alive until the release.
    ScriptArray* held = array.arr;
    ScriptValue_Free(&array);
    // The array was written twice, yet the registry took one reference, so a count of 1 is left
    // when the local value lets go.
    EXPECT_EQ(held->refCount, 1);
    DebugHandle_ReleaseValues();
    EXPECT_EQ(DebugHandle_ResolveArray(first), nullptr);
}

// The header is the total and the number of elements that will follow. Start -1 asks for the
// whole: 30 elements are all sent, while 120 are too many and give 0. From a given start the count
// is what remains, 120 - 100 = 20, cut to 50 when more remains, as for 120 from 0.
TEST_F(DebugWriteTest, RangeHeaderCounts) {
    struct Case {
        int32_t total, start, count, startAfter;
    } cases[] = {
        {120, 100, 20, 100}, {120, -1, 0, 0}, {30, -1, 30, 0}, {120, 0, 50, 0},
        {10, 10, 0, 10},     {10, 25, 0, 25},  // at or past the end: nothing
    };
    for (const Case& c : cases) {
        Buffer_Standard b(8, buffer_grow, 1);
        // The call changes start in place, turning -1 into 0, so it gets a copy of the table's
        // value.
        int32_t start = c.start;
        EXPECT_EQ(Debug_WriteRangeHeader(&b, c.total, &start), c.count) << c.total << " from " << c.start;
        EXPECT_EQ(start, c.startAfter);
        EXPECT_EQ(Written(b), Bytes().U32(uint32_t(c.total)).U32(uint32_t(c.count)).b);
    }
}

TEST_F(DebugWriteTest, ListRanges) {
    auto* list = new CDS_List();
    for (int i = 0; i < 120; ++i) {
        ScriptValue v = Real(i);
        list->Add(&v);
    }
    int32_t id = g_DsLists.Add(list);
    Debug_WriteListRange(&buffer, id, 100);
    Bytes want;
    want.U32(120).U32(20);
    for (int i = 100; i < 120; ++i) want.Real(i);
    EXPECT_EQ(Written(buffer), want.b);

    buffer.Seek(0, 0);
    Debug_WriteListRange(&buffer, id, -1);
    EXPECT_EQ(Written(buffer), Bytes().U32(120).U32(0).b);

    buffer.Seek(0, 0);
    Debug_WriteListRange(&buffer, id + 1, 0);
    // An id that names no list gives a single word, 0xFFFFFFFF, with no count behind it, which
    // sets it apart from a list that sends no elements.
    EXPECT_EQ(Written(buffer), Bytes().U32(0xFFFFFFFF).b);
}

TEST_F(DebugWriteTest, GridRanges) {
    int32_t id = g_DsGrids.Add(new CDS_Grid(30, 20));
    for (int y = 0; y < 20; ++y) {
        ScriptValue v = Real(100 + y);
        g_DsGrids.Get(id)->SetCell(5, y, &v);
    }
    Debug_WriteGridRange(&buffer, id, -1);   // 600 cells: too many to send whole
    EXPECT_EQ(Written(buffer), Bytes().U32(30).U32(20).U32(0).b);

    buffer.Seek(0, 0);
    Debug_WriteGridRange(&buffer, id, 5);
    Bytes column;
    // The third word counts columns, not cells: 1 here, followed by the 20 cells of column 5 from
    // row 0 on.
    column.U32(30).U32(20).U32(1);
    for (int y = 0; y < 20; ++y) column.Real(100 + y);
    EXPECT_EQ(Written(buffer), column.b);

    buffer.Seek(0, 0);
    Debug_WriteGridRange(&buffer, id, 30);   // no such column
    EXPECT_EQ(Written(buffer), Bytes().U32(30).U32(20).U32(0).b);

    // A small grid whole: column after column.
    int32_t small = g_DsGrids.Add(new CDS_Grid(2, 2));
    for (int i = 0; i < 4; ++i) {
        ScriptValue v = Real(i);
        // Cell (x, y) gets x + 2 * y, so row by row the grid reads 0 1 2 3 and column by column 0
        // 2 1 3.
        g_DsGrids.Get(small)->SetCell(i % 2, i / 2, &v);
    }
    buffer.Seek(0, 0);
    Debug_WriteGridRange(&buffer, small, -1);
    EXPECT_EQ(Written(buffer), Bytes().U32(2).U32(2).U32(2).Real(0).Real(2).Real(1).Real(3).b);
}

// Stacks from the top, queues from the head, priority entries with their
// priorities, map entries in iteration order.
TEST_F(DebugWriteTest, OrderOfTheOtherStructures) {
    auto* stack = new CDS_Stack();
    auto* queue = new CDS_Queue();
    auto* priority = new CDS_Priority();
    for (int i = 1; i <= 3; ++i) {
        ScriptValue v = Real(i), p = Real(10 * i);
        stack->Push(&v);
        queue->Enqueue(&v);
        priority->Add(&v, &p);
    }
    ScriptValue dropped;
    ScriptValue_InitUndefined(&dropped);
    queue->Dequeue(&dropped);   // the head moves on
    Debug_WriteStackRange(&buffer, g_DsStacks.Add(stack), 1);
    Debug_WriteQueueRange(&buffer, g_DsQueues.Add(queue), 0);
    Debug_WritePriorityRange(&buffer, g_DsPriorities.Add(priority), 2);
    Bytes want;
    // Pushed as 1, 2, 3, the stack reads 3, 2, 1 from the top; start 1 skips the 3 and leaves two
    // entries.
    want.U32(3).U32(2).Real(2).Real(1);
    want.U32(2).U32(2).Real(2).Real(3);
    // Start 2 leaves the third entry, 3, with its priority 30. The value carries its kind word,
    // while the priority is a bare 8-byte double.
    want.U32(3).U32(1).Real(3).F64(30);
    EXPECT_EQ(Written(buffer), want.b);

    auto* map = new CDS_Map();
    for (int i = 0; i < 3; ++i) {
        ScriptValue k = Real(i), v = Real(i * 2);
        map->Add(&k, &v);
    }
    int32_t mapId = g_DsMaps.Add(map);
    buffer.Seek(0, 0);
    Debug_WriteMapRange(&buffer, mapId, 1);
    Bytes mapWant;
    mapWant.U32(3).U32(2);
    // Two steps from null reach the second entry, where start 1 begins. Reading the expected pairs
    // from the map itself keeps the test independent of how the map orders its keys.
    const DsMapEntry* e = map->Next(map->Next(nullptr));
    for (; e; e = map->Next(e)) mapWant.Real(e->key.real).Real(e->value.real);
    EXPECT_EQ(Written(buffer), mapWant.b);
}

TEST_F(DebugWriteTest, SettersReplaceOneElementOrRefuse) {
    auto* stack = new CDS_Stack();
    auto* list = new CDS_List();
    for (int i = 0; i < 3; ++i) {
        ScriptValue v = Real(i);
        stack->Push(&v);
        list->Add(&v);
    }
    int32_t stackId = g_DsStacks.Add(stack), listId = g_DsLists.Add(list);
    int32_t gridId = g_DsGrids.Add(new CDS_Grid(3, 2));
    ScriptValue text;
    ScriptValue_InitString(&text, "shared");
    EXPECT_TRUE(Debug_SetStackElement(stackId, 0, &text));   // the top
    EXPECT_EQ(stack->m_values[2].str, text.str);
    EXPECT_EQ(text.str->refCount, 2);
    EXPECT_TRUE(Debug_SetListElement(listId, 1, &text));
    EXPECT_TRUE(Debug_SetGridElement(gridId, 2, 1, &text));
    // Cells are stored row by row, so (2, 1) in a grid three wide is cell 2 + 1 * 3 = 5.
    EXPECT_EQ(g_DsGrids.Get(gridId)->m_cells[2 + 1 * 3].str, text.str);

    ScriptValue nine = Real(9);
    // All nine calls run while the list is built, before the loop looks at a result. They cover a
    // position equal to the size, a negative one, an id with no list, a column and a row just past
    // the grid, and queue, map and priority ids that this test did not create.
    for (bool refused : {Debug_SetStackElement(stackId, 3, &nine), Debug_SetStackElement(stackId, -1, &nine),
                         Debug_SetListElement(listId, 3, &nine), Debug_SetListElement(listId + 1, 0, &nine),
                         Debug_SetGridElement(gridId, 3, 0, &nine), Debug_SetGridElement(gridId, 0, 2, &nine),
                         Debug_SetQueueElement(0, 0, &nine), Debug_SetMapElement(0, 0, &nine),
                         Debug_SetPriorityElement(0, 0, &nine)})
        EXPECT_FALSE(refused);
    // The setters share the string instead of copying it: one reference each for text, the stack,
    // the list and the grid cell. A refused call that still overwrote one of them would have
    // lowered the count.
    EXPECT_EQ(text.str->refCount, 4);
    ScriptValue_Free(&text);
}

TEST_F(DebugWriteTest, MapAndQueueAndPrioritySetters) {
    auto* map = new CDS_Map();
    auto* queue = new CDS_Queue();
    auto* priority = new CDS_Priority();
    for (int i = 0; i < 2; ++i) {
        ScriptValue k = Real(i), p = Real(5 + i);
        map->Add(&k, &k);
        queue->Enqueue(&k);
        priority->Add(&k, &p);
    }
    ScriptValue seven = Real(7);
    EXPECT_TRUE(Debug_SetMapElement(g_DsMaps.Add(map), 1, &seven));
    EXPECT_EQ(map->Next(map->Next(nullptr))->value.real, 7);
    EXPECT_TRUE(Debug_SetQueueElement(g_DsQueues.Add(queue), 1, &seven));
    EXPECT_EQ(queue->m_values[queue->m_head + 1].real, 7);
    EXPECT_TRUE(Debug_SetPriorityElement(g_DsPriorities.Add(priority), 0, &seven));
    EXPECT_EQ(priority->m_values[0].real, 7);
    EXPECT_EQ(priority->m_priorities[0].real, 5);   // the priority stays
}

// Slots that hold nothing are left out; the count ahead of the pairs is
// put in afterwards.
TEST_F(DebugWriteTest, GlobalsAndInstanceVariables) {
    Variable_CreateGlobals(4, 0);
    ScriptValue_InitReal(&GlobalVariablesObject->slots[1], 3);
    ScriptValue_InitInt32(&GlobalVariablesObject->slots[3], 4);
    buffer.Write(buffer_u8, &GlobalVariablesObject->slots[1]);   // the count need not start at 0
    Debug_WriteGlobals(&buffer, true);
    Debug_WriteGlobals(&buffer, false);
    Bytes want;
    // The byte 3 written above comes first, so the count behind it lies at offset 1. Slots 1 and 3
    // hold values, which makes 2 pairs of slot number and value; the last 0 is what the call with
    // false writes.
    want.Raw("\x03", 1).U32(2).S32(1).Real(3).S32(3).U32(7).S32(4).U32(0);
    EXPECT_EQ(Written(buffer), want.b);
    Variable_FreeGlobals();

    CInstance inst(0, 0, 100001, -1, false);
    ScriptValue_SetReal(inst.GetHashedSlot(12), 8);
    buffer.Seek(0, 0);
    Debug_WriteObjectHashedVariables(&buffer, &inst, true, DEBUG_INSTANCE_ID_BASE);
    // The base is added to the slot number, so slot 12 goes out as 100012.
    EXPECT_EQ(Written(buffer), Bytes().U32(1).S32(100012).Real(8).b);

    VXObjectBase object(0, ValueKind::Unset);
    object.AddRealProperty("speed", 2, VALUE_FLAGS_NEW_VARIABLE);
    buffer.Seek(0, 0);
    Debug_WriteObjectVariables(&buffer, &object, true);
    EXPECT_EQ(Written(buffer), Bytes().U32(1).Text("speed").Real(2).b);
}

// The record's fields come from the built-in variables: spot-check a field
// of each section and the record's length.
TEST_F(DebugWriteTest, InstanceStateRecord) {
    BuiltinVar_Clear();
    BuiltinVar_Init();
    CInstance inst(12.5f, -3, 100007, 2, false);
    inst.alarm[3] = 40;
    inst.sprite_index = -1;
    inst.path_endaction = 2;
    inst.mask_index = -1;
    inst.timeline_loop = true;
    ScriptValue_SetReal(inst.GetHashedSlot(1), 6);
    Debug_WriteInstanceState(&buffer, &inst);
    std::vector<uint8_t> bytes = Written(buffer);
    constexpr size_t kRecord = 79 * 4;
    // The record is 79 words, 316 bytes. The instance's one own variable follows as a count, an id
    // and a Real, 4 + 4 + 12 = 20 bytes, so the packet has 336.
    ASSERT_EQ(bytes.size(), kRecord + Bytes().U32(1).S32(100001).Real(6).b.size());
    auto word = [&](int field) {
        uint32_t w;
        std::memcpy(&w, &bytes[size_t(field) * 4], 4);
        return w;
    };
    auto real = [&](int field) {
        float f;
        std::memcpy(&f, &bytes[size_t(field) * 4], 4);
        return f;
    };
    EXPECT_EQ(word(0), 100007u);
    EXPECT_EQ(word(1), 2u);
    EXPECT_EQ(real(2), 12.5f);
    EXPECT_EQ(real(3), -3.0f);
    EXPECT_EQ(word(13), 0xFFFFFFFFu);    // no sprite
    EXPECT_EQ(word(22 + 3), 40u);        // alarm[3]
    EXPECT_EQ(word(34 + 3), 2u);         // path_endaction
    EXPECT_EQ(int32_t(word(43 + 3)), -1);  // mask_index
    for (int f = 52; f < 52 + 4 + 18; ++f) EXPECT_EQ(word(f), 0u) << f;   // no sprite, no body
    EXPECT_EQ(word(78), 1u);             // timeline_loop
    BuiltinVar_Clear();
}

TEST_F(DebugWriteTest, TableSizesAndDisplayState) {
    g_DsGrids.Add(new CDS_Grid(1, 1));
    g_DsGrids.Add(new CDS_Grid(1, 1));
    g_DsMaps.Add(new CDS_Map());
    Debug_WriteDSCounts(&buffer);
    // The six sizes have a fixed order: the one map shows up as the third word and the two grids
    // as the sixth.
    EXPECT_EQ(Written(buffer), Bytes().U32(0).U32(0).U32(1).U32(0).U32(0).U32(2).b);

    buffer.Seek(0, 0);
    Debug_WriteDisplayState(&buffer, false);
    EXPECT_EQ(Written(buffer), Bytes().U32(0).b);
    buffer.Seek(0, 0);
    Debug_WriteDisplayState(&buffer, true);
    std::vector<uint8_t> bytes = Written(buffer);
    // The leading word counts the 38 words behind it, 4 + 152 = 156 bytes in all. When the state
    // is not wanted that word is 0 and nothing follows.
    ASSERT_EQ(bytes.size(), 4u + 38 * 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes().U32(38).b);
}

}  // namespace
