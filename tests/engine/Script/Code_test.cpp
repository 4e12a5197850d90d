// Code objects, the code list and the script table.
#include <gtest/gtest.h>

#include "engine/Run/TestGame.h"
#include "support/OneUnitLink.h"

using namespace testgame;

namespace {

class CodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        InstallCode();
    }
    void TearDown() override { Reset(); }
};

// A negative code id still takes a slot, but looking that slot up gives null. An id beyond the
// code count is refused with -1 and takes no slot, so the list ends with 2 entries after three
// calls.
TEST_F(CodeTest, CodeListAddNeverHandsOutAnInvalidSlot) {
    int a = CodeList_Add(3, false);
    int none = CodeList_Add(-1, false);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(none, 1);
    EXPECT_EQ(CodeList_Get(none), nullptr);
    EXPECT_EQ(CodeList_Add(kCodeCount + 5, false), -1);
    EXPECT_EQ(CodeList_Get(-1), nullptr);
    EXPECT_EQ(CodeList_Get(a)->code_id, 3);
    EXPECT_EQ(CodeList_Count(), 2);
}

TEST_F(CodeTest, CodeRunsItsCompiledFunctionForSelfAndOther) {
    CInstance self(0, 0, 1, -1, false), other(0, 0, 2, -1, false);
    std::vector<std::pair<int, int>> calls;
    // Packs both ids into one number: self 1 and other 2 give 12, and swapped instances would give
    // 21.
    CurrentHandler() = [&](int code, CInstance* s, CInstance* o) { calls.push_back({code, s->id * 10 + o->id}); };
    CCode code(7, false);
    EXPECT_TRUE(Code_Run(&self, &other, &code, nullptr, false));
    // With execution disabled the run still reports success but never reaches the handler, so only
    // one call is recorded for the two runs.
    CodeExecutionDisabled = true;
    EXPECT_TRUE(Code_Run(&self, &other, &code, nullptr, false));
    CodeExecutionDisabled = false;
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, 12}}));
}

TEST_F(CodeTest, ConstantCodeIntoTheSameResultHoldsOneReference) {
    CCode code(-1, false);
    code.kind = CODE_KIND_CONSTANT;
    ScriptValue_InitUndefined(&code.constant);
    ScriptValue_SetString(&code.constant, "k");
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    Code_Run(nullptr, nullptr, &code, &result, false);
    Code_Run(nullptr, nullptr, &code, &result, false);
    // One reference belongs to the constant and one to the result. The second run has to release
    // the string that the result already held, or the count would be 3.
    EXPECT_EQ(code.constant.str->refCount, 2);
    ScriptValue_Free(&result);
}

TEST_F(CodeTest, CodeObjectsJoinTheEngineListUnlessTheirIdIsNegative) {
    int before = Code_ListCount();
    {
        // Only `a` joins the list, so the count rises by one for two objects. It leaves again when
        // the scope ends.
        CCode a(1, false), b(-1, false);
        EXPECT_EQ(Code_ListCount(), before + 1);
        EXPECT_EQ(a.kind, CODE_KIND_RUN);
        EXPECT_STREQ(a.name, "ksl_test");
    }
    EXPECT_EQ(Code_ListCount(), before);
}

// Checks from inside a running script that the argument globals describe the same call as its
// parameters. It reads args[0], so it must be called with at least one argument.
ScriptValue* ArgScript(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    EXPECT_EQ(ScriptArgumentCount, argc);
    EXPECT_EQ(ScriptArgumentValues, args[0]);
    ScriptValue_SetReal(result, argc);
    return result;
}

TEST_F(CodeTest, ScriptTableFindExecuteAndArguments) {
    // Static, because the engine is given pointers to the link and its entries and these must not
    // dangle once the test returns.
    static CompiledScriptEntry entries[] = {{"s0", reinterpret_cast<CompiledFunction>(&ArgScript)},
                                            {"s1", reinterpret_cast<CompiledFunction>(&ArgScript)}};
    static CompiledGameLink link{};
    link.scripts = entries;
    link.compiledFunctionCount = 2;
    CompiledGameLink_SetCurrent(&link);
    Script_Add("twin", 0);
    Script_Add("twin", 1);
    ASSERT_TRUE(Script_Prepare());
    // Both scripts share a name, and the search gives the one added later: index 1, not 0.
    EXPECT_EQ(Script_Find("twin"), 1);
    EXPECT_EQ(Script_Find("nope"), -1);
    EXPECT_STREQ(Script_GetName(7), "<undefined>");
    ScriptValue args[2];
    ScriptValue_InitUndefined(&args[0]);
    ScriptValue_SetString(&args[0], "held");
    ScriptValue_InitReal(&args[1], 2);
    SharedString* held = args[0].str;
    held->refCount++;  // keep it alive to watch the release
    ScriptArgumentBlock block{2, args};
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    EXPECT_TRUE(Script_Execute(1, nullptr, nullptr, 2, &result, &block));
    EXPECT_EQ(result.real, 2);
    // The count went from 1 to 2 by hand above. Script_Execute released the argument's own
    // reference and left the value undefined, so only the test's reference remains, and the last
    // line drops it.
    EXPECT_EQ(held->refCount, 1);
    EXPECT_EQ(args[0].kind, ValueKind::Undefined);
    EXPECT_EQ(ScriptArgumentValues, nullptr);
    EXPECT_FALSE(Script_Execute(9, nullptr, nullptr, 0, &result, nullptr));
    held->Release();
}

// Reports the argument count it was given without touching the arguments, so it can also be called
// with none.
ScriptValue* CountScript(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue**) {
    ScriptValue_SetReal(result, argc);
    return result;
}

TEST_F(CodeTest, ScriptExecuteNeverPassesMoreArgumentsThanTheBlockHolds) {
    CompiledGameLink_SetCurrent(OneUnitLink<CountScript>("s0"));
    Script_Add("count", 0);
    ASSERT_TRUE(Script_Prepare());
    ScriptValue args[1];
    ScriptValue_InitReal(&args[0], 1);
    ScriptArgumentBlock block{1, args};
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    // Five arguments are asked for but the block holds one, so the script sees 1. Without a block,
    // a request for three becomes 0.
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 5, &result, &block));
    EXPECT_EQ(result.real, 1);
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 3, &result, nullptr));
    EXPECT_EQ(result.real, 0);
}

int g_ExtensionSeenId;

bool EchoExtension(int id, int argc, ScriptValue* args, ScriptValue* result) {
    g_ExtensionSeenId = id;
    // The function may do what it likes with its copies.
    ScriptValue_Assign(result, &args[argc - 1]);
    for (int i = 0; i < argc; i++) ScriptValue_SetUndefined(&args[i]);
    return true;
}

TEST_F(CodeTest, ExtensionCallsLeaveTheCallersArgumentsAlone) {
    ScriptValue text, result;
    ScriptValue_InitUndefined(&text);
    ScriptValue_SetString(&text, "arg");
    ScriptValue_InitUndefined(&result);
    ScriptValue* args[] = {&text};
    Extension_CallById(nullptr, nullptr, &result, 1, 500003, args);
    EXPECT_EQ(result.kind, ValueKind::Undefined);  // no extension subsystem: nothing runs
    g_ExtensionCall = EchoExtension;
    // Id 500003 reaches the extension function as 3. That function clears its arguments, yet
    // `text` must keep its string, since it works on copies.
    Extension_CallById(nullptr, nullptr, &result, 1, 500003, args);
    // The hook is global, so it is removed before any assertion can end the test early.
    g_ExtensionCall = nullptr;
    EXPECT_EQ(g_ExtensionSeenId, 3);
    ASSERT_EQ(result.kind, ValueKind::String);
    EXPECT_EQ(result.str, text.str);
    EXPECT_EQ(text.str->refCount, 2);  // the caller's and the result's
    ScriptValue_Free(&result);
    EXPECT_EQ(text.str->refCount, 1);
    ScriptValue_Free(&text);
}

}  // namespace
