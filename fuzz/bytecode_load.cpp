// Game data with bytecode on arbitrary bytes: the CODE, VARI and FUNC
// readers with their checks, then every body that passed runs in the
// interpreter for a bounded number of branches; and the body check and
// Prepare over the raw bytes themselves.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Code/Error.h"
#include "Code/VMBuffer.h"
#include "Code/VM_Exec.h"
#include "Core/GameData.h"
#include "GameDataRelease.h"
#include "Object/Instance_Class.h"
#include "Runner/BytecodeChunks.h"
#include "Runner/Runner_Form.h"
#include "Script/Code_Class.h"

namespace {

// Past this many pumps (4,096 branches each) in one input the running
// code is stopped as an error stops it while errors are suppressed.
constexpr int kPumpsPerInput = 4;
int g_Pumps = 0;

void StopLongRuns() {
    if (++g_Pumps > kPumpsPerInput) Error_RuntimeVM(g_VMCurrent, "fuzz: the code ran too long");
}

// Every code entry once, on an instance of no object. An error stops the
// code it stops in; what code cut short leaves on its stack is not freed,
// and the leak check is not told of it. Only typed games run: the load
// proves their stacks' shapes, while a game of script objects moves its
// stack to where an exception's handler was set up, which no load check
// can follow.
void RunEveryCode() {
    if (GameData_State().scriptObjectMode) return;
    CInstance self(0, 0, 100001, -1, false);
    g_ErrorsSuppressed = true;
    g_VMMessagePump = StopLongRuns;
    g_Pumps = 0;
    __lsan_disable();
    for (int32_t i = 0; i < Bytecode_Count(); i++) {
        CCode code(i, false);
        if (!code.vm) continue;
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        VM_ExecuteCode(&code, &self, &self, &result, nullptr, 0, nullptr, nullptr);
        ScriptValue_Free(&result);
    }
    __lsan_enable();
    g_ErrorsSuppressed = false;
    g_ErrorOccurred = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    std::vector<uint8_t> block(data, data + size);
    const uint32_t n = static_cast<uint32_t>(block.size());
    if (GameData_PreScan(block.data(), n) && GameData_LoadChunks(block.data(), n)) RunEveryCode();
    FuzzGameData_Release();

    std::vector<uint8_t> body(data, data + (size & ~size_t(3)));
    body.push_back(0);
    VMCheckLimits limits;
    limits.stringCount = 4;
    limits.builtinCount = 8;
    limits.scriptCount = 2;
    std::string error;
    if (VMBuffer_Check(body.data(), int32_t(body.size() - 1), limits, &error)) {
        VMBuffer buffer(body.data(), int32_t(body.size() - 1), false);
        buffer.Prepare();
    }
    return 0;
}
