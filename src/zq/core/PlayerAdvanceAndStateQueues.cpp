/*
 * Gives one slot its input for a flow frame and guards the queue that feeds it. A local slot's
 * poll is cloned, kept as the outgoing state and appended to its queue; then the slot, local or
 * not, shifts its states from queue front to current and from current to previous. States from
 * elsewhere enter through zq_player_enqueue, which takes over the state whether it is queued or
 * dropped.
 */
#include "zq/core/PlayerAdvanceAndStateQueues.h"

#include <vector>

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace ksl {

void zq_player_advance(CInstance* self, CInstance* other, const Value& player, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_advance");
    Value queue = zq_field(player, kPlayerStateQueue);
    if (zq_player_get_isLocal(player)) {
        Value polled = zq_field(player, kPlayerPolled);
        // Must come before the poll, which overwrites the polled record with this frame's input.
        zq_state_setTo(self, other, zq_field(player, kPlayerPolledPrevious), polled, false);
        zq_state_poll(self, other, polled, zq_field(player, kPlayerScheme), slot);
        zq_wset(polled, kStateSeed, Global(kslVar_g_zq_flow_current_seed));
        // What the peers rebuild from the bytes, not the unquantised poll.
        Value outgoing = zq_state_clone(self, other, polled, true);
        zq_wset(player, kPlayerOutgoing, outgoing);
        // The buffers change owner by their ids.
        Value pending = zq_field(player, kPlayerPendingBuffers), seq = zq_field(outgoing, kStateSeq);
        double n = Call(kslFunc_ds_list_size, self, other, pending).Real();
        // Only the ids move: clearing the pending list destroys no buffer and keeps the next frame
        // from sending it again.
        for (double j = 0; j < n; ++j) Call(kslFunc_ds_list_add, self, other, seq, Call(kslFunc_ds_list_find_value, self, other, pending, j));
        Call(kslFunc_ds_list_clear, self, other, pending);
        Value texts = zq_field(player, kPlayerPendingTexts);
        // One text leaves per frame, so three pending texts take three frames.
        if (Call(kslFunc_ds_list_size, self, other, texts).Real() > 0) {
            zq_wset(outgoing, kStateText, Call(kslFunc_ds_list_find_value, self, other, texts, 0));
            Call(kslFunc_ds_list_delete, self, other, texts, 0);
        }
        Call(kslFunc_ds_list_add, self, other, queue, outgoing);
    }
    // The state that was previous is destroyed before its field is overwritten, as no other field
    // here still leads to it. It is undefined in the first frames.
    Value previous = zq_field(player, kPlayerPrevious);
    if (!previous.IsUndefined()) zq_state_destroy(self, other, previous);
    zq_wset(player, kPlayerPrevious, zq_field(player, kPlayerCurrent));
    // With a delay of 3, a local queue grows from 3 to 4 above and shrinks back here, so this
    // frame's poll is played three frames later. An empty queue leaves current undefined.
    zq_wset(player, kPlayerCurrent, Call(kslFunc_ds_list_find_value, self, other, queue, 0));
    if (Call(kslFunc_ds_list_size, self, other, queue).Real() > 0) Call(kslFunc_ds_list_delete, self, other, queue, 0);
}

double zq_player_queue_cap() { return GlobalReal(kslVar_g_zq_lobby_max_input_delay) + 64; }

namespace {
// The slots whose last state from outside was dropped: a burst of drops
// logs once, at its first state.
std::vector<bool> s_dropping;
}  // namespace

bool zq_player_enqueue(CInstance* self, CInstance* other, const Value& player, double slot, const Value& state) {
    Value queue = zq_field(player, kPlayerStateQueue);
    // Numbers outside 0 to 255 share entry 256, which bounds the vector at 257 entries.
    const size_t index = slot >= 0 && slot < 256 ? size_t(slot) : 256;
    if (s_dropping.size() <= index) s_dropping.resize(index + 1);
    if (Lt(Call(kslFunc_ds_list_size, self, other, queue).Real(), zq_player_queue_cap())) {
        Call(kslFunc_ds_list_add, self, other, queue, state);
        s_dropping[index] = false;
        return true;
    }
    // The state is gone after a false return, so the caller must not use it again.
    zq_state_destroy(self, other, state);
    if (!s_dropping[index] && zq_debug_on("Warning")) {
        Value line("Slot ");
        line += Call(kslFunc_string, self, other, slot);
        line += Value(" holds as many states as it may; states past them are dropped");
        zq_debug_log(self, other, "Warning", line);
    }
    // Set even when the warning is switched off; the next state accepted for the slot clears it.
    s_dropping[index] = true;
    return false;
}

}  // namespace ksl

KSL_SCRIPT(zq_player_advance)
