#pragma once
// Filling the slot list by hand, for the tests of the slots and the flow.

#include "GameCode.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace zqtest {

inline double LocalUid() { return ksl::GlobalReal(kslVar_g_zq_local_uid); }

// A record owned by uid in slot i of the slot list.
inline ksl::Value Put(CInstance* self, double slot, double uid) {
    ksl::Value player = ksl::zq_player_create(self, self);
    ksl::zq_wset(player, ksl::kPlayerUid, uid);
    ksl::Call(kslFunc_ds_list_set, self, self, ksl::Global(kslVar_g_zq_player_list), slot, player);
    return player;
}

}  // namespace zqtest
