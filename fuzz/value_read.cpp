// A serialised value from arbitrary bytes: reading must stop cleanly at
// every malformed count, kind and length, and whatever was read must write
// back and release without leaks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/ScriptValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    Buffer_Standard in(bytes.data(), static_cast<int32_t>(bytes.size()), buffer_fixed, 1, false);
    ScriptValue v;
    if (ScriptValue_ReadFromBuffer(&v, &in)) {
        Buffer_Standard out(16, buffer_grow, 1);
        ScriptValue_WriteToBuffer(&v, &out);
        // The text of an unset value (or of an array that may hold one)
        // is a run-time error, which ends the process: skip those.
        if (v.kind != ValueKind::Unset && v.kind != ValueKind::Array) {
            ValueTextBuffer text;
            ValueTextBuffer_Init(&text, 64);
            ScriptValue_ToText(&text, &v);
            ValueTextBuffer_Free(&text);
        }
    } else if (v.kind != ValueKind::Undefined) {
        __builtin_trap();
    }
    ScriptValue_Free(&v);
    return 0;
}
