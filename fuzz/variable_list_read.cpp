// A saved variable list from arbitrary bytes: counts, names and values are
// checked against what the buffer holds; nothing leaks or overruns.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool named = [] {
        for (const char* n : {"hp", "x", "name", "a"}) Variable_GetId(n);
        return true;
    }();
    (void)named;
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    Buffer_Standard in(bytes.data(), static_cast<int32_t>(bytes.size()), buffer_fixed, 1, false);
    CVariableList list;
    if (list.ReadFromBuffer(&in)) {
        Buffer_Standard out(16, buffer_grow, 1);
        list.WriteToBuffer(&out);
    } else if (list.count != 0) {
        __builtin_trap();
    }
    return 0;
}
