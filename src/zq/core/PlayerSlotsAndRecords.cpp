#include "zq/core/PlayerSlotsAndRecords.h"

#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"

namespace ksl {

Value zq_player_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_create");
    Value player = zq_record_new(kslVar_mt_zq_player, kPlayerFields);
    zq_set_field(player, kPlayerUid, -1);
    zq_set_field(player, kPlayerAlias, "");
    for (int list : {kPlayerStateQueue, kPlayerPendingTexts, kPlayerPendingBuffers}) {
        zq_set_field(player, list, Call(kslFunc_ds_list_create, self, other));
    }
    zq_set_field(player, kPlayerPolledPrevious, zq_state_create(self, other));
    zq_set_field(player, kPlayerPolled, zq_state_create(self, other));
    zq_set_field(player, kPlayerGamepad, -1);
    zq_set_field(player, kPlayerViewed, 0);
    zq_set_field(player, kPlayerDestroyed, 0);
    zq_set_field(player, kPlayerInSync, 1);
    return player;
}

Value zq_player_get_trelk(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_trelk");
    const CompiledNameCell& name = IsGlobal(kslVar_g_zq_flow_is_active) ? kslVar_g_zq_player_list : kslVar_g_zq_player_async;
    Value list = Global(name);
    // Every button query asks: a player record the list holds is read in place.
    if (list.IsNumber()) {
        DsLock lock;
        const ScriptValue* player = Ds_ListValue(list.Real(), slot);
        if (player && player->kind == ValueKind::Array) return Value(player);
    }
    return Call(kslFunc_ds_list_find_value, self, other, list, slot);
}

bool zq_player_async_enable(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_async_enable");
    if (Lt(slot, 0)) return false;
    Value list = Global(kslVar_g_zq_player_async);
    while (Lt(Call(kslFunc_ds_list_size, self, other, list).Real() - 1, slot)) {
        Call(kslFunc_ds_list_add, self, other, list, Value());
    }
    if (Call(kslFunc_ds_list_find_value, self, other, list, slot).IsUndefined()) {
        Value player = zq_player_create(self, other);
        zq_set_field(player, kPlayerCurrent, zq_state_create(self, other));
        zq_set_field(player, kPlayerPrevious, zq_state_create(self, other));
        Call(kslFunc_ds_list_set, self, other, list, slot, player);
    }
    return true;
}

void zq_player_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_init");
    SetGlobal(kslVar_g_zq_player_list, Call(kslFunc_ds_list_create, self, other));
    SetGlobal(kslVar_g_zq_player_async, Call(kslFunc_ds_list_create, self, other));
}

}  // namespace ksl

namespace ksl {

// A stand-in until netplay lands: the call is noted; the two local slots
// stay as they are.
void zq_player_occupy(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_occupy");
    StandIn_Note("zq_player_occupy", slot);
}

}  // namespace ksl

KSL_SCRIPT(zq_player_occupy)
KSL_SCRIPT(zq_player_create)
KSL_SCRIPT(zq_player_get_trelk)
KSL_SCRIPT(zq_player_async_enable)
