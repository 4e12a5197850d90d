/*
 * Passes the slots of a played replay to those who view them, and sets which slots this side
 * views. The takeover state goes from 0 to 1 when asked for, to -1 once issued into a frame, and
 * back to 0 with the replay's reset. The viewed flags that zq_replay_set_view writes are what
 * zq_replay_handleTakeover asks first when it picks a slot's new owner.
 */
#include "zq/inputs/ReplayTakeoverAndViewers.h"

#include <cstdint>

#include "Buffer/IBuffer.h"

#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/StateEvents.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

namespace {

constexpr double kViewedSlotsPacket = 248;

// A list that was never made is no number and counts as empty, so the loops over it do not run.
double Size(CInstance* self, CInstance* other, const Value& list) {
    return list.IsNumber() ? Call(kslFunc_ds_list_size, self, other, list).Real() : 0;
}

// The UID of the first link whose viewer views the slot, or 0.
double ViewerOf(CInstance* self, CInstance* other, double slot) {
    Value links = Global(kslVar_g_zq_link_list);
    for (double j = 0, m = Size(self, other, links); j < m; ++j) {
        const zqlink::Link* l = zq_link_core(Call(kslFunc_ds_list_find_value, self, other, links, j));
        // The mask has 32 bits, so the slot is bounded before the shift. A mask of 6, binary 110,
        // views slots 1 and 2.
        if (l && slot < 32 && (uint64_t(l->replayView) >> Int(slot)) & 1) return l->uid;
    }
    return 0;
}

}  // namespace

bool zq_replay_takeover(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_replay_takeover");
    if (!IsGlobal(kslVar_g_zq_replay_is_playing) || !IsGlobal(kslVar_g_zq_replay_isReading) ||
        !Eq(GlobalReal(kslVar_g_zq_replay_takeoverState), 0)) {
        return false;
    }
    SetGlobal(kslVar_g_zq_replay_takeoverState, 1);
    return true;
}

void zq_replay_handleTakeover(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_replay_handleTakeover");
    Value players = Global(kslVar_g_zq_player_list);
    for (double i = 0, n = Size(self, other, players); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        const double uid = True(zq_field(p, kPlayerViewed).Real()) ? GlobalReal(kslVar_g_zq_local_uid) : ViewerOf(self, other, i);
        Value queue = zq_field(p, kPlayerStateQueue);
        const double size = Size(self, other, queue);
        if (size <= 0) continue;
        // The last state queued is that of the frame just read, so this must run after the frame's
        // states are enqueued.
        Value newest = Call(kslFunc_ds_list_find_value, self, other, queue, size - 1);
        // No viewer gives uid 0, and the slot leaves instead of changing owner.
        Value event = uid != 0 ? zq_input_StateEvent_OwnerChange(uid) : Global(kslVar_g_zq_input_StateEvent_Leaving);
        Call(kslFunc_ds_list_add, self, other, zq_field(newest, kStateEvents), event);
    }
    SetGlobal(kslVar_g_zq_replay_takeoverState, -1);
}

bool zq_replay_set_view(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_replay_set_view");
    if (!IsGlobal(kslVar_g_zq_replay_is_playing) || !zq_player_is_active(self, other, slot)) return false;
    const double owner = zq_player_get_uid(self, other, slot);
    uint64_t mask = 0;
    for (double w = 0, n = Size(self, other, Global(kslVar_g_zq_player_list)); w < n; ++w) {
        Value p = zq_player_slot(w);
        if (p.IsUndefined()) continue;
        const bool viewed = Eq(zq_field(p, kPlayerUid).Real(), owner);
        // Flags of other owners' slots are cleared in the same pass, so an earlier view does not
        // linger.
        zq_wset(p, kPlayerViewed, viewed ? 1 : 0);
        if (viewed && w < 64) mask |= uint64_t(1) << Int(w);
    }
    Value links = Global(kslVar_g_zq_link_list);
    if (Size(self, other, links) > 0) {
        Value out = Global(kslVar_g_zq_out);
        Call(kslFunc_buffer_seek, self, other, out, 0, 0);
        Call(kslFunc_buffer_write, self, other, out, buffer_u8, kViewedSlotsPacket);
        Call(kslFunc_buffer_write, self, other, out, buffer_u32, double(mask & 0xFFFFFFFFu));
        zq_link_send(self, other, out.Real());
    }
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_replay_takeover)
KSL_SCRIPT(zq_replay_handleTakeover)
KSL_SCRIPT(zq_replay_set_view)
