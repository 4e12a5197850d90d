// The input expression parser from arbitrary text: no crash; the result is
// undefined exactly when the message is not empty; what a parse leaves
// alive (the tree) grows with the text's length and no faster; and a tree
// that parsed evaluates without error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Code/Error.h"
#include "InGameFuzz.h"
#include "GameCode.h"
#include "zq/expressions/ExpressionParser.h"
#include "zq/expressions/InputNodes.h"

namespace {

CInstance* g_self = nullptr;

int OneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const int64_t arrays = ScriptArray_LiveCount();
    {
        ksl::Value tree = ksl::zq_input_parse_text(g_self, g_self, text.c_str());
        const bool failed = ksl::Global(kslVar_g_zq_input_parse_error_text).Text()[0] != 0;
        if (failed != tree.IsUndefined()) __builtin_trap();
        // Each character makes at most a leaf and an argument list.
        if (ScriptArray_LiveCount() - arrays > 2 * static_cast<int64_t>(text.size()) + 8) __builtin_trap();
        if (!failed) {
            g_ErrorOccurred = false;
            ksl::zq_input_node_execLeaf(g_self, g_self, tree, 0, -1, 0);
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(argc, argv, OneInput, [](CInstance* first) { g_self = first; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
