/*
 * Runs the lobby between hosting and the start of the flow: opening and closing it, its slot
 * count, its input delay, and the messages and buffers sent to other players. Setters clamp the
 * wanted value, write a packet into the shared outgoing buffer g_zq_out, send it over the links
 * and then keep or report the result locally. That buffer holds one packet at a time, so each
 * packet must be sent before the next is written. Once a second's worth of frames, zq_lobby_update
 * on the server fits the delay to the slowest player, until a delay is set by hand.
 */
#include "zq/sessions/Lobby.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Buffer/IBuffer.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/sessions/SteamLobbyList.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"
#include "zq/transport/session/SessionPackets.h"

namespace ksl {

namespace {

constexpr double kBufferPacket = 254;

// An omitted slot means the local player's own.
double SlotOr(CInstance* self, CInstance* other, const Value& slot) {
    return slot.IsUndefined() ? zq_player_find_local(self, other) : slot.Real();
}

double SizeOr(CInstance* self, CInstance* other, double buffer, const Value& size) {
    // An omitted size means everything up to the buffer's current position, so it has to be worked
    // out before anything seeks in that buffer.
    return size.IsUndefined() ? Call(kslFunc_buffer_tell, self, other, buffer).Real() : size.Real();
}

// The lobby buffer packet in the shared outgoing buffer.
Value WriteBufferPacket(CInstance* self, CInstance* other, double buffer, double size, double slot) {
    Value out = Global(kslVar_g_zq_out);
    Call(kslFunc_buffer_seek, self, other, out, 0, 0);
    Call(kslFunc_buffer_write, self, other, out, buffer_u8, kBufferPacket);
    // The slot travels as an unsigned byte, which has no negative values, so a slot below 0 is
    // sent as 255. The size follows as 32 bits, ahead of the content itself.
    Call(kslFunc_buffer_write, self, other, out, buffer_u8, Lt(slot, 0) ? 255 : slot);
    Call(kslFunc_buffer_write, self, other, out, buffer_u32, size);
    zq_buffer_writeBuffer(self, other, out.Real(), buffer, size, 0);
    return out;
}

}  // namespace

void zq_lobby_open(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_open");
    // Set before the handler is called, so a handler that asks zq_lobby_get_is_active gets true.
    SetGlobal(kslVar_g_zq_lobby_isActive, 1);
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_start);
}

void zq_lobby_close(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_close");
    // Only an online lobby has links, a hub entry and remote players to give up. A local one keeps
    // its player records here; zq_reset clears them itself. The links go first, because the server
    // check below relies on none being left.
    if (IsGlobal(kslVar_g_zq_net_is_online)) {
        zq_link_clear(self, other, true);
        if (IsGlobal(kslVar_g_zq_hub_is_active)) {
            // With no link left both sides count as the server here, so a
            // hosted public game is withdrawn from either side.
            if (zq_get_is_server(self, other)) zq_hub_host_stop(self, other);
            SetGlobal(kslVar_g_zq_net_server_link, Value());
            SetGlobal(kslVar_g_zq_net_server_socket, Value());
            zq_hub_refresh_entries(self, other);
        }
        zq_net_reset(self, other);
        zq_lobby_reset_players(self, other);
    }
    if (IsGlobal(kslVar_g_zq_has_steam)) {
        zq_steam_SteamLobby_leave(self, other);
        if (IsGlobal(kslVar_g_zq_hub_is_active))
            zq_steam_SteamLobbyList_request(self, other, GlobalReal(kslVar_g_zq_hub_distance_filter));
    }
    // These are cleared for every kind of lobby, online or not. With g_zq_lobby_isActive at 0, a
    // following zq_lobby_reset does not close the lobby a second time.
    SetGlobal(kslVar_g_zq_lobby_isActive, 0);
    SetGlobal(kslVar_g_zq_lobby_isLocked, 0);
    SetGlobal(kslVar_g_zq_local_uid, 0);
}

void zq_lobby_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_reset");
    if (IsGlobal(kslVar_g_zq_lobby_isActive)) zq_lobby_close(self, other);
    // Cleared even when no lobby was open, so the next session starts without viewers and with the
    // automatic delay free to work again.
    SetGlobal(kslVar_g_zq_lobby_allow_viewers, 0);
    SetGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled, 0);
}

// Resets the player records but carries each slot's input states across. The states are copied
// out, zq_player_reset runs, and the copies are written into whatever records then stand in the
// same slots. The list handle is read once, so it must stay valid through the reset.
void zq_lobby_reset_players(CInstance* self, CInstance* other) {
    constexpr int kInputFields[] = {kPlayerPolledPrevious, kPlayerPolled, kPlayerPrevious, kPlayerCurrent};
    const Value list = Global(kslVar_g_zq_player_async);
    // Per slot, copies of its input states (an empty row for no player).
    std::vector<std::vector<Value>> held;
    for (double slot = 0, n = Call(kslFunc_ds_list_size, self, other, list).Real(); slot < n; ++slot) {
        held.emplace_back();
        const Value player = zq_list_record(list.Real(), slot);
        if (player.IsUndefined()) continue;
        for (int field : kInputFields) {
            // A copy is made even when the record lacks this state, so that position i in a row
            // always matches kInputFields[i].
            Value copy = zq_state_create(self, other);
            const Value state = zq_field(player, field);
            if (!state.IsUndefined()) zq_state_setTo(self, other, copy, state, false);
            held.back().push_back(copy);
        }
    }
    zq_player_reset(self, other);
    for (size_t slot = 0; slot < held.size(); ++slot) {
        const Value player = zq_list_record(list.Real(), double(slot));
        for (size_t i = 0; i < held[slot].size(); ++i) {
            const Value state = player.IsUndefined() ? Value() : zq_field(player, kInputFields[i]);
            if (!state.IsUndefined()) zq_state_setTo(self, other, state, held[slot][i], false);
            // This function owns the copies, so each is destroyed here, also when its slot no
            // longer has a player or a state to receive it.
            zq_state_destroy(self, other, held[slot][i]);
        }
    }
}

void zq_lobby_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_update");
    if (!IsGlobal(kslVar_g_zq_lobby_isActive) || !zq_get_is_server(self, other)) return;
    // Limits the work to one frame in every g_zq_framerate: at 60, frames 0, 60, 120 and so on.
    if (std::fmod(GlobalReal(kslVar_g_zq_current_frame), GlobalReal(kslVar_g_zq_framerate)) != 0) return;
    if (!IsGlobal(kslVar_g_zq_lobby_auto_input_delay) || IsGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled) ||
        IsGlobal(kslVar_g_zq_lobby_isLocked)) {
        return;
    }
    double worst = 0;
    const double slots = zq_lobby_get_slot_count(self, other);
    for (double i = 0; i < slots; ++i) worst = std::max(worst, zq_player_get_att(self, other, i));
    // No positive time was reported for any slot, so there is nothing to judge by and the delay
    // stays.
    if (worst == 0) return;
    // Two frames' length turns the round trip into one-way frames; a
    // fraction of 0.15 or more rounds up.
    const double delay = std::floor(worst / (2000 / GlobalReal(kslVar_g_zq_framerate)) + 0.85);
    if (delay != GlobalReal(kslVar_g_zq_flow_delay)) {
        zq_lobby_set_input_delay(self, other, delay);
        // zq_lobby_set_input_delay raises this flag as if the delay had been chosen by hand, which
        // would stop the automatic adjustment after its first change. The check above has already
        // returned if the flag was set, so no manual choice is lost here.
        SetGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled, 0);
    }
}

// The lobby has nothing to set up, but zq_init_func calls this along with the other modules'
// initialisers.
void zq_lobby_init(CInstance*, CInstance*) {}

bool zq_lobby_get_is_active(CInstance*, CInstance*) { return IsGlobal(kslVar_g_zq_lobby_isActive); }
bool zq_lobby_get_is_locked(CInstance*, CInstance*) { return IsGlobal(kslVar_g_zq_lobby_isLocked); }

bool zq_lobby_input_delay_sufficient(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_input_delay_sufficient");
    // The round trip the delay can cover, in milliseconds: the delay's length, doubled for both
    // directions. At a framerate of 60 and a delay of 3 it is about 100, so a player at 120 makes
    // the result false. A delay of 0 covers no positive round trip.
    const double limit = 1000 / GlobalReal(kslVar_g_zq_framerate) * GlobalReal(kslVar_g_zq_flow_delay) * 2;
    const double slots = zq_lobby_get_slot_count(self, other);
    for (double i = 0; i < slots; ++i) {
        if (Gt(zq_player_get_rtt(self, other, i), limit)) return false;
    }
    return true;
}

void zq_lobby_set_input_delay(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_set_input_delay");
    // The delay is fixed while a flow runs, and only the server may choose it.
    if (IsGlobal(kslVar_g_zq_flow_is_active) || !zq_get_is_server(self, other)) return;
    // The limits apply in order, and a later one wins: at least 1 with remote players or 0
    // without, then at least the replay file's delay, and last the lobby's maximum.
    if (Gt(zq_player_count_remote(self, other), 0)) {
        if (Lt(delay, 1)) delay = 1;
    } else if (Lt(delay, 0)) {
        delay = 0;
    }
    if (IsGlobal(kslVar_g_zq_replay_is_playing)) delay = std::max(delay, GlobalReal(kslVar_g_zq_replay_fileDelay));
    delay = std::min(delay, GlobalReal(kslVar_g_zq_lobby_max_input_delay));
    // An unchanged delay sends no packet and leaves the automatic adjustment as it was. This also
    // keeps zq_lobby_update quiet when its wish is clamped back to the current value, such as 0
    // raised to 1.
    if (delay == GlobalReal(kslVar_g_zq_flow_delay)) return;
    const double out = GlobalReal(kslVar_g_zq_out);
    zq_net_packet__delay_change_write(self, other, out, delay);
    zq_link_send(self, other, out);
    SetGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled, 1);
    SetGlobal(kslVar_g_zq_flow_delay, delay);
}

double zq_lobby_get_slot_count(CInstance* self, CInstance* other) {
    // Counts slots, not players: empty slots are in the list too.
    return Call(kslFunc_ds_list_size, self, other, Global(kslVar_g_zq_player_list)).Real();
}

double zq_lobby_set_slot_count(CInstance* self, CInstance* other, double count) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_set_slot_count");
    const double current = zq_lobby_get_slot_count(self, other);
    // An online client cannot change the count and gets the current one back.
    if (IsGlobal(kslVar_g_zq_net_is_online) && !zq_get_is_server(self, other)) return current;
    count = std::max(count, GlobalReal(kslVar_g_zq_lobby_slot_count_min));
    // The maximum is applied last, so it wins should the two limits conflict. With limits of 1 and
    // 4, a request for 9 becomes 4.
    count = std::min(count, GlobalReal(kslVar_g_zq_lobby_slot_count_max));
    if (count == current) return count;
    zq_player_set_count(self, other, count);
    const double out = GlobalReal(kslVar_g_zq_out);
    zq_net_packet__slot_count(self, other, out, count);
    zq_link_send(self, other, out);
    // Read back from the list, so the caller learns the count that really resulted.
    return zq_lobby_get_slot_count(self, other);
}

void zq_lobby_send_message(CInstance* self, CInstance* other, const Value& text, const Value& slotArg) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_send_message");
    const double slot = SlotOr(self, other, slotArg);
    const double out = GlobalReal(kslVar_g_zq_out);
    zq_net_packet__message_write(self, other, out, slot, text);
    zq_link_send(self, other, out);
    // The sender's own handler is called directly with the same text and slot, so a message sent
    // here also shows up locally.
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_message, text, slot, Global(kslVar_g_zq_local_uid));
}

void zq_lobby_send_buffer(CInstance* self, CInstance* other, double buffer, const Value& sizeArg,
                          const Value& slotArg) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_send_buffer");
    // Size and slot are settled first: after the rewind below, the position would be 0 and no
    // longer tell how much was written.
    const double size = SizeOr(self, other, buffer, sizeArg);
    const double slot = SlotOr(self, other, slotArg);
    zq_link_send(self, other, WriteBufferPacket(self, other, buffer, size, slot).Real());
    // The handler reads the buffer from its start; the caller gets its
    // position back.
    const Value position = Call(kslFunc_buffer_tell, self, other, buffer);
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_buffer, buffer, size, slot, Global(kslVar_g_zq_local_uid));
    Call(kslFunc_buffer_seek, self, other, buffer, 0, position);
}

bool zq_lobby_send_buffer_to(CInstance* self, CInstance* other, double uid, double buffer, const Value& sizeArg,
                             const Value& slotArg) {
    ScriptTraceScope trace("ksl_Script_zq_lobby_send_buffer_to");
    const double size = SizeOr(self, other, buffer, sizeArg);
    const double slot = SlotOr(self, other, slotArg);
    const Value out = WriteBufferPacket(self, other, buffer, size, slot);
    if (uid != GlobalReal(kslVar_g_zq_local_uid)) {
        // The packet is already in the shared buffer at this point, so a UID without a link
        // returns false with nothing sent, but with the buffer's earlier content replaced.
        const Value link = zq_link_get_link(uid);
        if (link.IsUndefined()) return false;
        zq_net_netlink_send(self, other, link, out.Real());
    } else {
        // A buffer addressed to this side's own UID needs no link and goes straight to the
        // handler.
        zq_slot_call(self, other, kslVar_g_zq_lobby_on_buffer, buffer, size, slot, Global(kslVar_g_zq_local_uid));
    }
    return true;
}

// Invitations go through the Steam overlay.
bool zq_lobby_show_invite_overlay(CInstance* self, CInstance* other) {
    // Without Steam the overlay is not called at all and the answer is false.
    return IsGlobal(kslVar_g_zq_has_steam) && zq_steam_SteamLobby_showInviteOverlay(self, other).True();
}

}  // namespace ksl

KSL_SCRIPT(zq_lobby_open)
KSL_SCRIPT(zq_lobby_close)
KSL_SCRIPT(zq_lobby_reset)
KSL_SCRIPT(zq_lobby_update)
KSL_SCRIPT(zq_lobby_init)
KSL_SCRIPT(zq_lobby_get_is_active)
KSL_SCRIPT(zq_lobby_get_is_locked)
KSL_SCRIPT(zq_lobby_input_delay_sufficient)
KSL_SCRIPT(zq_lobby_set_input_delay)
KSL_SCRIPT(zq_lobby_get_slot_count)
KSL_SCRIPT(zq_lobby_set_slot_count)
KSL_SCRIPT(zq_lobby_send_message)
KSL_SCRIPT(zq_lobby_send_buffer)
KSL_SCRIPT(zq_lobby_send_buffer_to)
KSL_SCRIPT(zq_lobby_show_invite_overlay)
