// MultiMenu: the multiplayer menu of rMultiMenu. Each frame it shows the
// page the netplay state calls for (an error over the matchmaking status
// over a lobby over the public game list over its own page), runs the
// matchmaking (join a random listed game when a list arrives, else host
// one; greet the hub again when a greeting came to nothing) and refreshes
// the public list on a timer. A hub silent for three of its status
// intervals while matchmaking or on the public list is lost: matchmaking
// stops and the error page says so. A game started with "-host" or
// "-join" hosts or joins here, once per run.
#include <algorithm>
#include <cmath>
#include <string>

#include "Code/Console.h"
#include "Networking/Network_Table.h"
#include "platform/Socket.h"

#include "menus/MenuDefinitions.h"
#include "menus/MenuEngine.h"
#include "netplay/Button.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "zq/core/DirectPlayEndpoint.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/PublicGames.h"

using namespace ksl;

namespace {

constexpr double kRhymePeriod = 1000000;  // us per poem line
constexpr double kMatchmakingRefresh = 5, kListRefresh = 15;  // s
constexpr double kHubLostIntervals = 3;
const char* const kHubLostText = "The matchmaking hub does not answer.";

// The command line's host or join, the first time the menu opens.
void StartDirectPlay(CInstance* self, CInstance* other) {
    if (IsGlobal(kslVar_g_directPlayTried)) return;
    SetGlobal(kslVar_g_directPlayTried, 1);
    const ZqDirectPlay play = ZqDirectPlay_OfRunningGame();
    if (play.mode == ZqDirectPlay::Host) {
        if (!zq_host(self, other, play.port)) {
            Set(self, kslVar_menu_error, Value(("Could not host on port " + std::to_string(play.port)).c_str()));
        } else {
            // The port the friend joins, also when the system picked it.
            const int port = Socket_LocalPort(Network_SocketDescriptor(Int(GlobalReal(kslVar_g_zq_net_server_socket))));
            g_OutputConsole.Output("Netplay: hosting on port %d\n", port);
        }
    }
    if (play.mode == ZqDirectPlay::Join && !zq_join(self, other, Value(play.address.c_str()), play.port))
        Set(self, kslVar_menu_error, Value(("Could not join " + play.address).c_str()));
}

// Counts the list's refresh down by one frame; true when it came due (it
// then starts again from the period).
bool RefreshDue(CInstance* self, double period) {
    Add(self, kslVar_hub_refresh, -1 / GlobalReal(kslVar_g_zq_framerate));
    if (!Le(Real(self, kslVar_hub_refresh), 0)) return false;
    Set(self, kslVar_hub_refresh, period);
    return true;
}

// While matchmaking or on the public list the hub must be heard (its
// statuses, a refusal) within three of its status intervals, counted from
// the first step of either; greetings that come to nothing count as
// silence. A lost hub ends both and shows the error page.
bool HubLost(CInstance* self, CInstance* other) {
    const bool listing = IsGlobal(kslVar_g_zq_hub_is_active) && !zq_lobby_get_is_active(self, other);
    if (!Is(self, kslVar_mtmk_active) && !listing) {
        Set(self, kslVar_hub_heard, -1);
        return false;
    }
    const double now = zq_getTimer(self, other);
    // Steam has no hub link: its lobby list answers for itself.
    const double heard = IsGlobal(kslVar_g_zq_has_steam) ? now : zq_hub_heard_at();
    double since = Real(self, kslVar_hub_heard);
    if (since < 0) since = now;   // the watch begins
    since = std::max(since, heard);
    Set(self, kslVar_hub_heard, since);
    if (now - since <= kHubLostIntervals * zq_hub_status_interval()) return false;
    Set(self, kslVar_mtmk_active, 0);
    zq_lobby_close(self, other);
    zq_hub_close(self, other);
    Set(self, kslVar_menu_error, Value(kHubLostText));
    return true;
}

void ResetRhyme(CInstance* self) {
    Set(self, kslVar_mtmk_rhyme_id, 0);
    Set(self, kslVar_mtmk_rhyme_time, 0);
    Set(self, kslVar_mtmk_rhyme, Value(""));
}

// One poem line a second; without lines the line stays empty.
void RotateRhyme(CInstance* self, CInstance* other) {
    Add(self, kslVar_mtmk_rhyme_time, Real(self, kslVar_delta_time));
    if (Lt(Real(self, kslVar_mtmk_rhyme_time), kRhymePeriod)) return;
    Add(self, kslVar_mtmk_rhyme_time, -kRhymePeriod);
    const Value list = Get(self, kslVar_mtmk_rhyme_list);
    const double size = Call(kslFunc_ds_list_size, self, other, list).Real();
    if (size < 1) return;
    const double id = Mod(Real(self, kslVar_mtmk_rhyme_id) + 1, size);
    Set(self, kslVar_mtmk_rhyme_id, id);
    Set(self, kslVar_mtmk_rhyme, Call(kslFunc_ds_list_find_value, self, other, list, id));
}

void MatchmakingStep(CInstance* self, CInstance* other) {
    RotateRhyme(self, other);
    menu_handle(self, other, scr::mdef_mtmk);

    const double wasLoading = Real(self, kslVar_mtmk_loading);
    const bool loading = zq_hub_is_loading_entries(self, other);
    Set(self, kslVar_mtmk_loading, loading ? 1 : 0);
    if (!loading && Int(wasLoading) >= 1) {
        const double n = zq_hub_get_entry_count(self, other);
        if (Gt(n, 0))
            zq_hub_join_public(self, other, std::floor(Call(kslFunc_random, self, other, n).Real()));
        else if (!zq_lobby_get_is_active(self, other))
            zq_hub_host_public(self, other, Value());
    }
    // A greeting the hub refused or never answered is made again.
    if (!zq_get_is_connecting(self, other) && RefreshDue(self, kMatchmakingRefresh)) {
        if (IsGlobal(kslVar_g_zq_hub_is_active)) zq_hub_refresh_entries(self, other);
        else zq_join_hub(self, other);
    }
}

}  // namespace

void ksl_Object_MultiMenu_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_menu_opts, Call(kslFunc_ds_map_create, self, other));
    Set(self, kslVar_menu_func, -1);
    Set(self, kslVar_menu_selected, 0);
    menu_change(self, other, scr::mdef_main);
    // Without a Steam name the alias stays the configured one or the library's.
    const Value persona = steamPersonaName(self, other);
    const std::string configured = ZqDirectPlay_AliasOfRunningGame();
    if (persona.Text()[0] != '\0')
        SetGlobal(kslVar_g_zq_player_local_alias, persona);
    else if (!configured.empty())
        SetGlobal(kslVar_g_zq_player_local_alias, Value(configured.c_str()));
    Set(self, kslVar_menu_error, Value(""));
    Set(self, kslVar_is_connecting, 0);
    Set(self, kslVar_connect_time, 0);
    Set(self, kslVar_hub_refresh, kListRefresh);
    Set(self, kslVar_hub_heard, -1);
    Set(self, kslVar_mtmk_active, 0);
    Set(self, kslVar_mtmk_loading, 0);
    Set(self, kslVar_mtmk_rhyme_list, matchmaker_list(self, other));
    ResetRhyme(self);
    StartDirectPlay(self, other);
}

void ksl_Object_MultiMenu_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_menu_opts));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_mtmk_rhyme_list));
}

void ksl_Object_MultiMenu_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Is(self, kslVar_mtmk_active)) ResetRhyme(self);
    const Value error = Get(self, kslVar_menu_error);
    if (!(error.IsString() && error.Text()[0] == '\0') || HubLost(self, other)) {
        menu_handle(self, other, scr::mdef_error);
    } else if (Is(self, kslVar_mtmk_active)) {
        MatchmakingStep(self, other);
    } else if (zq_lobby_get_is_active(self, other)) {
        menu_handle(self, other, scr::mdef_lobby);
    } else if (IsGlobal(kslVar_g_zq_hub_is_active)) {
        if (RefreshDue(self, kListRefresh)) zq_hub_refresh_entries(self, other);
        menu_handle(self, other, scr::mdef_hub);
    } else {
        menu_handle(self, other, Real(self, kslVar_menu));
    }
}
