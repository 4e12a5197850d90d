/*
 * Runs the lockstep game loop, in which a flow frame advances only when each remote player's input
 * for it has arrived. Starting a flow gives each player a queue of blank states as long as the
 * input delay, or replay frames, and seeds the random numbers. Each update then waits, either
 * inside the call or spread over engine steps, until no remote queue is empty, and runs one frame:
 * gather input, advance the players, call the game, send the newest local state. The state shared
 * by these steps lives in globals and in the player list, whose slots may be undefined. Closing
 * undoes what starting and waiting changed outside the flow.
 */
#include "zq/core/LockstepFlow.h"

#include <cmath>

#include "Buffer/IBuffer.h"
#include "Code/ErrorReport.h"
#include "Platform/Timing.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/FreezingTheGame.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/inputs/Replays.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/transport/adapters/AdpKsl.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/session/InputStatePackets.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"

namespace ksl {

namespace {

// In milliseconds, as the sums with 1000 / framerate and the timeout below require.
double Now(CInstance* self, CInstance* other) { return zq_getTimer(self, other); }
double FlowListSize(CInstance* self, CInstance* other, const Value& list) { return Call(kslFunc_ds_list_size, self, other, list).Real(); }
// Counts slots, not players: a departed player leaves an undefined slot behind, so loops over this
// count must skip undefined entries.
double FlowSlots(CInstance* self, CInstance* other) { return FlowListSize(self, other, Global(kslVar_g_zq_player_list)); }
bool Whole(const CompiledNameCell& global) { return Int(GlobalReal(global)) > 0; }

// The switch is tested here, but the text is already built by then. Places that assemble longer
// lines therefore test zq_debug_on themselves first.
void Log(CInstance* self, CInstance* other, const char* category, const Value& text) {
    if (zq_debug_on(category)) zq_debug_log(self, other, category, text);
}

// floor(1000 / framerate * frame), the division first.
void SetTime() { SetGlobal(kslVar_g_zq_current_time, std::floor(1000 / GlobalReal(kslVar_g_zq_framerate) * GlobalReal(kslVar_g_zq_current_frame))); }

bool Replaying() { return IsGlobal(kslVar_g_zq_replay_is_playing); }

// The steps per flow frame of the asynchronous update.
double Limit() { return GlobalReal(kslVar_g_zq_frequency) / GlobalReal(kslVar_g_zq_time_scale); }

}  // namespace

void zq_flow_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_start");
    if (IsGlobal(kslVar_g_zq_hub_is_active)) zq_hub_close(self, other);
    zq_flow_steamStart(self, other);
    if (Replaying()) {
        // The player's own delay is saved before the replay's delay replaces it. Both steps must
        // come before d is read below, since the recorded inputs only line up with the delay they
        // were recorded under.
        SetGlobal(kslVar_g_zq_replay_postDelay, Global(kslVar_g_zq_flow_delay));
        SetGlobal(kslVar_g_zq_flow_delay, Global(kslVar_g_zq_replay_fileDelay));
    }
    const double d = GlobalReal(kslVar_g_zq_flow_delay), local = GlobalReal(kslVar_g_zq_local_uid);
    // A peer that owns no slot, such as a viewer, has nobody of its own to watch, so the first
    // active player's uid is used.
    const double viewed = zq_player_count_uid(self, other, local) > 0
                              ? local
                              : zq_player_get_uid(self, other, zq_player_find_active(self, other, 0));
    // With a replay buffer the first d states are read from the file further down; blank states as
    // well would push the recorded input d frames late.
    const bool replayFrames = Replaying() && !Global(kslVar_g_zq_replay_buffer).IsUndefined();
    for (double i = 0, n = FlowSlots(self, other); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        // Input polled before the flow, such as a button still held from a menu, must not count in
        // the first frame.
        zq_state_clear(self, other, zq_field(p, kPlayerPolled));
        zq_state_clear(self, other, zq_field(p, kPlayerPolledPrevious));
        zq_player_destroyStates(self, other, p);
        if (!replayFrames) {
            // The first d frames consume these blanks, which covers the time real input needs to
            // travel. With a delay of 3, frames 0, 1 and 2 run on blanks and the first real state
            // is used in frame 3. Each peer makes the same blanks, so the peers agree from the
            // first frame.
            for (double k = 0; k < d; ++k) Call(kslFunc_ds_list_add, self, other, zq_field(p, kPlayerStateQueue), zq_state_create(self, other));
        }
        // Gives reads of the current state something to find before the first advance.
        zq_wset(p, kPlayerCurrent, zq_state_create(self, other));
        double view = Replaying() ? GlobalReal(kslVar_g_zq_replay_view_uid) : viewed;
        // Compared by uid, so if one peer holds several slots, all of them are marked as viewed.
        zq_wset(p, kPlayerViewed, Eq(zq_field(p, kPlayerUid).Real(), view) ? 1 : 0);
    }
    zq_flow_reset(self, other);
    SetGlobal(kslVar_g_zq_current_frame, 0);
    SetGlobal(kslVar_g_zq_current_time, 0);
    if (Whole(kslVar_g_zq_replay_is_playing) && !Global(kslVar_g_zq_replay_buffer).IsUndefined()) {
        SetGlobal(kslVar_g_zq_replay_isReading, 1);
        // Reads exactly d frames ahead, standing in for the blanks skipped above. Each later
        // update reads one more, which keeps the queues at the delay's length.
        for (double k = 0; k < d; ++k) zq_replay_readNext(self, other);
    }
    // Peers starting from the same initial seed draw the same random sequence, which lockstep
    // depends on as much as on equal input.
    zq_randomSetSeed(self, other, GlobalReal(kslVar_g_zq_flow_initial_seed));
    SetGlobal(kslVar_g_zq_flow_current_seed, 0);
    Value stacked = Global(kslVar_g_zq_flow_stackedSeeds);
    Call(kslFunc_ds_list_clear, self, other, stacked);
    // Runs to d inclusive, so the list gets d + 1 zeros: four for a delay of 3.
    for (double k = 0; k <= d; ++k) Call(kslFunc_ds_list_add, self, other, stacked, 0);
    // Set before the start callback, so that code called from there already sees an active flow.
    SetGlobal(kslVar_g_zq_flow_is_active, 1);
    // Starts the frame schedule at the present; a time left from an earlier flow would make the
    // cap meaningless for the first frame.
    SetGlobal(kslVar_g_zq_flow_timeNext, Now(self, other));
    SetGlobal(kslVar_g_zq_flow_forceSend, 0);
    Log(self, other, "State", "Flow start!");
    if (zq_funcValid(Global(kslVar_g_zq_flow_on_start))) zq_slot_call(self, other, kslVar_g_zq_flow_on_start);
    else Call(kslFunc_room_goto_next, self, other);
}

// With Steam the running game's lobby is hidden (its own type comes back at
// the flow's end) and every remote source's peer is noted as played with.
void zq_flow_steamStart(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_steamStart");
    if (!IsGlobal(kslVar_g_zq_has_steam)) return;
    if (zq_steam_SteamLobby_isOwner(self, other)) zq_steam_SteamLobby_setType(self, other, 0);
    const double n = zq_player_count_sources(self, other);
    for (double k = 0; k < n; ++k) {
        // Walks the sources, not the slots. The local one and those without a link are passed
        // over, as there is no remote address to build an id from.
        const double uid = zq_player_find_source(self, other, k);
        if (Eq(uid, GlobalReal(kslVar_g_zq_local_uid))) continue;
        Value link = zq_link_get_link(uid);
        if (link.IsUndefined()) continue;
        const zqlink::Link* l = zq_link_core(link);
        if (!l) continue;
        // A link keeps no Steam id as such: its port and its url, turned back into a number, are
        // the two parts the id is put together from.
        zq_steam_setPlayedWith(self, other,
                               steam_id_create(Value(double(l->port)), zq_type_url_toInt(self, other, Value(l->url.c_str()))));
    }
}

void zq_flow_next(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_next");
    const double n = FlowSlots(self, other);
    // A server playing a replay sends the states of all slots, not just its own, because the other
    // peers have no other source for them. The 1 is used up by zq_flow_send_states later in this
    // same frame.
    if (Whole(kslVar_g_zq_replay_is_playing) && zq_get_is_server(self, other)) SetGlobal(kslVar_g_zq_flow_forceSend, 1);
    zq_input_next(self, other);
    zq_flow_handle_hash(self, other);
    zq_flow_handleEvents(self, other, false);
    // Moves each player on by one state. The caller must have checked zq_flow_canAdvance, or a
    // remote player could have nothing queued.
    for (double i = 0; i < n; ++i) {
        Value p = zq_player_slot(i);
        if (!p.IsUndefined()) zq_player_advance(self, other, p, i);
    }
    if (zq_debug_on("Frame")) {
        for (double i = 0; i < n; ++i) {
            Value p = zq_player_slot(i);
            if (p.IsUndefined() || zq_field(p, kPlayerCurrent).IsUndefined()) continue;
            Value line("P");
            line += Call(kslFunc_string, self, other, i + 1);
            line += Value(": ");
            line += zq_state_print(self, other, zq_field(p, kPlayerCurrent));
            zq_debug_log(self, other, "Frame", line);
        }
    }
    zq_flow_handle_desyncs(self, other);
    // Called after the advance and before sending, so a handler sees this frame's input as
    // current.
    zq_slot_call(self, other, kslVar_g_zq_flow_on_input);
    // Comes after the advance because it picks the last state in the queue, or the outgoing one if
    // the advance has left the queue empty.
    zq_flow_send_states(self, other);
    zq_flow_handleEvents(self, other, true);
    // The time is worked out anew from the frame number and not added up, so rounding doesn't
    // build up. At 30 frames a second, frame 4 gives floor(133.3) = 133, where adding 33 four
    // times would give 132.
    SetGlobal(kslVar_g_zq_current_frame, GlobalReal(kslVar_g_zq_current_frame) + 1);
    SetTime();
    if (zq_debug_on("Frame")) {
        Value line("Frame ");
        line += Call(kslFunc_string, self, other, Global(kslVar_g_zq_current_frame));
        line += Value(" (seed ");
        line += zq_string_hex(GlobalReal(kslVar_g_zq_flow_current_seed), 8);
        line += Value(")");
        zq_debug_log(self, other, "Frame", line);
    }
    // The asynchronous update deactivates the game while it waits. It has to be active again
    // before the frame callback, which may touch its instances.
    if (!IsGlobal(kslVar_g_zq_flow_gameIsActivated)) zq_flow_activateGame(self, other);
    if (IsGlobal(kslVar_g_zq_replay_is_recording)) zq_replay_writeNext(self, other);
    zq_slot_call(self, other, kslVar_g_zq_flow_on_frame);
}

bool zq_flow_canAdvance(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_canAdvance");
    if (!zq_get_is_online(self, other)) return true;
    const double local = GlobalReal(kslVar_g_zq_local_uid);
    for (double i = 0, n = FlowSlots(self, other); i < n; ++i) {
        Value p = zq_player_slot(i);
        // Local slots never hold up the frame: their input is gathered inside zq_flow_next, and
        // with a delay of 0 their queue is empty at this point.
        if (p.IsUndefined() || Eq(zq_field(p, kPlayerUid).Real(), local)) continue;
        // One empty remote queue is enough to stop everybody, since advancing without that input
        // would let the peers drift apart.
        if (FlowListSize(self, other, zq_field(p, kPlayerStateQueue)) <= 0) return false;
    }
    return true;
}

void zq_flow_send_states(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_send_states");
    Value links = Global(kslVar_g_zq_link_list);
    // The link list is undefined until the network makes it, so the type is tested before its size
    // is asked for.
    if (!zq_get_is_online(self, other) || !links.IsNumber() || FlowListSize(self, other, links) <= 0) return;
    bool forced = false;
    // Counts calls, not packets: a value of 2 makes two calls in a row send all slots, after which
    // only local ones are sent again.
    if (GlobalReal(kslVar_g_zq_flow_forceSend) > 0) {
        SetGlobal(kslVar_g_zq_flow_forceSend, GlobalReal(kslVar_g_zq_flow_forceSend) - 1);
        forced = true;
    }
    const double local = GlobalReal(kslVar_g_zq_local_uid);
    Value out = Global(kslVar_g_zq_out);
    for (double i = 0, n = FlowSlots(self, other); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        const bool mine = Eq(zq_field(p, kPlayerUid).Real(), local);
        if (!forced && !mine) continue;
        Value queue = zq_field(p, kPlayerStateQueue), st;
        double size = FlowListSize(self, other, queue);
        // Only the newest state goes out, as the older ones in the queue were the newest in
        // earlier frames. For a local slot with an empty queue the outgoing state serves instead.
        if (size > 0) st = Call(kslFunc_ds_list_find_value, self, other, queue, size - 1);
        else if (mine) st = zq_field(p, kPlayerOutgoing);
        // Can happen to a remote slot in a forced send whose queue has just been used up. It is
        // reported and skipped, and the remaining slots are still sent.
        if (st.IsUndefined()) {
            Value message("No outgoing state for player ");
            message += Call(kslFunc_string, self, other, i);
            Error_Show(message.Text(), false);
            continue;
        }
        // One buffer serves all slots, so each state must be sent before the next one is written
        // over it. The slot number goes along with the state.
        zq_net_packet__state_write(self, other, out.Real(), i, st);
        zq_link_send(self, other, out.Real());
    }
}

// One engine step per flow frame here (see the header): the asynchronous
// update only when a frame spans more than one step.
void zq_flow_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_update");
    // With the start-up defaults Steam is on and the synchronous update is chosen. With Steam off,
    // a frequency of 5 and a time scale of 1 give 5 steps per frame and the asynchronous one; a
    // time scale of 5 gives 1 and the synchronous one again.
    if (IsGlobal(kslVar_g_zq_has_steam) || Le(Limit(), 1)) zq_flow_updateSync(self, other);
    else zq_flow_updateAsync(self, other);
}

void zq_flow_updateSync(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_updateSync");
    // The next frame is due one frame length after the last one ran: floor(1000 / 30) = 33 ms at
    // 30 frames a second. It matters only while the cap is on.
    SetGlobal(kslVar_g_zq_flow_timeNext, GlobalReal(kslVar_g_zq_flow_timeNext) + std::floor(1000 / GlobalReal(kslVar_g_zq_framerate)));
    // Fixed once per call, so packets from one peer don't extend the time granted to another that
    // stays silent. The default allows 7000 ms.
    const double deadline = Now(self, other) + GlobalReal(kslVar_g_zq_flow_timeout);
    const bool capped = Whole(kslVar_g_zq_framerate_cap);
    if (Replaying()) zq_replay_readNext(self, other);
    auto waiting = [&] {
        return !zq_flow_canAdvance(self, other) || (capped && Lt(Now(self, other), GlobalReal(kslVar_g_zq_flow_timeNext)));
    };
    for (;;) {
        if (!waiting()) {
            // Restarts the schedule from the actual time. A frame that ran 50 ms late is followed
            // by one due 33 ms after it, not by a burst of frames catching up.
            SetGlobal(kslVar_g_zq_flow_timeNext, Now(self, other));
            zq_flow_next(self, other);
            return;
        }
        zq_net_update(self, other);
        if (Gt(Now(self, other), deadline)) {
            // The silent slots are the remote ones: this peer's own queues
            // are empty before the advance whenever the delay is 0.
            Value dropped = zq_array_decl(0, nullptr);
            for (double i = 0, n = FlowSlots(self, other); i < n; ++i) {
                Value p = zq_player_slot(i);
                if (p.IsUndefined() || FlowListSize(self, other, zq_field(p, kPlayerStateQueue)) > 0) continue;
                double uid = zq_field(p, kPlayerUid).Real();
                if (Eq(uid, GlobalReal(kslVar_g_zq_local_uid))) continue;
                bool listed = false;
                // A peer with several slots loses all of them but is listed once, so its link is
                // removed once.
                for (double k = 0, m = zq_array_length(dropped); k < m; ++k) listed = listed || Eq(zq_array_wget(dropped, k).Real(), uid);
                if (!listed) zq_array_push(self, other, dropped, uid);
                // The callback runs while the player still exists, so it can read the slot it is
                // told about.
                zq_slot_call(self, other, kslVar_g_zq_player_on_departure, i);
                zq_player_destroy(self, other, p);
                // The slot is emptied and not deleted, because deleting would renumber the slots
                // after it. zq_flow_canAdvance skips undefined slots, so the remaining players are
                // no longer held up.
                Call(kslFunc_ds_list_set, self, other, Global(kslVar_g_zq_player_list), i, Value());
            }
            for (double k = 0, m = zq_array_length(dropped); k < m; ++k) {
                // Links go after all slots are handled, and a uid may have none. The debug line is
                // built first, since it prints the link that is destroyed just below.
                Value link = zq_link_get_link(zq_array_wget(dropped, k).Real());
                if (link.IsUndefined()) continue;
                if (zq_debug_on("State")) {
                    Value line = zq_net_netlink_print(self, other, link);
                    line += Value(" timed out.");
                    zq_debug_log(self, other, "State", line);
                }
                zq_link_remove(self, other, link);
                zq_net_netlink_destroy(self, other, link, true);
            }
        }
        // The network pass or a departure callback may have ended the flow, and then no frame may
        // run any more.
        if (!IsGlobal(kslVar_g_zq_flow_is_active)) return;
        // A slice between passes, unless this pass brought what was waited
        // for: until a datagram reaches one of the library's sockets, 1 ms
        // at most, with the window pumped.
        if (!waiting()) continue;
        zq_net_adapters_AdpKsl_wait(1);
        if (g_TimingMessagePump) g_TimingMessagePump();
    }
}

void zq_flow_updateAsync(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_updateAsync");
    const double limit = Limit();
    // Counts engine steps since the last flow frame. If input is missing at the limit, the count
    // isn't reset, so each later step tries again at once.
    double wait = GlobalReal(kslVar_g_zq_flow_f_wait) + 1;
    SetGlobal(kslVar_g_zq_flow_f_wait, wait);
    if (Ge(wait, limit)) {
        if (Replaying()) zq_replay_readNext(self, other);
        if (zq_flow_canAdvance(self, other)) {
            SetGlobal(kslVar_g_zq_flow_f_wait, 0);
            SetGlobal(kslVar_g_zq_flow_f_wait_time, Now(self, other));
            zq_flow_next(self, other);
        }
        return;
    }
    // Only the first step after a frame goes on from here; the steps in between just count.
    if (!Eq(wait, 1)) return;
    const double step = 1000 / Get(self, kslVar_room_speed).Real();
    const double elapsed = Now(self, other) - GlobalReal(kslVar_g_zq_flow_f_wait_time) - GlobalReal(kslVar_g_zq_flow_f_wait_deficit);
    // Whole engine steps that real time has already used up are added to the count, so a slow
    // machine waits fewer calls. At a room speed of 30 a step is 33.3 ms: 80 ms elapsed gives k =
    // 2, a remainder of 13 is kept, and the count becomes 3, two calls short of a limit of 5.
    const double k = std::floor(elapsed / step);
    // fmod keeps the sign of elapsed, which can be negative once the deficit is subtracted; the
    // max holds the stored remainder at 0 or more.
    SetGlobal(kslVar_g_zq_flow_f_wait_deficit, std::floor(std::max(0.0, std::fmod(elapsed, step))));
    SetGlobal(kslVar_g_zq_flow_f_wait, wait + k);
    // The game stands still between flow frames. zq_flow_next, or the close if the flow ends
    // first, activates it again.
    zq_flow_deactivateGame(self, other);
}

// These three globals are not in the start-up table, so this call from zq_flow_start gives them
// their first values before an update reads them.
void zq_flow_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_reset");
    SetGlobal(kslVar_g_zq_flow_f_wait, 0);
    SetGlobal(kslVar_g_zq_flow_f_wait_time, Now(self, other));
    SetGlobal(kslVar_g_zq_flow_f_wait_deficit, 0);
}

bool zq_flow_close(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_close");
    // Only the server ends the flow for everyone; elsewhere, or with no flow running, nothing is
    // sent and false is returned.
    if (!IsGlobal(kslVar_g_zq_flow_is_active) || !zq_get_is_server(self, other)) return false;
    Value out = Global(kslVar_g_zq_out);
    // The shared buffer is rewound so that the message is the single byte 246. It goes out before
    // the local end, while the flow is still active here.
    Call(kslFunc_buffer_seek, self, other, out, 0, 0);
    Call(kslFunc_buffer_write, self, other, out, buffer_u8, 246);
    zq_link_send(self, other, out.Real());
    return zq_flow_closeInner(self, other);
}

// Ends the flow on this peer alone: it neither sends anything nor tests for the server, and its
// result is always true.
bool zq_flow_closeInner(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_closeInner");
    // A flow may end between two frames of the asynchronous update, when the game is deactivated;
    // without this it would stay so.
    if (!IsGlobal(kslVar_g_zq_flow_gameIsActivated)) zq_flow_activateGame(self, other);
    if (Int(GlobalReal(kslVar_g_zq_has_steam)) > 0 && zq_steam_SteamLobby_isOwner(self, other))
        zq_steam_SteamLobby_setType(self, other, GlobalReal(kslVar_g_zq_steam_SteamLobby_lobbyType));
    zq_flow_reset(self, other);
    Log(self, other, "State", "Flow end!");
    zq_replay_reset(self, other);
    zq_slot_call(self, other, kslVar_g_zq_flow_on_end);
    // Cleared after the end callback, which therefore still sees an active flow. The loop in
    // zq_flow_updateSync leaves on this flag.
    SetGlobal(kslVar_g_zq_flow_is_active, 0);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_flow_start)
KSL_SCRIPT(zq_flow_update)
KSL_SCRIPT(zq_flow_updateSync)
KSL_SCRIPT(zq_flow_updateAsync)
KSL_SCRIPT(zq_flow_canAdvance)
KSL_SCRIPT(zq_flow_next)
KSL_SCRIPT(zq_flow_send_states)
KSL_SCRIPT(zq_flow_reset)
KSL_SCRIPT(zq_flow_close)
KSL_SCRIPT(zq_flow_closeInner)
KSL_SCRIPT(zq_flow_steamStart)
