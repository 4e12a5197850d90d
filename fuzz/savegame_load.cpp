// The saved-game loader on arbitrary bytes: the image is read and checked
// whole before it is applied, so every count and length must be tested
// against the bytes that are there.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Core/RunFlags.h"
#include "Object/Instance_Class.h"
#include "Run/SaveGame.h"
#include "Variable/Variable_Access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // A refused image reports a run-time error; here it must not end the run.
        g_ExitGamePending = true;
        g_ErrorDialogsEnabled = false;
        g_HeadlessMode = true;
        CInstance::s_VariableCount = 1;
        Variable_CreateGlobals(1, 1);
        return true;
    }();
    (void)ready;
    std::vector<uint8_t> bytes(data, data + size);
    IBuffer buffer(bytes.data(), (int32_t)bytes.size(), buffer_fixed, 1, false);
    SaveGame_Load(&buffer);
    return 0;
}
