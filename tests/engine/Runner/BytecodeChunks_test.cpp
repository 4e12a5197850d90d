// Game data that carries bytecode: the CODE, VARI and FUNC readers patch
// the references, check every body, and the codes run in the interpreter.
#include <gtest/gtest.h>

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/VM_Exec.h"
#include "Core/GameData.h"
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

// Makes CODE entry `entry` run from the body of entry `owner`, from `start` on,
// as a function defined in a script's body is laid out.
void StartInside(std::vector<uint8_t>& bytes, uint32_t entry, uint32_t owner, uint32_t start) {
    GameDataView view{bytes.data(), uint32_t(bytes.size())};
    GameDataChunk code{};
    ASSERT_TRUE(GameData_FindChunk(view, "CODE", &code));
    auto word = [&](uint32_t at) {
        uint32_t w;
        std::memcpy(&w, bytes.data() + at, 4);
        return w;
    };
    auto put = [&](uint32_t at, uint32_t w) { std::memcpy(bytes.data() + at, &w, 4); };
    const uint32_t from = word(code.offset + 4 + 4 * owner), to = word(code.offset + 4 + 4 * entry);
    const uint32_t body = from + 12 + word(from + 12);
    put(to + 4, word(from + 4));
    put(to + 12, body - (to + 12));
    put(to + 16, start);
}

TEST_F(BytecodeLoad, AnEntryInsideAnotherEntrysBodyRunsFromItsStart) {
    game.codes = {{"main", R"(
                push.d 1
                conv.d.v
                ret.v
                push.d 20               ; 20: where the second entry starts
                conv.d.v
                call.i bctest_twice 1
                ret.v
            )"},
                  {"scr_add", "ret.v"}};
    struct Case {
        uint32_t start;
        const char* error;  // null: it loads
    };
    const Case cases[] = {
        {20, nullptr},
        {24, "entry is not an instruction"},  // the operand of push.d
        {22, "is not a word"},
        {48, "is not a word"},  // the body's end
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = game.Build();
        StartInside(bytes, 1, 0, c.start);
        const bool loaded = data.Load(bytes);
        EXPECT_EQ(loaded, c.error == nullptr) << c.start << ": " << GameData_LastError();
        if (c.error) {
            EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
            continue;
        }
        EXPECT_EQ(Bytecode_Buffer(1), Bytecode_Buffer(0)) << "one body, one buffer";
        struct Run {
            int32_t id, entry;
            double result;
        };
        for (const Run& r : {Run{0, 0, 1}, Run{1, 20, 40}}) {
            CCode code(r.id, false);
            EXPECT_EQ(code.vm_entry, r.entry);
            ScriptValue result;
            ScriptValue_InitUndefined(&result);
            VM_ExecuteCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
            EXPECT_EQ(result.real, r.result) << r.id;
        }
    }
}

std::vector<double> g_Noted;
void Note(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc > 0) g_Noted.push_back(ScriptValue_ToReal(&args[0]));
    ScriptValue_SetReal(result, 0);
}

// In the script-object mode preparing the scripts runs, once, each whose
// code starts its body (a script's top-level code), not those that start
// inside one (the functions it defines), which wait for their calls.
TEST_F(BytecodeLoad, PreparingRunsTopLevelScriptsOnceInTheObjectMode) {
    if (Builtin_FindIndex("bctest_note") < 0) Builtin_Register("bctest_note", Note, 1, 0);
    game.as.callables["bctest_note"] = 0;
    game.codes = {{"scr_top", R"(
                push.d 1
                conv.d.v
                call.i bctest_note 1
                popz.v
                exit.d
                push.d 2                ; 32: scr_inner
                conv.d.v
                call.i bctest_note 1
                popz.v
                exit.d
            )"},
                  {"scr_inner", "exit.d"},
                  {"scr_alone", "push.d 3\nconv.d.v\ncall.i bctest_note 1\npopz.v\nexit.d"}};
    game.scripts = {{"scr_top", 0}, {"scr_inner", 1}, {"scr_alone", 2}};
    for (const bool mode : {true, false}) {
        std::vector<uint8_t> bytes = game.Build();
        StartInside(bytes, 1, 0, 32);
        ASSERT_TRUE(data.Load(bytes)) << GameData_LastError();
        GameData_EditState().scriptObjectMode = mode;
        g_Noted.clear();
        EXPECT_TRUE(Script_Prepare());
        GameData_EditState().scriptObjectMode = false;
        const std::vector<double> expected = mode ? std::vector<double>{1, 3} : std::vector<double>{};
        EXPECT_EQ(g_Noted, expected) << "mode " << mode;
    }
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
        {"push.d 1\nbreak 0\nret.d", "at offset 12: a debugger break"},
        {"push.d 1\npopz.v\nret.v", "at offset 12: it takes a value where the stack holds a 8-byte number"},
    };
    for (const Case& c : cases) {
        BytecodeGame bad = game;
        bad.codes[1].text = c.body;
        EXPECT_FALSE(data.Load(bad.Build())) << c.body;
        EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
        EXPECT_NE(std::string(GameData_LastError()).find("code entry scr_add"), std::string::npos)
            << GameData_LastError();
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
    // Each names the code whose operand sent the chain where it fails.
    const std::string named = "code entry main: variable total: ";
    EXPECT_NE(std::string(GameData_LastError()).find(named + "occurrence 1 at offset"), std::string::npos)
        << GameData_LastError();
    EXPECT_NE(std::string(GameData_LastError()).find("outside the code"), std::string::npos) << GameData_LastError();
    // A chain that comes back to an occurrence it passed.
    bytes = game.Build();
    const uint32_t loop = 0xA0000000u;  // distance 0: the same operand again
    std::memcpy(bytes.data() + first + 4, &loop, 4);
    EXPECT_FALSE(data.Load(bytes));
    EXPECT_NE(std::string(GameData_LastError()).find(named + "occurrence chain loops"), std::string::npos)
        << GameData_LastError();
}

// A name that nothing registered refuses the load, naming the code that
// first uses it.
TEST_F(BytecodeLoad, ANameNothingKnowsIsRefusedWithTheCodeThatUsesIt) {
    game.as.variables["bctest_no_variable"] = 3;  // a built-in variable's slot
    game.as.callables["bctest_no_function"] = 0;
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"push.v builtin.bctest_no_variable\nret.v",
         "code entry scr_add: Error on load\nUnable to find variable bctest_no_variable\n"},
        {"push.d 1\ncall.i bctest_no_function 0\nret.v",
         "code entry scr_add: Error on load\nUnable to find function bctest_no_function\n"},
    };
    for (const Case& c : cases) {
        BytecodeGame bad = game;
        bad.codes[1].text = c.body;
        EXPECT_FALSE(data.Load(bad.Build())) << c.body;
        EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
    }
}

// A game with code but without its variable or function table would run
// unpatched names (a chain distance read as a built-in's id) and bodies no
// check had seen; it is refused, naming the first code that needs the table.
TEST_F(BytecodeLoad, CodeWithoutItsTablesIsRefused) {
    game.codes[0].text = "push.d 20\nconv.d.v\ncall.i bctest_twice 1\nret.v";  // calls, no variables
    game.codes[1].text = "push.v local.total\nb -9\nret.v";                    // a variable, a bad branch
    struct Case {
        const char* table;
        bool leftOut;
        const char* error;
    };
    const Case cases[] = {
        {"FUNC", true, "FUNC: code entry main: the game has code but its function table (FUNC) is missing"},
        {"FUNC", false, "FUNC: code entry main: the game has code but its function table (FUNC) is empty"},
        {"VARI", true, "VARI: code entry scr_add: the game has code but its variable table (VARI) is missing"},
        {"VARI", false, "VARI: code entry scr_add: the game has code but its variable table (VARI) is empty"},
    };
    for (const Case& c : cases) {
        BytecodeGame bad = game;
        (c.leftOut ? bad.omitted : bad.emptied).insert(c.table);
        EXPECT_FALSE(data.Load(bad.Build())) << c.error;
        EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
    }
    // With both tables the bad branch is what refuses it.
    EXPECT_FALSE(data.Load(game.Build()));
    EXPECT_NE(std::string(GameData_LastError()).find("code entry scr_add: at offset 8: branch target"),
              std::string::npos)
        << GameData_LastError();
}

// Data of format version 14 and earlier: VARI entries without scope and
// slot (29-bit chain distances), FUNC without its count, CODE entries with
// the body after the length, and the old opcode numbering. Each line pairs
// the old top byte with the instruction it becomes.
TEST_F(BytecodeLoad, OldLayoutLoadsAndRunsLikeItsNewTwin) {
    struct Line {
        uint8_t old;
        const char* text;
    };
    const Line main[] = {
        {0xC0, "push.d 20"},
        {0x03, "conv.d.v"},
        {0xDA, "call.i bctest_twice 1"},
        {0x41, "pop.v.v local.total"},  // 40
        {0xC0, "push.i 12"},
        {0xC0, "push.i 10"},
        {0x0C, "xor.i.i"},  // 6
        {0xC0, "push.i 3"},
        {0x0B, "or.i.i"},  // 7
        {0xC0, "push.i 2"},
        {0x0F, "shl.i.i"},  // 28
        {0xC0, "push.i 1"},
        {0x10, "shr.i.i"},  // 14
        {0xC0, "push.i 7"},
        {0x0A, "and.i.i"},  // 6
        {0x0D, "neg.i"},    // -6
        {0x0E, "not.i"},    // 5
        {0x82, "dup.i 0"},
        {0x04, "mul.i.i"},  // 25
        {0xC0, "push.i 7"},
        {0x06, "rem.i.i"},  // 3 (the quotient)
        {0xC0, "push.i 2"},
        {0x07, "mod.i.i"},  // 1
        {0xC0, "push.i 9"},
        {0x08, "add.i.i"},  // 10
        {0xC0, "push.i 2"},
        {0x09, "sub.i.i"},  // 8
        {0x03, "conv.i.d"},
        {0xC0, "push.d 2"},
        {0x05, "div.d.d"},  // 4
        {0x03, "conv.d.v"},
        {0xC0, "push.v local.total"},
        {0x08, "add.v.v"},
        {0x41, "pop.v.v local.total"},  // 44
        // Every comparison holds, else the code gives -1.
        {0xC0, "push.i 3"}, {0xC0, "push.i 4"}, {0x11, "set.i.i <"},  {0xB9, "bf fail"},
        {0xC0, "push.i 4"}, {0xC0, "push.i 4"}, {0x12, "set.i.i <="}, {0xB9, "bf fail"},
        {0xC0, "push.i 3"}, {0xC0, "push.i 3"}, {0x13, "set.i.i =="}, {0xB9, "bf fail"},
        {0xC0, "push.i 3"}, {0xC0, "push.i 4"}, {0x14, "set.i.i !="}, {0xB9, "bf fail"},
        {0xC0, "push.i 4"}, {0xC0, "push.i 4"}, {0x15, "set.i.i >="}, {0xB9, "bf fail"},
        {0xC0, "push.i 4"}, {0xC0, "push.i 3"}, {0x16, "set.i.i >"},  {0xB9, "bf fail"},
        // Five rounds of a loop.
        {0xC0, "push.i 0"},
        {0x03, "conv.i.v"},
        {0x41, "pop.v.v local.n"},
        {0xC0, "top: push.v local.n"},
        {0xC0, "push.i 1"},
        {0x08, "add.i.v"},
        {0x41, "pop.v.v local.n"},
        {0xC0, "push.v local.n"},
        {0xC0, "push.i 5"},
        {0x11, "set.i.v <"},
        {0xB8, "bt top"},
        // A with over no instance runs no round.
        {0xC0, "push.i -4"},
        {0xBB, "pushenv end"},
        {0x9E, "body: exit.e"},
        {0xBC, "end: popenv body"},
        {0xB7, "b over"},
        {0x9E, "fail: exit.e"},
        {0xC0, "over: push.v local.total"},
        {0xC0, "push.v local.n"},
        {0xC0, "push.d 100"},
        {0x03, "conv.d.v"},
        {0x04, "mul.v.v"},
        {0x08, "add.v.v"},
        {0xDA, "call.i scr_add 0"},
        {0x08, "add.v.v"},
        {0x9D, "ret.v"},  // 44 + 500 + 1.5
    };
    game.as.variables["n"] = 100003;
    game.codes[0].text.clear();
    for (const Line& l : main) {
        game.codes[0].text += std::string(l.text) + "\n";
        game.codes[0].oldTops.push_back(l.old);
    }
    game.codes[1].text = "push.d 1.5\npop.v.d local.total\npush.v local.total\nret.v";
    game.codes[1].oldTops = {0xC0, 0x41, 0xC0, 0x9D};

    // The twin in the current layout, then the old one.
    auto run = [&](std::vector<uint32_t>* words) {
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        if (!data.Load(game.Build())) {
            ADD_FAILURE() << GameData_LastError();
            return result;
        }
        CCode code(0, false);
        VM_ExecuteCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
        for (int i = 0; i < Bytecode_Count(); i++) {
            const VMBuffer* b = Bytecode_Buffer(i);
            for (uint32_t at : game.as.Assemble(game.codes[size_t(i)].text).starts) {
                uint32_t w;
                std::memcpy(&w, b->code + at, 4);
                words->push_back(w);
            }
        }
        Script_FreeAll();
        Bytecode_FreeAll();
        return result;
    };
    std::vector<uint32_t> newWords, oldWords;
    const ScriptValue twin = run(&newWords);
    EXPECT_EQ(twin.kind, ValueKind::Real);
    EXPECT_EQ(twin.real, 545.5);
    game.header.version = 14;
    g_VMLocalCount = 0;  // the old layout has no local count: the loader must size the locals
    const ScriptValue old = run(&oldWords);
    EXPECT_EQ(old.kind, ValueKind::Real);
    EXPECT_EQ(old.real, 545.5);
    // Every instruction word took the current numbering.
    ASSERT_EQ(oldWords.size(), newWords.size());
    for (size_t k = 0; k < newWords.size(); k++) EXPECT_EQ(oldWords[k], newWords[k]) << "instruction " << k;
}
