/*
 * Answers questions about the session from the library's globals and hands its settings on to the
 * lobby and the flow. The queries change nothing, so they can be asked at any time; the host
 * question alone takes several steps, through the link list and, with Steam, the lobby's owner.
 */
#include "zq/sessions/SessionQueriesAndSettings.h"

#include <cmath>

#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/FreezingTheGame.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

bool zq_get_is_online(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_get_is_online");
    return IsGlobal(kslVar_g_zq_net_is_online);
}

// With Steam the owner of the Steam lobby is the host.
bool zq_get_is_server(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_get_is_server");
    Value links = Global(kslVar_g_zq_link_list);
    // The number test stands before the size call, so a global that holds no list id is not used
    // as one.
    if (IsGlobal(kslVar_g_zq_net_is_online) && links.IsNumber() &&
        Call(kslFunc_ds_list_size, self, other, links).Real() > 0) {
        if (IsGlobal(kslVar_g_zq_has_steam)) return zq_steam_SteamLobby_isOwner(self, other);
        return IsGlobal(kslVar_g_zq_net_is_server);
    }
    return true;
}

bool zq_get_is_playing(CInstance*, CInstance*) { return IsGlobal(kslVar_g_zq_flow_is_active); }

// The server link's flag, set while the host has not answered the join.
bool zq_get_is_connecting(CInstance*, CInstance*) {
    // A null link gives false here, before its flag is read.
    const zqlink::Link* link = zq_link_core(Global(kslVar_g_zq_net_server_link));
    return link && link->connecting;
}

void zq_set_delay(CInstance* self, CInstance* other, double delay) { zq_lobby_set_input_delay(self, other, delay); }

double zq_get_delay_ms(CInstance* self, CInstance* other) {
    // A delay of 2 frames at 60 frames a second is 33.33 ms and gives 33; 3 frames give 50.
    return std::nearbyint(zq_get_delay(self, other) * 1000 / GlobalReal(kslVar_g_zq_framerate));
}

void zq_set_deactivation_mode(CInstance* self, CInstance* other, double mode) {
    zq_flow_changeDeactivationMode(self, other, mode);
}

void zq_set_pause_physics(CInstance*, CInstance*, const Value& pause) { SetGlobal(kslVar_g_zq_flow_pausePhysics, pause); }

}  // namespace ksl

KSL_SCRIPT(zq_get_is_online)
KSL_SCRIPT(zq_get_is_server)
KSL_SCRIPT(zq_get_is_playing)
KSL_SCRIPT(zq_get_is_connecting)
KSL_SCRIPT(zq_set_delay)
KSL_SCRIPT(zq_get_delay_ms)
KSL_SCRIPT(zq_set_deactivation_mode)
KSL_SCRIPT(zq_set_pause_physics)
