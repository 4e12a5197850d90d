#include "netplay/LegacyStateSnapshotsAndRollback.h"

namespace ksl {

namespace {

constexpr double kBufferU8 = 1, kBufferF64 = 9;
constexpr double kMatchSection = 15;  // ch_Match

}  // namespace

// A stand-in until netplay lands, over a small fixed snapshot: a map holding
// the frame, written as the match section with that one value.

Value saveState(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_saveState");
    Value state = Call(kslFunc_ds_map_create, self, other);
    Call(kslFunc_ds_map_add, self, other, state, "frame", Of(obj::System, kslVar_frame));
    Call(kslFunc_ds_list_insert, self, other, Get(self, kslVar_stateBuffer), 0, state);
    return state;
}

void WriteStateToBuffer(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_WriteStateToBuffer");
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferU8, kMatchSection);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferF64, Call(kslFunc_ds_map_find_value, self, other, state, "frame"));
}

double destroyState(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_destroyState");
    Value buffer = Get(self, kslVar_stateBuffer);
    double place = Call(kslFunc_ds_list_find_index, self, other, buffer, state).Real();
    if (Lt(place, 0)) return 0;
    Call(kslFunc_ds_list_delete, self, other, buffer, place);
    Call(kslFunc_ds_map_destroy, self, other, state);
    return 1;
}

// A stand-in until netplay lands, as stated whole.
void destroyAllStates(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_destroyAllStates");
    Value buffer = Get(self, kslVar_stateBuffer);
    while (Gt(Call(kslFunc_ds_list_size, self, other, buffer).Real(), 0)) {
        destroyState(self, other, Call(kslFunc_ds_list_find_value, self, other, buffer, 0));
    }
}

}  // namespace ksl

KSL_SCRIPT(saveState)
KSL_SCRIPT(destroyAllStates)
KSL_SCRIPT(WriteStateToBuffer)
KSL_SCRIPT(destroyState)
