#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/CompiledGameLink.h"
#include "Object/Instance_Class.h"
#include "Runner/Runner_Form.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/GameDataLoad.h"

namespace {

void Nothing(CInstance*, CInstance*) {}
void AnyBuiltin(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

class CompiledLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData_ResetChunkReaders();
        BuiltinVar_Init();
        Builtin_Register("my_builtin", AnyBuiltin, 1, 0);
    }
    void TearDown() override {
        CompiledGameLink_SetCurrent(nullptr);
        GameData_Release();
        Builtin_FreeTable();
        BuiltinVar_Clear();
        Variable_FreeNames();
        Variable_FreeGlobals();
    }
};

// After the walk every name cell holds the engine's id for its name.
TEST_F(CompiledLinkTest, NameCellsAreResolvedAfterTheWalk) {
    CompiledNameCell roomCode{"roomCode", 0}, swords{"swords", 1}, roomWidth{"room_width", -1};
    CompiledNameCell* variables[] = {&roomCode, &swords, &roomWidth, nullptr};
    CompiledNameCell builtin{"my_builtin", 0}, script{"clamp01", 0}, unknown{"no_such_thing", 0};
    CompiledNameCell* functions[] = {&builtin, &script, &unknown, nullptr};
    static CompiledScriptEntry table[13] = {};
    for (auto& e : table) e = {"ksl_unit", reinterpret_cast<CompiledFunction>(&Nothing)};
    CompiledGameLink link{};
    link.globalVariableCount = link.instanceVariableCount = 2;
    link.compiledFunctionCount = 12;
    link.variableCells = variables;
    link.functionCells = functions;
    link.scripts = table;
    CompiledGameLink_SetCurrent(&link);

    std::vector<uint8_t> bytes = kdat::BuildGameData(FixturesDir() + "/games/tiny");
    ASSERT_TRUE(LoadGameDataBlock(bytes)) << GameData_LastError();

    EXPECT_GE(BuiltinVar_Find("room_width"), 0);
    EXPECT_EQ(roomWidth.id, BuiltinVar_Find("room_width"));
    EXPECT_EQ(roomCode.id, Variable_GetId("roomCode"));
    EXPECT_GE(roomCode.id, VARIABLE_ID_USER_BASE);
    EXPECT_NE(roomCode.id, swords.id);
    EXPECT_EQ(Variable_FindInstanceSlot("swords"), 1);
    EXPECT_EQ(Variable_FindGlobalIndex("roomCode"), 0);
    EXPECT_EQ(builtin.id, Builtin_FindIndex("my_builtin"));
    EXPECT_EQ(script.id, 100002);  // a script: 100000 + its index
    EXPECT_EQ(unknown.id, -1);
    ASSERT_NE(GlobalVariablesObject, nullptr);
    EXPECT_EQ(GlobalVariablesObject->slot_count, 2);
}

TEST_F(CompiledLinkTest, EntriesByCodeId) {
    CompiledScriptEntry table[3] = {{"ksl_Script_a", reinterpret_cast<CompiledFunction>(&Nothing)},
                                    {nullptr, nullptr},
                                    {"ksl_Script_c", reinterpret_cast<CompiledFunction>(&Nothing)}};
    CompiledGameLink build{};
    build.compiledFunctionCount = 3;
    build.scripts = table;
    CompiledGameLink_SetBuild(&build);
    CompiledGameLink pass;
    CompiledGameLink_Init(&pass);
    CompiledGameLink_SetBuild(nullptr);
    CompiledGameLink_SetCurrent(&pass);
    EXPECT_STREQ(CompiledGameLink_Entry(2)->name, "ksl_Script_c");
    EXPECT_EQ(CompiledGameLink_Entry(1), nullptr);
    EXPECT_EQ(CompiledGameLink_Entry(3), nullptr);
    EXPECT_EQ(CompiledGameLink_Entry(-1), nullptr);
    CompiledGameLink_Init(&pass);  // no build link: an empty record
    EXPECT_EQ(pass.scripts, nullptr);
    EXPECT_EQ(CompiledGameLink_Entry(0), nullptr);
}

}  // namespace
