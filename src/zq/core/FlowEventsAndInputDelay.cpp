/*
 * Checks that the peers' simulations agree and applies what their states ask of the slots.
 * zq_flow_handle_hash puts each frame's hash at the back of g_zq_flow_stackedSeeds, and
 * zq_flow_handle_desyncs compares the front of that list with the seeds in the players' current
 * states. This needs the list and the players' state queues to grow together, which
 * zq_flow_changeDelay does. zq_flow_handleEvents changes owners and empties slots; an owner change
 * during a replay also ends the playback and asks for the delay of live play.
 */
#include "zq/core/FlowEventsAndInputDelay.h"

#include <cmath>
#include <cstdint>

#include "Buffer/IBuffer.h"

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/core/StateEvents.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

namespace {

double Size(CInstance* self, CInstance* other, const Value& list) { return Call(kslFunc_ds_list_size, self, other, list).Real(); }
double Slots(CInstance* self, CInstance* other) { return Size(self, other, Global(kslVar_g_zq_player_list)); }

// The slot's player and its current state, when it has both.
bool Current(double slot, Value* player, Value* state) {
    *player = zq_player_slot(slot);
    if (player->IsUndefined()) return false;
    *state = zq_field(*player, kPlayerCurrent);
    return !state->IsUndefined();
}

// Empties slot i: the departure callback first.
void Vacate(CInstance* self, CInstance* other, const Value& player, double slot) {
    zq_slot_call(self, other, kslVar_g_zq_player_on_departure, slot);
    zq_player_destroy(self, other, player);
    // The slot is set to undefined, not deleted from the list, so the slots after it keep their
    // numbers and loops over a count taken earlier stay valid.
    Call(kslFunc_ds_list_set, self, other, Global(kslVar_g_zq_player_list), slot, Value());
}

// Slot 0 gives 1 and slot 3 gives 8, so a mask of 9 names both.
double Bit(double slot) { return double(int64_t(1) << Int(slot)); }

}  // namespace

double zq_get_delay(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_get_delay");
    return GlobalReal(kslVar_g_zq_flow_delay);
}

void zq_flow_handle_hash(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_handle_hash");
    double h;
    if (zq_funcValid(Global(kslVar_g_zq_flow_on_state_hash))) {
        if (Global(kslVar_g_zq_flow_hash_buffer).IsUndefined()) {
            SetGlobal(kslVar_g_zq_flow_hash_buffer, Call(kslFunc_buffer_create, self, other, 128, buffer_grow, 1));
        }
        Value buffer = Global(kslVar_g_zq_flow_hash_buffer);
        Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
        zq_slot_call(self, other, kslVar_g_zq_flow_on_state_hash, buffer);
        // The hash stops at the callback's write position, because the buffer is reused and may
        // still hold the tail of a longer earlier frame.
        h = double(zq_crc32(self, other, buffer.Real(), 0, Call(kslFunc_buffer_tell, self, other, buffer).Real()));
    } else {
        // Without a callback the random draw stands for the state, so peers agree while their
        // random sources do; a draw of 0.5 becomes 1073741823.
        h = std::floor(zq_random(self, other).Real() * 2147483647);
    }
    Value stacked = Global(kslVar_g_zq_flow_stackedSeeds);
    // Dropping the front and adding at the back keeps the length: [a, b, c] with a new hash d
    // becomes [b, c, d], and b is the next to be compared.
    Call(kslFunc_ds_list_delete, self, other, stacked, 0);
    Call(kslFunc_ds_list_add, self, other, stacked, h);
    SetGlobal(kslVar_g_zq_flow_current_seed, h);
}

void zq_flow_handle_desyncs(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_handle_desyncs");
    if (!IsGlobal(kslVar_g_zq_flow_detect_desyncs)) return;
    const double n = Slots(self, other);
    const double expected = Call(kslFunc_ds_list_find_value, self, other, Global(kslVar_g_zq_flow_stackedSeeds), 0).Real();
    // A 0 at the front means there is no hash to compare with, as with the padding added when the
    // delay grew, so the whole frame is passed over.
    if (Eq(expected, 0)) return;
    auto desynced = [&](const Value& p, const Value& state) {
        double carried = zq_field(state, kStateSeed).Real();
        // A player already marked out of sync is not reported again until a matching seed has
        // brought it back; a carried 0 counts neither way.
        return True(zq_field(p, kPlayerInSync).Real()) && !Eq(carried, expected) && !Eq(carried, 0);
    };
    int64_t d = 0, r = 0;
    Value p, state;
    for (double i = 0; i < n; ++i) {
        if (!Current(i, &p, &state)) continue;
        if (desynced(p, state)) {
            d |= int64_t(Bit(i));
        } else if (!True(zq_field(p, kPlayerInSync).Real()) && Eq(zq_field(state, kStateSeed).Real(), expected)) {
            zq_wset(p, kPlayerInSync, 1);
            r |= int64_t(Bit(i));
        }
    }
    if (d != 0) {
        zq_slot_call(self, other, kslVar_g_zq_flow_on_desync, double(d));
        for (double i = 0; i < n; ++i) {
            // The first pass left the in-sync flag of desynced players set, so the same test finds
            // them again here. Asking anew also skips slots emptied by the callback or by an
            // earlier turn of this loop.
            if (!Current(i, &p, &state) || !desynced(p, state)) continue;
            zq_wset(p, kPlayerInSync, 0);
            if (!IsGlobal(kslVar_g_zq_flow_drop_on_desync)) continue;
            // The owner and its link are read before any slot is emptied, because Vacate destroys
            // p. A peer is dropped whole: if it owns slots 1 and 3, a desync in slot 1 empties
            // both.
            const double owner = zq_field(p, kPlayerUid).Real();
            Value link = zq_link_get_link(owner);
            for (double j = 0; j < n; ++j) {
                Value q = zq_player_slot(j);
                if (!q.IsUndefined() && Eq(zq_field(q, kPlayerUid).Real(), owner)) Vacate(self, other, q, j);
            }
            if (!link.IsUndefined()) {
                zq_link_remove(self, other, link);
                zq_net_netlink_destroy(self, other, link, false);
            }
        }
    }
    if (r != 0) zq_slot_call(self, other, kslVar_g_zq_flow_on_resync, double(r));
}

void zq_flow_handleEvents(CInstance* self, CInstance* other, bool late) {
    ScriptTraceScope trace("ksl_Script_zq_flow_handleEvents");
    bool takeover = false;
    Value p, state;
    for (double i = 0, n = Slots(self, other); i < n; ++i) {
        if (!Current(i, &p, &state)) continue;
        Value events = zq_field(state, kStateEvents);
        for (double j = 0, m = Size(self, other, events); j < m; ++j) {
            Value event = Call(kslFunc_ds_list_find_value, self, other, events, j);
            const int kind = zq_field(event, 0).Int();
            if (kind == kEventOwnerChangeRe) {
                if (zq_debug_on("State")) {
                    Value line("Changed P");
                    line += Call(kslFunc_string, self, other, i + 1);
                    line += Value("'s UID.");
                    zq_debug_log(self, other, "State", line);
                }
            } else if (kind == kEventOwnerChange && late) {
                Value owner = zq_field(event, 1);
                zq_wset(p, kPlayerUid, owner);
                if (zq_debug_on("State")) {
                    Value line("Changed P");
                    line += Call(kslFunc_string, self, other, i + 1);
                    line += Value("'s UID to ");
                    line += Call(kslFunc_string, self, other, owner);
                    zq_debug_log(self, other, "State", line);
                }
                takeover = true;
            } else if (kind == kEventLeaving && late) {
                Vacate(self, other, p, i);
                // The player has just been destroyed, so the rest of its events are not read.
                break;
            }
        }
    }
    // From here on, a replay being played turns into live play. The takeover callback runs before
    // the playback flags are cleared, so it still sees the replay as playing.
    if (!takeover || !(Int(GlobalReal(kslVar_g_zq_replay_is_playing)) > 0)) return;
    zq_flow_changeDelay(self, other, GlobalReal(kslVar_g_zq_replay_postDelay));
    zq_slot_call(self, other, kslVar_g_zq_replay_on_takeover);
    SetGlobal(kslVar_g_zq_replay_is_playing, 0);
    SetGlobal(kslVar_g_zq_replay_isReading, 0);
    SetGlobal(kslVar_g_zq_replay_frames, Global(kslVar_g_zq_current_frame));
    SetGlobal(kslVar_g_zq_flow_forceSend, 0);
    Value buffer = Global(kslVar_g_zq_replay_buffer);
    if (buffer.IsUndefined()) return;
    Value path = Global(kslVar_g_zq_replay_path);
    if (path.IsString() && path.Text()[0] == 0) {
        Call(kslFunc_buffer_delete, self, other, buffer);
        SetGlobal(kslVar_g_zq_replay_buffer, Value());
    } else {
        // With a path, the replay goes on as a recording in the same buffer, positioned at
        // g_zq_replay_prevPos.
        SetGlobal(kslVar_g_zq_replay_is_recording, 1);
        Call(kslFunc_buffer_seek, self, other, buffer, 0, Global(kslVar_g_zq_replay_prevPos));
    }
}

// With desync detection on, the stacked hashes grow by as many zeros,
// placed after the newest hash: the states queued before the change still
// meet their own frame's hash, the empty states meet a 0 and are passed
// over, and the states polled after it meet the hash of the frame they
// were polled in. (Zeros in front would shift the hashes of the states
// already queued by the growth and report every peer out of sync.)
bool zq_flow_changeDelay(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_zq_flow_changeDelay");
    const double diff = delay - GlobalReal(kslVar_g_zq_flow_delay);
    if (!Gt(diff, 0)) return false;
    for (double i = 0, n = Slots(self, other); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        // Going from 2 to 5 frames adds three empty states to the back of each player's queue, so
        // whatever is queued next waits three frames longer.
        for (double k = 0; k < diff; ++k) Call(kslFunc_ds_list_add, self, other, zq_field(p, kPlayerStateQueue), zq_state_create(self, other));
    }
    if (IsGlobal(kslVar_g_zq_flow_detect_desyncs)) {
        Value stacked = Global(kslVar_g_zq_flow_stackedSeeds);
        // With a growth of 2, [a, b, c] becomes [a, b, c, 0, 0], and the next hash d makes it [b,
        // c, 0, 0, d].
        for (double k = 0; k < diff; ++k) Call(kslFunc_ds_list_add, self, other, stacked, 0);
    }
    SetGlobal(kslVar_g_zq_flow_delay, delay);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_get_delay)
KSL_SCRIPT(zq_flow_handle_hash)
KSL_SCRIPT(zq_flow_handle_desyncs)
KSL_SCRIPT(zq_flow_handleEvents)
KSL_SCRIPT(zq_flow_changeDelay)
