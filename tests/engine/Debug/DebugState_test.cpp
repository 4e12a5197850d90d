#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/DebugHandles.h"
#include "Code/VMBreakpoint.h"
#include "Debug/DebugWrite.h"
#include "Object/Instance_Class.h"
#include "support/BytecodeRun.h"

namespace {

// Reads a packet back in order.
struct Reader {
    const uint8_t* p;
    size_t left;
    template <class T>
    T Next() {
        T v{};
        EXPECT_GE(left, sizeof v);
        if (left < sizeof v) return v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        left -= sizeof v;
        return v;
    }
    uint32_t U32() { return Next<uint32_t>(); }
    uint64_t U64() { return Next<uint64_t>(); }
    double Real() {   // a Real value: its kind word, then the number
        EXPECT_EQ(U32(), 0u);
        return Next<double>();
    }
};

class DebugStateTest : public ::testing::Test {
protected:
    void SetUp() override { VMBreakpoint_Reset(); }
    void TearDown() override {
        VMBreakpoint_Reset();
        DebugHandle_ReleaseValues();
    }
    BytecodeRun run;
};

// An instruction is named by its body's handle plus a byte offset; only an
// instruction start of a known body takes a breakpoint.
TEST_F(DebugStateTest, BreakpointsByHandle) {
    CCode* code = run.Code("push.d 1\npopz.d\npush.i 3\npopz.i\nexit.e");
    VMBuffer* body = code->vm;
    const std::vector<uint8_t> before(body->code, body->code + body->length);
    const uint64_t h = DebugHandle_OfCode(body);
    EXPECT_EQ(DebugHandle_OfCode(body), h);
    EXPECT_EQ(DebugHandle_Kind(h), DebugHandleKind::Code);

    ScriptValue array;
    ScriptValue_InitUndefined(&array);
    ScriptValue zero;
    ScriptValue_InitReal(&zero, 0);
    ScriptValue_SetIndexed(&array, &zero, 0);
    for (uint64_t refused : {h + 4, h + 8, h + 2, h + uint64_t(body->length), h + (uint64_t(1) << 32),
                             DebugHandle_OfValue(&array), uint64_t(0)})
        EXPECT_FALSE(VMBreakpoint_SetAt(refused, 0, nullptr)) << std::hex << refused;
    ScriptValue_Free(&array);

    EXPECT_TRUE(VMBreakpoint_SetAt(h + 12, 0, nullptr));   // popz after the 12-byte push
    EXPECT_TRUE(VMBreakpoint_SetAt(h + 0, 0, nullptr));
    EXPECT_TRUE(VMBreakpoint_SetAt(h + 24, 0, nullptr));   // exit
    VMBreakpoint_ArmAll();
    for (int at : {0, 12, 24}) {
        uint32_t w;
        std::memcpy(&w, body->code + at, 4);
        EXPECT_EQ(w, VM_BREAKPOINT_WORD) << at;
    }
    EXPECT_EQ(body->code[4], before[4]);   // the operand is left alone
    VMBreakpoint_DisarmAll();
    EXPECT_EQ(std::vector<uint8_t>(body->code, body->code + body->length), before);

    EXPECT_TRUE(VMBreakpoint_ClearAt(h + 12));
    EXPECT_EQ(VMBreakpoint_Find(reinterpret_cast<uint32_t*>(body->code + 12)), nullptr);
    // A body that is gone names nothing, even if its memory comes back.
    DebugHandle_ForgetCode(body);
    EXPECT_FALSE(VMBreakpoint_SetAt(h + 16, 0, nullptr));
}

TEST_F(DebugStateTest, OutsideBytecode) {
    Buffer_Standard buffer(16, buffer_grow, 1);
    Debug_WriteCurrentState(&buffer, 0);
    Reader r{buffer.GetData(), size_t(buffer.GetPosition())};
    EXPECT_EQ(r.U64(), ~uint64_t(0));
    EXPECT_EQ(r.U32(), 0u);   // globals not wanted
    EXPECT_EQ(r.U32(), 1u);   // console output: an empty text
    EXPECT_EQ(r.Next<uint8_t>(), 0);
    for (int i = 0; i < 6; ++i) r.U32();   // table sizes
    EXPECT_EQ(r.U32(), 0u);   // instances not wanted
    EXPECT_EQ(r.U32(), 0u);   // drawing state not wanted
}

// A stop inside a script called with two arguments: the running body and
// instruction, self, and the call stack back to the caller.
IBuffer* g_Snapshot = nullptr;

TEST_F(DebugStateTest, InsideAScriptCall) {
    if (Builtin_FindIndex("dbgtest_snapshot") < 0)
        Builtin_Register("dbgtest_snapshot",
                         [](ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
                             Debug_WriteCurrentState(g_Snapshot, DEBUG_WANT_LOCALS | DEBUG_WANT_VM_STACK);
                             ScriptValue_SetReal(result, 0);
                         },
                         0, 0);
    run.as.callables["snapshot"] = Builtin_FindIndex("dbgtest_snapshot");
    run.Script("inner", "push.d 1\npopz.d\ncall.i snapshot 0\npopz.v\nret.e");
    Buffer_Standard buffer(16, buffer_grow, 1);
    g_Snapshot = &buffer;
    CInstance self(0, 0, 100042, -1, false);
    ScriptValue result = run.Run("push.d 8\nconv.d.v\npush.d 7\nconv.d.v\ncall.i inner 2\npopz.v\nexit.e", &self);
    ScriptValue_Free(&result);
    g_Snapshot = nullptr;

    Reader r{buffer.GetData(), size_t(buffer.GetPosition())};
    VMBuffer* body = nullptr;
    int32_t offset = -1;
    const uint64_t code = r.U64();
    const uint32_t current = r.U32();
    ASSERT_TRUE(DebugHandle_ResolveInstruction(code + current, &body, &offset));
    EXPECT_EQ(body, Script_Get(int(run.as.callables["inner"] - VM_CALL_SCRIPT_BASE))->code->vm);
    EXPECT_EQ(offset, 16);   // the call of the built-in
    EXPECT_EQ(r.U32(), 100042u);   // self
    EXPECT_EQ(r.U32(), 100042u);   // other
    EXPECT_EQ(r.U32(), 0u);        // no locals hold a value
    EXPECT_EQ(r.U32(), 0u);        // self's state not wanted
    ASSERT_EQ(r.U32(), 2u);        // the script's arguments
    EXPECT_EQ(r.Real(), 7);
    EXPECT_EQ(r.Real(), 8);
    ASSERT_EQ(r.U32(), 1u);        // one frame: the caller's
    VMBuffer* caller = nullptr;
    ASSERT_TRUE(DebugHandle_ResolveInstruction(r.U64(), &caller, &offset));
    EXPECT_NE(caller, body);
    EXPECT_EQ(r.U32(), 40u);       // where the caller goes on: after its call
    EXPECT_EQ(r.U32(), 100042u);
    EXPECT_EQ(r.U32(), 100042u);
    EXPECT_EQ(r.U32(), 0u);        // the caller had no arguments
    EXPECT_EQ(r.U32(), 0u);        // nor locals
}

}  // namespace
