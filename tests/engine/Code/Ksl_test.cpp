#include "Code/Ksl.h"

#include <gtest/gtest.h>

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

}  // namespace
