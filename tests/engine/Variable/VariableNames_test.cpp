/*
 * Checks how variable names become ids and back, first with the flat numbering by order of
 * request, then with separate tables for built-in, instance, global and local names. Built-in
 * names take their index in the built-in table, while other names get 100000 plus a slot. The same
 * id can therefore mean different names in different scopes, and a lookup by id needs the scope.
 * Local names are loaded from a small byte image built by the tests, which they also damage to see
 * it refused.
 */
#include "Variable/VariableNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Variable/BuiltinVar.h"

namespace {

// The tests look only at the names of built-ins, so this getter reports success and leaves the
// output untouched.
bool NoGet(CInstance*, int32_t, ScriptValue*) { return true; }

// The order of registration fixes the built-in ids the tests expect: "x" is 0 and "room_speed" is
// 1.
class VariableNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Variable_FreeNames();
        BuiltinVar_Add("x", NoGet, nullptr);
        BuiltinVar_Add("room_speed", NoGet, nullptr);
    }
    void TearDown() override {
        Variable_FreeNames();
        BuiltinVar_Clear();
    }
};

// A little game-data image: texts preceded by their length, and a list of
// code locals that refers to them.
struct DataImage {
    std::vector<uint8_t> bytes;
    // Appends the value with its lowest byte first, the order in which the loader reads it.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Returns the offset of the characters, not of the length word four bytes before them. The
    // ending zero is stored but not counted in the length.
    uint32_t Text(const char* s) {
        U32(static_cast<uint32_t>(std::strlen(s)));
        uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return at;
    }
};

}  // namespace

TEST_F(VariableNamesTest, FlatIdsFollowTheOrderOfFirstRequest) {
    EXPECT_EQ(Variable_GetId("alpha"), 100000);
    EXPECT_EQ(Variable_GetId("beta"), 100001);
    EXPECT_EQ(Variable_GetId("alpha"), 100000);
    EXPECT_EQ(Variable_GetId("room_speed"), 1);
    // Looking a name up does not register it, so id 100002 still has no name further down.
    EXPECT_EQ(Variable_FindName("gamma"), -1);
    EXPECT_EQ(Variable_FindName("beta"), 100001);
    EXPECT_STREQ(Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 100001), "beta");
    EXPECT_STREQ(Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 100002), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 1), "room_speed");
}

TEST_F(VariableNamesTest, NamesWithEqualHashesStayApart) {
    // These two names share their CRC-32: lookups must compare the texts.
    EXPECT_EQ(Variable_GetId("var9149186"), 100000);
    EXPECT_EQ(Variable_GetId("var16002060"), 100001);
    // Both tables start at size 0, and adding to slots 0 and 1 has to make room by itself.
    Variable_InitNameTables(0, 0);
    Variable_AddName("var9149186", VARIABLE_SCOPE_SELF, 0);
    Variable_AddName("var16002060", VARIABLE_SCOPE_SELF, 1);
    EXPECT_EQ(Variable_FindInstanceSlot("var9149186"), 0);
    EXPECT_EQ(Variable_FindInstanceSlot("var16002060"), 1);
}

TEST_F(VariableNamesTest, ScopedTablesNameIdsByScope) {
    Variable_InitNameTables(2, 3);
    // For a built-in the given slot, 7, is ignored: the result is the index in the built-in table,
    // or -1 for a name that is not registered there.
    EXPECT_EQ(Variable_AddName("x", VARIABLE_SCOPE_BUILTIN, 7), 0);
    EXPECT_EQ(Variable_AddName("nope", VARIABLE_SCOPE_BUILTIN, 7), -1);
    EXPECT_EQ(Variable_AddName("hp", VARIABLE_SCOPE_SELF, 0), 100000);
    EXPECT_EQ(Variable_AddName("speed_x", VARIABLE_SCOPE_SELF, 2), 100002);
    EXPECT_EQ(Variable_AddName("score", VARIABLE_SCOPE_GLOBAL, 1), 100001);

    EXPECT_EQ(Variable_FindInstanceSlot("speed_x"), 2);
    EXPECT_EQ(Variable_FindGlobalIndex("score"), 1);
    EXPECT_EQ(Variable_FindSlotInScope(true, "score"), 1);
    EXPECT_EQ(Variable_FindSlotInScope(false, "score"), -1);
    // Missing names go to the first free slot.
    EXPECT_EQ(Variable_FindOrAddSlotInScope(false, "mana"), 1);
    EXPECT_EQ(Variable_FindOrAddSlotInScope(false, "mana"), 1);
    // Only global slot 1 is taken, by "score", so "lives" fills the gap at 0 and "level" goes on
    // to 2.
    EXPECT_EQ(Variable_FindOrAddSlotInScope(true, "lives"), 0);
    EXPECT_EQ(Variable_FindOrAddSlotInScope(true, "level"), 2);

    EXPECT_STREQ(Variable_NameOfScopedId(nullptr, VARIABLE_SCOPE_GLOBAL, 100001), "score");
    EXPECT_STREQ(Variable_NameOfScopedId(nullptr, VARIABLE_SCOPE_SELF, 100002), "speed_x");
    EXPECT_STREQ(Variable_NameOfScopedId(nullptr, 100005, 100001), "mana");  // an instance id reads like self
    EXPECT_STREQ(Variable_NameOfScopedId(nullptr, VARIABLE_SCOPE_GLOBAL, 5), "<unknown variable>");
    EXPECT_STREQ(Variable_NameOfScopedId(nullptr, VARIABLE_SCOPE_GLOBAL, 100009), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 0), "x");

    EXPECT_EQ(Variable_FindAnyId("x", nullptr), 0);
    // Without a scope the id alone is ambiguous: 100001 is "mana" for instances and "score" for
    // globals.
    EXPECT_EQ(Variable_FindAnyId("mana", nullptr), 100001);
    EXPECT_EQ(Variable_FindAnyId("level", nullptr), 100002);
    EXPECT_EQ(Variable_FindAnyId("nowhere", nullptr), -1);
}

TEST_F(VariableNamesTest, AnInstanceNameReplacedAtItsSlotLeavesTheMapSound) {
    Variable_InitNameTables(0, 1);
    std::string temporary = "first";
    Variable_AddName(temporary.c_str(), VARIABLE_SCOPE_SELF, 0);
    // The new text is as long as the old one, so a table that kept only the caller's pointer would
    // now read "XXXXX" there.
    temporary = "XXXXX";  // the caller's text changes: the map keeps its own copy
    EXPECT_EQ(Variable_FindInstanceSlot("first"), 0);
    Variable_AddName("second", VARIABLE_SCOPE_SELF, 0);
    EXPECT_EQ(Variable_FindInstanceSlot("second"), 0);
    EXPECT_EQ(Variable_FindInstanceSlot("first"), 0);  // still readable, not freed
}

TEST_F(VariableNamesTest, LocalNamesComeFromTheCodeLocalsList) {
    DataImage d;
    d.U32(0);  // nothing at offset 0
    uint32_t step = d.Text("ksl_Object_oFencer_Step_0");
    uint32_t i = d.Text("i"), j = d.Text("j"), create = d.Text("ksl_Object_oSword_Create_0");
    const size_t list = d.bytes.size();
    // The list is an entry count, then for each entry its number of locals, the offset of the
    // code's name, and a pair of index and name offset for each local. The second entry has no
    // locals and is two words long.
    d.U32(2);
    d.U32(2), d.U32(step), d.U32(0), d.U32(i), d.U32(1), d.U32(j);
    d.U32(0), d.U32(create);
    Variable_InitNameTables(0, 0);
    ASSERT_TRUE(Variable_LoadLocalNames(d.bytes.data(), d.bytes.size(), list));
    EXPECT_STREQ(Variable_NameOfScopedId("ksl_Object_oFencer_Step_0", VARIABLE_SCOPE_LOCAL, 100001), "j");
    // Both local scopes read the same names.
    EXPECT_STREQ(Variable_NameOfScopedId("ksl_Object_oFencer_Step_0", VARIABLE_SCOPE_LOCAL_B, 100000), "i");
    EXPECT_STREQ(Variable_NameOfScopedId("ksl_Object_oFencer_Step_0", VARIABLE_SCOPE_LOCAL, 100002), "<unknown variable>");
    EXPECT_STREQ(Variable_NameOfScopedId("other", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");
    EXPECT_EQ(Variable_FindAnyId("j", "ksl_Object_oFencer_Step_0"), 100001);
}

TEST_F(VariableNamesTest, MalformedLocalsListsAreRefusedWhole) {
    DataImage d;
    d.U32(0);
    uint32_t name = d.Text("code");
    const size_t list = d.bytes.size();
    // One entry with one local; the same text serves as the name of the code and of the local.
    d.U32(1), d.U32(1), d.U32(name), d.U32(0), d.U32(name);
    Variable_InitNameTables(0, 0);
    // The undamaged image must load first. It shows that each refusal below comes from the damage,
    // and it fills the tables whose survival is checked at the end.
    ASSERT_TRUE(Variable_LoadLocalNames(d.bytes.data(), d.bytes.size(), list));

    const std::vector<uint8_t> good = d.bytes;
    struct Damage { size_t at; uint32_t value; const char* what; };
    // Each case overwrites one word. From list on, these are the entry count, the local count at +
    // 4, the code name at + 8, the local's index at + 12 and its name at + 16. A name offset of 2
    // would put its length word before the start of the image, and 0x10000000 locals of 8 bytes
    // each would need 0x80000000 bytes.
    const Damage damages[] = {
        {list, 1000000, "entry count past the end"},
        {list + 4, 0x10000000, "local count past the end"},
        {list + 8, 2, "code name offset inside the length word"},
        {list + 8, 0xFFFFFFF0u, "code name offset past the end"},
        {list + 16, 0x7FFFFFFF, "local name offset past the end"},
        {name - 4, 0xFFFFFFFF, "name length past the end"},
    };
    for (const Damage& dmg : damages) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 4; ++k) bad[dmg.at + k] = static_cast<uint8_t>(dmg.value >> (8 * k));
        EXPECT_FALSE(Variable_LoadLocalNames(bad.data(), bad.size(), list)) << dmg.what;
    }
    // Only two bytes are left at this offset, too few for the entry count.
    EXPECT_FALSE(Variable_LoadLocalNames(good.data(), good.size(), good.size() - 2));
    // The tables loaded before are kept.
    EXPECT_STREQ(Variable_NameOfScopedId("code", VARIABLE_SCOPE_LOCAL, 100000), "code");
}
