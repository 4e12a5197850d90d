// The game data's list of code locals from arbitrary bytes: every offset,
// count and length is checked against the data.
#include <cstddef>
#include <cstdint>

#include "Variable/VariableNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t listOffset = data[0] % (size + 4);
    Variable_InitNameTables(0, 0);
    if (Variable_LoadLocalNames(data, size, listOffset)) {
        Variable_NameOfScopedId("", VARIABLE_SCOPE_LOCAL, 100000);
    }
    Variable_FreeNames();
    return 0;
}
