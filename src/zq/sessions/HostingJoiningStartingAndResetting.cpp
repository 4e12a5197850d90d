/*
 * Takes a session from a cleared library to a running flow. Hosting resets everything, opens a
 * port if one is wanted, then lets zq___hostConf create the local player and open the lobby;
 * joining resets too and hands over to the network layer or the hub's list. Later zq_start checks
 * the slots and either sends start packets to the links or starts the flow locally. All this state
 * lives in globals shared with the lobby, network, hub and replay modules, so a reset must come
 * before a new session writes its own values.
 */
#include "zq/sessions/HostingJoiningStartingAndResetting.h"

#include <cmath>

#include "Buffer/IBuffer.h"

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/FreezingTheGame.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/inputs/Replays.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/net/NetworkCore.h"

namespace ksl {

namespace {

constexpr double kStartPacket = 250;

void StateLog(CInstance* self, CInstance* other, const Value& text) {
    if (IsGlobal(kslVar_g_zq_debug_state)) zq_debug_log(self, other, "State", text);
}

// A password left out by the caller arrives as an undefined Value; it is turned into text here,
// before it is stored.
Value TextOr(const Value& text) { return text.IsUndefined() ? Value("") : text; }

// Why the host may not start yet; empty when it may.
bool SlotsReady(CInstance* self, CInstance* other) {
    // Slots are checked in order and the first obstacle ends the check, so one call reports one
    // reason at most. An empty slot goes to the debug log only, and is no obstacle when
    // g_zq_lobby_allow_empty_slots is set.
    for (double i = 0, n = zq_player_count_total(self, other); i < n; ++i) {
        if (!IsGlobal(kslVar_g_zq_lobby_allow_empty_slots) && zq_player_is_empty(self, other, i)) {
            Value line("Can't start - slot #");
            line += Call(kslFunc_string, self, other, i);
            line += Value(" is empty.");
            StateLog(self, other, line);
            return false;
        }
        // A peer with no report yet has 0 here: it counts as connected.
        if (zq_player_is_remote(self, other, i) && Lt(zq_player_get_mtt(self, other, i), 0)) {
            // The handler is optional: without a valid one the start is still refused, just
            // without a message.
            if (zq_funcValid(Global(kslVar_g_zq_lobby_on_message))) {
                zq_slot_call(self, other, kslVar_g_zq_lobby_on_message,
                             Value("Can't start with players not connected to each other."), -1, -2);
            }
            return false;
        }
    }
    return true;
}

}  // namespace

void zq_init_func(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_init_func");
    zq_debug_init(self, other);
    zq_player_init(self, other);
    zq_input_init(self, other);
    zq_lobby_init(self, other);
    zq_net_init(self, other);
    zq_hub_init(self, other);
    zq_steam_init(self, other);
}

void zq_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_reset");
    SetGlobal(kslVar_g_zq_local_uid, 0);
    SetGlobal(kslVar_g_zq_uid_next, 1);
    zq_lobby_reset_players(self, other);
    // Must run while g_zq_net_is_online still holds the old session's value: zq_lobby_close drops
    // the links and withdraws a hosted game only when that flag is set, so clearing the flag first
    // would skip this work.
    zq_lobby_reset(self, other);
    SetGlobal(kslVar_g_zq_net_is_online, 0);
    zq_net_reset(self, other);
    zq_hub_reset(self, other);
    zq_replay_reset(self, other);
    SetGlobal(kslVar_g_zq_flow_delay, 0);
    if (IsGlobal(kslVar_g_zq_flow_is_active)) {
        // The flow is left without its end: no packet, no end handler.
        zq_flow_activateGame(self, other);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
    }
}

bool zq_host(CInstance* self, CInstance* other, double port, const Value& password) {
    ScriptTraceScope trace("ksl_Script_zq_host");
    // Taken before the reset, since the parameter is a reference and could refer to a value the
    // reset changes.
    const Value word = TextOr(password);
    zq_reset(self, other);
    const bool online = port >= 0;
    if (online) {
        // A failed open returns before zq___hostConf, so there is no local player and no open
        // lobby. The password is stored after the reset and only for a session with a port.
        if (!zq_net_host(self, other, port)) return false;
        SetGlobal(kslVar_g_zq_net_password, word);
    }
    zq___hostConf(self, other, online);
    return true;
}

void zq___hostConf(CInstance* self, CInstance* other, bool online) {
    ScriptTraceScope trace("ksl_Script_zq___hostConf");
    SetGlobal(kslVar_g_zq_net_is_server, 1);
    // An online session begins with one frame of delay, a local one with none; zq_lobby_update or
    // zq_lobby_set_input_delay can change it while the lobby is open.
    SetGlobal(kslVar_g_zq_flow_delay, online ? 1 : 0);
    SetGlobal(kslVar_g_zq_uid_next, 1);
    // The UID is created before the record, which copies it from this global. The counter was put
    // back to 1 just above, so numbering starts afresh for the session.
    SetGlobal(kslVar_g_zq_local_uid, zq_uid_create(self, other));
    Value player = zq_player_create(self, other);
    zq_wset(player, kPlayerUid, Global(kslVar_g_zq_local_uid));
    zq_wset(player, kPlayerAlias, Global(kslVar_g_zq_player_local_alias));
    // The local player joins the list before the slot count is applied, so it comes ahead of the
    // slots added to reach the default count. The lobby opens last, and its start handler
    // therefore finds the slots in place.
    Call(kslFunc_ds_list_add, self, other, Global(kslVar_g_zq_player_list), player);
    zq_player_set_count(self, other, GlobalReal(kslVar_g_zq_lobby_slot_count_default));
    zq_lobby_open(self, other);
}

bool zq_join(CInstance* self, CInstance* other, const Value& address, double port, const Value& password) {
    ScriptTraceScope trace("ksl_Script_zq_join");
    const Value word = TextOr(password);
    zq_reset(self, other);
    // Stored between the reset and the join, so it belongs to the new session and is in place when
    // the connection attempt begins.
    SetGlobal(kslVar_g_zq_net_password, word);
    return zq_net_join(self, other, address, port);
}

bool zq_join_hub(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_join_hub");
    zq_reset(self, other);
    SetGlobal(kslVar_g_zq_net_password, "");
    // With Steam no connection is opened here: the online and hub flags are set directly and the
    // list is requested at once.
    if (IsGlobal(kslVar_g_zq_has_steam)) {
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        SetGlobal(kslVar_g_zq_hub_is_active, 1);
        zq_hub_refresh_entries(self, other);
        return true;
    }
    // The hub's welcome asks for the list. Until then the list is loading,
    // as it is at once with Steam: a list not asked for yet is no empty
    // list, and matchmaking would otherwise host before the hub answers.
    if (!zq_net_join(self, other, Global(kslVar_g_zq_hub_url), GlobalReal(kslVar_g_zq_hub_port))) return false;
    SetGlobal(kslVar_g_zq_hub_refreshingEntries, 1);
    return true;
}

bool zq_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_start");
    const bool links = Call(kslFunc_ds_list_size, self, other, Global(kslVar_g_zq_link_list)).Real() > 0;
    if (!zq_get_is_server(self, other) || !SlotsReady(self, other)) return false;
    const bool replaying = IsGlobal(kslVar_g_zq_replay_is_playing);
    // A replay must run on the seed it was recorded with, so a new one is drawn only for a live
    // session. The draw is scaled and cut to a whole number: 0.5 gives 1073741823.
    if (!replaying) {
        zq_randomize(self, other);
        SetGlobal(kslVar_g_zq_flow_initial_seed, std::floor(zq_random(self, other).Real() * 2147483647));
    }
    // With links this side only announces the start; the flow is not started in this call. The
    // outgoing buffer is shared, so it is rewound before the packet's single byte is written.
    if (links) {
        SetGlobal(kslVar_g_zq_net_server_start_offset, zq_getTimer(self, other));
        const Value out = Global(kslVar_g_zq_out);
        Call(kslFunc_buffer_seek, self, other, out, 0, 0);
        Call(kslFunc_buffer_write, self, other, out, buffer_u8, kStartPacket);
        zq_link_send(self, other, out.Real());
        StateLog(self, other, "Sent start-packets.");
        zq_hub_close(self, other);
        return true;
    }
    // With nobody to wait for, the delay drops to 0, unless g_zq_lobby_autoInputDelayDisabled says
    // that a delay was chosen by hand.
    if (!IsGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled)) SetGlobal(kslVar_g_zq_flow_delay, 0);
    // A replay keeps the flag, because a hosted one stays online for its viewers.
    if (!replaying) SetGlobal(kslVar_g_zq_net_is_online, 0);
    StateLog(self, other, "Starting in local mode.");
    if (IsGlobal(kslVar_g_zq_flow_sync_start)) {
        SetGlobal(kslVar_g_zq_flow_syncStartFlag, 1);
    } else {
        zq_flow_start(self, other);
    }
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_init_func)
KSL_SCRIPT(zq_reset)
KSL_SCRIPT(zq_host)
KSL_SCRIPT(zq___hostConf)
KSL_SCRIPT(zq_join)
KSL_SCRIPT(zq_join_hub)
KSL_SCRIPT(zq_start)
