#include <gtest/gtest.h>

#include <cmath>

#include "Code/BuiltinTable.h"
#include "Code/VMBreakpoint.h"
#include "Code/VM_Exec.h"
#include "Debug/DebugLink.h"
#include "Object/Instance_Class.h"
#include "Variable/BuiltinVar.h"
#include "Object/VXObjectBase.h"
#include "Script/Script_Main.h"
#include "support/BytecodeRun.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

std::vector<std::string> g_Shown;

void TestShow(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    std::string line;
    for (int i = 0; i < argc; i++) {
        if (i) line += ",";
        if (args[i].kind == ValueKind::String) line += ScriptValue_GetText(&args[i]);
        else line += std::to_string(int64_t(ScriptValue_ToReal(&args[i])));
    }
    g_Shown.push_back(line);
    ScriptValue_SetReal(result, argc);
}

// argument_count and argument0.. as the built-in variables read them.
void TestArg(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const int n = argc > 0 ? int(ScriptValue_ToReal(&args[0])) : -1;
    if (n < 0) ScriptValue_SetReal(result, ScriptArgumentCount);
    else if (n < ScriptArgumentCount) ScriptValue_Assign(result, &ScriptArgumentValues[n]);
}

int32_t Register(const char* name, BuiltinFunction f) {
    if (Builtin_FindIndex(name) < 0) Builtin_Register(name, f, -1, 0);
    return Builtin_FindIndex(name);
}

class VMExecTest : public ::testing::Test {
protected:
    BytecodeRun run;
    void SetUp() override {
        g_Shown.clear();
        run.as.callables["show"] = Register("vmtest_show", TestShow);
        run.as.callables["arg"] = Register("vmtest_arg", TestArg);
    }
    double Number(const std::string& text) {
        ScriptValue v = run.Run(text);
        const double d = v.kind == ValueKind::Int32 ? v.i32 : v.kind == ValueKind::Int64 ? double(v.i64) : v.real;
        ScriptValue_Free(&v);
        return d;
    }
};

}  // namespace

TEST_F(VMExecTest, ResultsOfCodeEndings) {
    EXPECT_EQ(Number("push.d 2.5\nret.d"), 2.5);
    EXPECT_EQ(Number("push.i 7\nret.i"), 7);                 // a 4-byte element comes back whole
    ScriptValue v = run.Run("ret.e");
    EXPECT_EQ(v.kind, ValueKind::Undefined);
    // Code that ends without ret gives its top value, or leaves the result.
    EXPECT_EQ(Number("push.d 4\nconv.d.v"), 4);
    ScriptValue untouched;
    ScriptValue_InitReal(&untouched, 9);
    VM_ExecuteCode(run.Code("push.d 1\npopz.d"), nullptr, nullptr, &untouched, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(untouched.real, 9);
    EXPECT_EQ(Number("push.d 1\nconv.d.v\nexit.e\npush.d 2\nconv.d.v"), 1);
    // Inside a with-loop the top may be the loop's record, no value: an
    // exit there leaves the result, and a ret gives its value.
    ScriptValue_InitReal(&untouched, 9);
    VM_ExecuteCode(run.Code("push.i -1\npushenv end\nbody: exit.e\nend: popenv body"), nullptr, nullptr, &untouched,
                   nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(untouched.kind, ValueKind::Real);
    EXPECT_EQ(untouched.real, 9);
    EXPECT_EQ(Number("push.i -1\npushenv end\nbody: push.d 5\nret.d\nend: popenv body"), 5);
}

TEST_F(VMExecTest, ScriptCallsReturnAndRunOffTheirEnd) {
    run.Script("twice", "push.i 0\nconv.i.v\ncall.i arg 1\npush.d 2\nmul.d.v\nret.v");
    run.Script("falls_off", "push.d 5\npopz.d");
    run.Script("exits", "exit.e");
    run.Script("undefined", "ret.e");
    EXPECT_EQ(Number("push.d 21\nconv.d.v\ncall.i twice 1\nret.v"), 42);
    EXPECT_EQ(Number("call.i falls_off 0\nret.v"), 0);
    EXPECT_EQ(Number("call.i exits 0\nret.v"), 0);
    ScriptValue u = run.Run("call.i undefined 0\nret.v");
    EXPECT_EQ(u.kind, ValueKind::Undefined);
    // A script without bytecode leaves real 0 in place of its arguments.
    const int32_t bare = VM_CALL_SCRIPT_BASE + Script_Add("vmtest_bare", -1);
    run.as.callables["bare"] = bare;
    EXPECT_EQ(Number("push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncall.i bare 2\nret.v"), 0);
    // script_execute takes its first argument as the script index.
    run.as.callables["script_execute"] = VM_CALL_SCRIPT_EXECUTE;
    const std::string index = std::to_string(run.as.callables["twice"] - VM_CALL_SCRIPT_BASE);
    EXPECT_EQ(Number("push.d 4\nconv.d.v\npush.d " + index + "\nconv.d.v\ncall.i script_execute 2\nret.v"), 8);
}

// An int below a call's arguments leaves them 4 bytes off the 16-byte grid
// (damaged or hand-made bytecode): the script still reads its argument as a
// whole value, and the int is where it was when the script returns.
TEST_F(VMExecTest, ArgumentsOffTheGridAreReadWholeAndTheStackComesBack) {
    run.Script("twice", "push.i 0\nconv.i.v\ncall.i arg 1\npush.d 2\nmul.d.v\nret.v");
    EXPECT_EQ(Number("push.i 7\npush.d 21\nconv.d.v\ncall.i twice 1\nadd.v.i\nret.v"), 49);
    EXPECT_EQ(Number("push.i 7\npush.i 8\npush.d 21\nconv.d.v\ncall.i twice 1\nadd.v.i\nadd.v.i\nret.v"), 57);
}

TEST_F(VMExecTest, DeepRecursionGrowsTheStackAndKeepsArguments) {
    // sum(n) = n + sum(n - 1), with argument_count checked at every level.
    run.as.callables["sum"] = VM_CALL_SCRIPT_BASE + Script_Count();
    run.Script("sum", R"(
        push.i 0
        conv.i.v
        call.i arg 1
        push.d 0.5
        set.d.v <=
        bf more
        push.d 0
        conv.d.v
        ret.v
  more: push.i 3
        conv.i.v
        push.i 0
        conv.i.v
        call.i arg 1
        push.d 1
        sub.d.v
        call.i sum 2
        push.i -1
        conv.i.v
        call.i arg 1
        push.d 2
        set.d.v ==
        bt counted
        push.d -1000000
        conv.d.v
        ret.v
counted: push.i 0
        conv.i.v
        call.i arg 1
        add.v.v
        ret.v
    )");
    // 3,000 levels of a frame and two arguments outgrow 16 KB many times.
    EXPECT_EQ(Number("push.i 3\nconv.i.v\npush.d 3000\nconv.d.v\ncall.i sum 2\nret.v"), 3000.0 * 3001 / 2);
    EXPECT_EQ(ScriptArgumentValues, nullptr);
}

TEST_F(VMExecTest, LocalsAndConstants) {
    run.as.AddString("ab");
    const char* product = R"(
        push.d 6
        pop.v.d local.a
        push.i 7
        conv.i.v
        pop.v.v local.b
        push.v local.a
        push.l.v local.b
        mul.v.v
        ret.v
    )";
    EXPECT_EQ(Number(product), 42);
    ScriptValue s = run.Run("push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nconv.s.v\nret.v");
    EXPECT_STREQ(ScriptValue_GetText(&s), "abcd");
    ScriptValue_Free(&s);
}

TEST_F(VMExecTest, ArrayIndexCheck) {
    RuntimeErrorCapture errors;
    for (int index : {0, 31999}) {
        run.Run("push.i " + std::to_string(index) + "\nbreak -1\npopz.i");
        EXPECT_EQ(errors.Take(), "") << index;
    }
    run.Run("push.i -1\nbreak -1\npopz.i");
    EXPECT_EQ(errors.Take(), "Array index must be positive");
    run.Run("push.i 32000\nbreak -1\npopz.i");
    EXPECT_EQ(errors.Take(), "Array index must be < 32000");
}

TEST_F(VMExecTest, BranchesPumpOncePer4096) {
    static int pumps = 0;
    auto saved = g_VMMessagePump;
    g_VMMessagePump = [] { pumps++; };
    g_VMBranchCount = 0;
    pumps = 0;
    // 4,096 taken branches back plus one not taken.
    run.Run(R"(
        push.i 4096
        pop.v.i local.a
  loop: push.v local.a
        push.d 1
        sub.d.v
        pop.v.v local.a
        push.v local.a
        push.d 0
        set.d.v >
        bt loop
    )");
    g_VMMessagePump = saved;
    EXPECT_EQ(g_VMBranchCount, 4096u);
    EXPECT_EQ(pumps, 1);
}

// An error while errors are suppressed (a debugger evaluation) ends the
// running code; one raised by what the pump runs ends it too, rather than
// the branch that pumped taking the code back into its loop.
TEST_F(VMExecTest, APumpThatEndsTheCodeEndsALoop) {
    static int pumps = 0;
    auto saved = g_VMMessagePump;
    g_VMMessagePump = [] {
        if (++pumps > 3) g_VMCurrent->codeLength = 0;  // the loop would not end: stop the test's run
        g_ErrorsSuppressed = true;
        Error_RuntimeVM(g_VMCurrent, "evaluation stopped");
        g_ErrorsSuppressed = false;
    };
    for (const char* loop : {"top: b top", "top: push.i 1\nbt top", "top: push.i 0\nbf top"}) {
        pumps = 0;
        g_VMBranchCount = 0;
        run.Run(loop);
        EXPECT_EQ(pumps, 1) << loop;
        EXPECT_EQ(g_VMBranchCount, 4096u) << loop;
    }
    g_VMMessagePump = saved;
    g_ErrorOccurred = false;
}

TEST_F(VMExecTest, AnArmedBreakpointRunsTheInstructionItStandsFor) {
    // The break word over push.d decodes without an operand; the break runs
    // the restored push with its 8-byte operand and the code goes on after it.
    CCode* code = run.Code("push.d 3\npush.d 4\nadd.d.d\nret.d");
    auto* at = reinterpret_cast<uint32_t*>(code->vm->code + 12);
    VMBreakpoint_Set(at, 0, nullptr);
    VMBreakpoint_ArmAll();
    ASSERT_EQ(*at, VM_BREAKPOINT_WORD);
    g_Debugger.connected = true;  // the debugger loop
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
    g_Debugger.connected = false;
    EXPECT_EQ(result.real, 7);
    EXPECT_EQ(*at, VM_BREAKPOINT_WORD);  // armed again
    VMBreakpoint_DisarmAll();
    VMBreakpoint_ClearAll();
}

// A break that no breakpoint put there (none the load check lets through)
// stands for itself: run again after the disarming, it would recurse until
// the stack ran out. It is an error, and the code goes on after it.
TEST_F(VMExecTest, ABreakThatCoversNoInstructionIsAnError) {
    CCode* code = run.Code("push.d 1\nbreak 0\npush.d 2\nadd.d.d\nret.d");
    for (const bool debugger : {false, true}) {
        RuntimeErrorCapture errors;
        g_Debugger.connected = debugger;  // the fast loop, then the debugger's
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
        g_Debugger.connected = false;
        EXPECT_EQ(errors.Take(), "break :: the break at offset 12 stands for no instruction") << debugger;
        EXPECT_EQ(result.real, 3) << debugger;
    }
}

TEST_F(VMExecTest, PopIntoABuiltInVariable) {
    BuiltinVar_Init();
    CInstance self(0, 0, 100042, -1, false);
    run.as.variables["x"] = BuiltinVar_Find("x");
    run.Run("push.d 12.5\npop.i.d self.x", &self);
    EXPECT_EQ(self.x, 12.5f);  // the instance moved
    RuntimeErrorCapture errors;
    run.Run("push.d 1\npop.i.d all.x", &self);
    EXPECT_EQ(errors.Take(), "Pop :: Execution Error - Variable references invalid object (-3).x");
}

// A game without script objects has none of their scopes: a selector
// popped from the stack that names one fails as an invalid scope, and the
// value below stays where it was (those scopes would take it as their
// object).
TEST_F(VMExecTest, AnObjectScopeFromTheStackFailsInATypedGame) {
    std::vector<double> results;
    std::vector<std::string> messages;
    {
        RuntimeErrorCapture errors;
        for (const char* code : {"push.d 1\nconv.d.v\npush.i -9\npush.v stack.a\npopz.v\nret.v",
                                 "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npush.i -10\npop.v.v stack.a\nret.v"}) {
            results.push_back(Number(code));
            messages.push_back(errors.Take());
        }
    }
    EXPECT_EQ(results, (std::vector<double>{1, 1}));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Variable <unknown_object>.<unknown variable>(100000, -2147483648) not set before reading it.",
                  "Pop :: Execution Error - Variable references invalid object (-10).<unknown variable>"}));
}

// A built-in called with fewer arguments than it is registered with reads
// the rest as undefined, not as the stack below them.
TEST_F(VMExecTest, ABuiltInsMissingArgumentsReadAsUndefined) {
    static std::vector<ValueKind> kinds;
    if (Builtin_FindIndex("vmtest_reads_two") < 0)
        Builtin_Register("vmtest_reads_two", [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
            kinds = {args[0].kind, args[1].kind};
        }, 2, 0);
    run.as.callables["reads_two"] = Builtin_FindIndex("vmtest_reads_two");
    run.Run("push.d 7\nconv.d.v\npush.d 1\nconv.d.v\ncall.i reads_two 1\npopz.v\npopz.v");
    EXPECT_EQ(kinds, (std::vector<ValueKind>{ValueKind::Real, ValueKind::Undefined}));
}

TEST_F(VMExecTest, DiscardingAnUnsetValueReportsAndDropsIt) {
    run.as.callables["unset"] = Register("vmtest_unset", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
        ScriptValue_InitUnset(r);
    });
    RuntimeErrorCapture errors;
    EXPECT_EQ(Number("push.d 2\ncall.i unset 0\npopz.v\nret.d"), 2);  // the 16 bytes went, the 8 below remain
    EXPECT_EQ(errors.Take(), "DoPopNull : Could not find variable");
}

TEST_F(VMExecTest, ReadingUnsetValuesReports) {
    std::vector<std::string> messages;
    {
        RuntimeErrorCapture errors;
        for (const char* text : {"push.l.v local.c\npopz.v", "push.v unset.a\npopz.v", "popz.v\npopz.v"}) {
            run.Run(text);
            messages.push_back(errors.Take());
        }
    }
    const std::vector<std::string> expected = {
        "local variable <unknown variable>(100002, -2147483648) not set before reading it.",
        "Variable <unknown_object>.<unknown variable>(100000, -2147483648) not set before reading it.",
        // The stack is never read past the code's own frame.
        "Stack underflow in test_code",
    };
    EXPECT_EQ(messages, expected);
}

TEST_F(VMExecTest, NestedActivationsStopAtTheDepthLimit) {
    // A built-in that runs code again, each level one activation deeper.
    static BytecodeRun* self = nullptr;
    static CCode* again = nullptr;
    static int depth = 0, deepest = 0;
    self = &run;
    (void)self;
    auto reenter = [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
        depth++;
        if (depth > deepest) deepest = depth;
        VM_ExecuteCode(again, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
        depth--;
    };
    run.as.callables["reenter"] = Register("vmtest_reenter", reenter);
    again = run.Code("call.i reenter 0\npopz.v", "deep_code");
    ShownDialogs().clear();
    VM_ExecuteCode(again, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(deepest, VM_MAX_NESTING);
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_EQ(ShownDialogs().back().caption, "Stack overflow...");
    EXPECT_EQ(ShownDialogs().back().text, "deep_code");
    ShownDialogs().clear();
    EXPECT_EQ(g_VMCurrent, nullptr);
}

// A recursion without end stops where the stack may grow no further: every
// frame is left as a return leaves it (their locals go back), and the run
// gives no result, since what the stack holds then is no value of its.
// An error while errors are suppressed ends a run the same way.
TEST_F(VMExecTest, ARunCutShortLeavesItsFramesAndGivesNoResult) {
    run.as.callables["again"] = VM_CALL_SCRIPT_BASE + Script_Count();
    run.Script("again", "push.i 7\ncall.i again 0\nret.v");
    run.Script("fails", "push.s \"x\"\npush.d 1\nadd.d.s\nret.v");  // a type error
    run.Script("calls_fails", "call.i fails 0\nret.v");
    struct Case {
        const char* code;
        bool suppressed;
    };
    for (const Case& c : {Case{"call.i again 0\nret.v", false}, Case{"call.i calls_fails 0\nret.v", true}}) {
        ShownDialogs().clear();
        const int objects = ObjectTable_Count();
        const int64_t popped = g_VMFramesPopped;
        g_ErrorsSuppressed = c.suppressed;
        ScriptValue result = run.Run(c.code);
        g_ErrorsSuppressed = false;
        g_ErrorOccurred = false;
        EXPECT_EQ(result.kind, ValueKind::Undefined) << c.code;
        EXPECT_EQ(ObjectTable_Count(), objects) << c.code << ": every frame's locals went back";
        EXPECT_GT(g_VMFramesPopped, popped) << c.code;
        EXPECT_EQ(c.suppressed, ShownDialogs().empty()) << c.code;
        if (!c.suppressed && !ShownDialogs().empty()) {
            EXPECT_EQ(ShownDialogs().back().caption, "Stack overflow...");
        }
    }
    ShownDialogs().clear();
    EXPECT_EQ(g_VMCurrent, nullptr);
}

// Each frame's locals live beside the stack: with a game's largest local
// count a recursion stops at the locals' ceiling, far short of the stack's.
TEST_F(VMExecTest, ARecursionOfLargeLocalsStopsAtTheirCeiling) {
    run.as.callables["again"] = VM_CALL_SCRIPT_BASE + Script_Count();
    run.Script("again", "call.i again 0\nret.v");
    g_VMLocalCount = 65535;
    ShownDialogs().clear();
    const int64_t popped = g_VMFramesPopped;
    run.Run("call.i again 0\nret.v");
    const int64_t frames = g_VMFramesPopped - popped;
    EXPECT_EQ(frames, VM_MAX_LOCALS_BYTES / (65535 * 16)) << "the frames made before the ceiling";
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_EQ(ShownDialogs().back().caption, "Stack overflow...");
    ShownDialogs().clear();
}

TEST_F(VMExecTest, TraceLinesNameCodeAndScriptCalls) {
    run.Script("traced", "ret.e");
    g_VMTrace = true;
    ConsoleCapture console;
    run.Run("call.i traced 0\npopz.v");
    g_VMTrace = false;
    EXPECT_NE(console.text.find("script = test_code\n"), std::string::npos) << console.text;
    EXPECT_NE(console.text.find("script call = traced\n"), std::string::npos) << console.text;
}
