// Game data that carries bytecode: the CODE, VARI and FUNC readers patch
// the references, check every body, and the codes run in the interpreter.
#include <gtest/gtest.h>

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/VM_Exec.h"
#include "Runner/BytecodeChunks.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "support/BytecodeGame.h"
#include "support/GameDataLoad.h"
#include "support/ScriptCall.h"

namespace {

void Twice(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, argc > 0 ? 2 * ScriptValue_ToReal(&args[0]) : -1);
}

class BytecodeLoad : public ::testing::Test {
protected:
    BytecodeLoad() {
        if (Builtin_FindIndex("bctest_twice") < 0) Builtin_Register("bctest_twice", Twice, 1, 0);
        game.as.variables = {{"total", 100002}};
        game.as.callables = {{"bctest_twice", 0}, {"scr_add", 0}};
        game.scripts = {{"scr_add", 1}};
        game.codes = {
            {"main", R"(
                push.d 20
                conv.d.v
                call.i bctest_twice 1
                pop.v.v local.total
                push.d 2
                conv.d.v
                push.v local.total
                call.i scr_add 2
                ret.v
            )"},
            {"scr_add", R"(
                push.d 1.5
                pop.v.d local.total
                push.v local.total
                push.s "added"
                popz.s
                ret.v
            )"},
        };
    }
    ~BytecodeLoad() override {
        Script_FreeAll();  // their code objects point into the buffers
        Bytecode_FreeAll();
        g_GameRunsBytecode = false;
    }
    BytecodeGame game;
    TestGameData data;
};

}  // namespace

TEST_F(BytecodeLoad, ReferencesArePatchedAndTheCodeRuns) {
    ASSERT_TRUE(data.Load(game.Build())) << GameData_LastError();
    EXPECT_TRUE(g_GameRunsBytecode);
    ASSERT_EQ(Bytecode_Count(), 2);
    CCode main(0, false);
    ASSERT_NE(main.vm, nullptr);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    VM_ExecuteCode(&main, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(result.kind, ValueKind::Real);
    EXPECT_EQ(result.real, 1.5);  // the script's own local, not the caller's
    // The local's references now hold its id, with their flag bits kept.
    const VMBuffer* b = Bytecode_Buffer(0);
    uint32_t ref;
    std::memcpy(&ref, b->code + 28, 4);
    EXPECT_EQ(ref, 0xA0000000u | 100002u);
    std::memcpy(&ref, b->code + 20, 4);
    EXPECT_EQ(ref, uint32_t(Builtin_FindIndex("bctest_twice")));
}

TEST_F(BytecodeLoad, MalformedEntriesFailTheLoad) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"b 9", "branch target"},
        {"push.d 1\n.word 0xC0000000\n.word 0", "operand runs past"},
        {"push.s #7\npopz.s", "string index"},
    };
    for (const Case& c : cases) {
        BytecodeGame bad = game;
        bad.codes[1].text = c.body;
        EXPECT_FALSE(data.Load(bad.Build())) << c.body;
        EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
        EXPECT_NE(std::string(GameData_LastError()).find("code entry 1"), std::string::npos) << GameData_LastError();
    }
    // A chain whose next occurrence leaves the code.
    std::vector<uint8_t> bytes = game.Build();
    GameDataView view{bytes.data(), uint32_t(bytes.size())};
    GameDataChunk vari{};
    ASSERT_TRUE(GameData_FindChunk(view, "VARI", &vari));
    uint32_t first;
    std::memcpy(&first, bytes.data() + vari.offset + 12 + 16, 4);
    const uint32_t broken = 0xA0000000u | 0x07FFFFF0u;  // a distance far past the code
    std::memcpy(bytes.data() + first + 4, &broken, 4);
    EXPECT_FALSE(data.Load(bytes));
    EXPECT_NE(std::string(GameData_LastError()).find("outside the code"), std::string::npos) << GameData_LastError();
    // A chain that comes back to an occurrence it passed.
    bytes = game.Build();
    const uint32_t loop = 0xA0000000u;  // distance 0: the same operand again
    std::memcpy(bytes.data() + first + 4, &loop, 4);
    EXPECT_FALSE(data.Load(bytes));
    EXPECT_NE(std::string(GameData_LastError()).find("loops"), std::string::npos) << GameData_LastError();
}
