// Game data with bytecode on arbitrary bytes: the CODE, VARI and FUNC
// readers with their checks, then the dispatch tables of every body that
// passed; and the body check and Prepare over the raw bytes themselves.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Code/VMBuffer.h"
#include "Runner/BytecodeChunks.h"
#include "Runner/Runner_Form.h"
#include "GameDataRelease.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    std::vector<uint8_t> block(data, data + size);
    const uint32_t n = static_cast<uint32_t>(block.size());
    if (GameData_PreScan(block.data(), n) && GameData_LoadChunks(block.data(), n)) {
        for (int32_t i = 0; i < Bytecode_Count(); i++)
            if (VMBuffer* b = Bytecode_Buffer(i)) b->Prepare();
    }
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
