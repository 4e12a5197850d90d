#include "zq/inputs/InputLayerStartUpAndUpdate.h"

#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace ksl {

void zq_input_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_update");
    Value list = Global(kslVar_g_zq_player_async);
    double players = Call(kslFunc_ds_list_size, self, other, list).Real();
    for (double slot = 0; slot < players; ++slot) {
        Value player = Call(kslFunc_ds_list_find_value, self, other, list, slot);
        if (player.IsUndefined()) continue;
        Value previous = zq_field(player, kPlayerPolledPrevious), polled = zq_field(player, kPlayerPolled);
        zq_state_setTo(self, other, previous, polled, false);
        zq_state_poll(self, other, polled, Value(), slot);
        zq_state_setTo(self, other, zq_field(player, kPlayerPrevious), previous, false);
        zq_state_setTo(self, other, zq_field(player, kPlayerCurrent), polled, false);
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_input_update)
