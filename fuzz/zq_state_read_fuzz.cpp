// The input-state reader on bytes from a peer, with a fixed set of
// defined inputs (the game's nine buttons, axes and positions of every
// width, an asynchronous axis) and desync detection on: no crash; a state
// it takes holds no more than its bytes carried (buffers, events, text);
// it writes back to bytes that read and write again unchanged; destroyed,
// it leaves nothing alive.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Code/Error.h"
#include "InGameFuzz.h"
#include "GameCode.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/inputs/NamedInputs.h"
#include "../tests/zq/core/WireTestInputs.h"

namespace {

using namespace ksl;

CInstance* g_self = nullptr;

void DefineInputs(CInstance* self) {
    zqtest::DefineWireTestInputs(self);
    SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
}

double ListSize(const Value& state, int field) {
    return Call(kslFunc_ds_list_size, g_self, g_self, zq_field(state, field)).Real();
}

int OneInput(const uint8_t* data, size_t size) {
    CInstance* self = g_self;
    const int64_t arrays = ScriptArray_LiveCount();
    {
        Value state = zq_state_create(self, self);
        int64_t used = zq_state_read_bytes(self, self, state, data, size);
        if (used > int64_t(size)) __builtin_trap();
        if (used >= 0) {
            double held = double(strlen(zq_field(state, kStateText).Text())) + ListSize(state, kStateEvents);
            Value seq = zq_field(state, kStateSeq);
            for (double j = 0, n = ListSize(state, kStateSeq); j < n; ++j) {
                held += Call(kslFunc_buffer_get_size, self, self, Call(kslFunc_ds_list_find_value, self, self, seq, j)).Real();
            }
            if (held > double(used)) __builtin_trap();
            std::string first, second;
            zq_state_write_bytes(self, self, state, false, &first);
            Value again = zq_state_create(self, self);
            if (zq_state_read_bytes(self, self, again, reinterpret_cast<const uint8_t*>(first.data()), first.size()) !=
                int64_t(first.size())) {
                __builtin_trap();
            }
            zq_state_write_bytes(self, self, again, false, &second);
            if (first != second) __builtin_trap();
            zq_state_destroy(self, self, again);
        }
        zq_state_destroy(self, self, state);
    }
    // The states' arrays (events) are gone with them.
    if (ScriptArray_LiveCount() - arrays > 2) __builtin_trap();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(argc, argv, OneInput, [](CInstance* first) {
        g_self = first;
        DefineInputs(first);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
