#include "Code/Ksl.h"

#include <gtest/gtest.h>

#include "Code/KslGridRow.h"
#include "Support/DS_Registry.h"

#include <string>

namespace {

// What the built-in saw: its arguments' texts or kinds.
struct Seen {
    int argc = -1;
    std::string texts;
};
Seen seen;

void Look(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    seen.argc = argc;
    for (int i = 0; i < argc; ++i) {
        const char* t = ScriptValue_GetText(&args[i]);
        seen.texts += t ? t : ValueKind_Name(&args[i]);
        seen.texts += ";";
    }
    ScriptValue_SetReal(result, argc);
}

// Indexes its first argument, an array, as a built-in that reads an
// element does: an ownerless array is adopted by the slot indexing it.
void ReadElement(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue* e = ScriptValue_ArrayElementAt(&args[0], 1);
    ScriptValue_SetReal(result, e ? ScriptValue_ToReal(e) : -1);
}

class KslCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        Builtin_Register("look", Look, -1, 0);
        Builtin_Register("read_element", ReadElement, 1, 0);
        look.id = 0;
        readElement.id = 1;
        seen = Seen{};
    }
    void TearDown() override { Builtin_FreeTable(); }
    CompiledNameCell look{"look", -1}, readElement{"read_element", -1};
};

TEST_F(KslCallTest, ArgumentsOfEverySourceArriveInOrderAndTheCallersValuesAreUntouched) {
    ksl::Value text("held"), number(2.5);
    SharedString* holder = text.v.str;
    ksl::Value result = ksl::Call(look, nullptr, nullptr, text, 7, "made", number, text);
    EXPECT_EQ(result.Real(), 5);
    EXPECT_EQ(seen.texts, "held;number;made;number;held;");
    // The caller's text was lent, not shared: its holder and count are as
    // they were, and it still reads.
    EXPECT_EQ(text.v.str, holder);
    EXPECT_EQ(holder->refCount, 1);
    EXPECT_STREQ(text.Text(), "held");
}

TEST_F(KslCallTest, AnOwnerlessArrayAdoptedDuringTheCallIsLeftWithoutADeadOwner) {
    ksl::Value b;
    {
        ksl::Value a;
        ScriptValue_SetReal(ScriptValue_ArrayElementForWrite(a.Raw(), 1), 9);
        b = a;  // shared; a stays the owner
    }  // a released: b's array has no owner now
    ASSERT_EQ(b.v.arr->owner, nullptr);
    EXPECT_EQ(ksl::Call(readElement, nullptr, nullptr, b).Real(), 9);
    // The call's slot took the array while indexing it; it is gone now, and
    // so is its ownership.
    EXPECT_TRUE(b.v.arr->owner == nullptr || b.v.arr->owner == &b.v);
    EXPECT_EQ(b.v.arr->refCount, 1);
    ScriptValue_SetReal(ScriptValue_ArrayElementForWrite(b.Raw(), 1), 4);
    EXPECT_EQ(ScriptValue_ToReal(ScriptValue_ArrayElementAt(b.Raw(), 1)), 4);
}

// A row is the grid's own cells, read and written in place; a missing grid
// or row gives none.
TEST(KslGridRow, AnExistingRowIsTheGridsOwnCellsAndAMissingOneIsNull) {
    const int32_t grid = DsGrid_Create(3, 2);
    struct Case {
        double grid, row;
        bool found;
    } cases[] = {{double(grid), 0, true}, {double(grid), 1, true}, {double(grid), 2, false},
                 {double(grid), -1, false}, {double(grid) + 1000, 0, false}};
    ksl::DsLock lock;
    for (const Case& c : cases) {
        int32_t width = -1;
        ScriptValue* cells = ksl::Ds_GridRow(c.grid, c.row, &width);
        SCOPED_TRACE(c.row);
        EXPECT_EQ(cells != nullptr, c.found);
        EXPECT_EQ(width, c.found ? 3 : 0);
        if (!cells) continue;
        EXPECT_EQ(cells, ksl::Ds_GridCell(c.grid, 0, c.row));
        ScriptValue_SetReal(&cells[2], 7 + c.row);
        EXPECT_EQ(ksl::Ds_GridCell(c.grid, 2, c.row)->real, 7 + c.row);
    }
    g_DsGrids.Free(grid);
}

}  // namespace
