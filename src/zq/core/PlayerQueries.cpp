#include "zq/core/PlayerQueries.h"

namespace ksl {

namespace {

// The occupied slots of the player list that are local (or remote).
double CountSlots(CInstance* self, CInstance* other, bool local) {
    Value list = Global(kslVar_g_zq_player_list);
    if (!list.IsNumber()) return 0;
    double n = 0;
    for (double i = 0, size = Call(kslFunc_ds_list_size, self, other, list).Real(); i < size; ++i) {
        Value player = Call(kslFunc_ds_list_find_value, self, other, list, i);
        if (player.IsUndefined()) continue;
        Value owner;
        ScriptValue_GetIndexed(owner.Raw(), player.Raw(), 0);
        n += Eq(owner.Real(), GlobalReal(kslVar_g_zq_local_uid)) == local ? 1 : 0;
    }
    return n;
}

}  // namespace

// The slots are filled by the flow; until it lands the list stays empty.
double zq_player_count_local(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_local");
    return CountSlots(self, other, true);
}

double zq_player_count_remote(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_remote");
    return CountSlots(self, other, false);
}

// A stand-in until netplay lands: no slot carries a name yet.
Value zq_player_get_alias(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_alias");
    StandIn_Note("zq_player_get_alias", slot);
    return Value("");
}

}  // namespace ksl

KSL_SCRIPT(zq_player_count_remote)
KSL_SCRIPT(zq_player_get_alias)
