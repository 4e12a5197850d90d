/*
 * Brings up an online session from the options, drives it until its flow is active, describes its
 * frames as text and closes it at the end. Net_Start opens the connection, then repeats network
 * update, hub step and lobby step until the flow runs, the session drops or the deadline passes.
 * Net_Heard collects the other players' chat lines in a list that the lobby steps search, so it
 * has to be fed while Net_Start waits. Net_End closes the flow from the hosting side and keeps the
 * network going until its packets are acknowledged.
 */
#include "NetPlay.h"

#include <cinttypes>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameCode.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/transport/adapters/AdpKsl.h"
#include "Support/Async_Request.h"
#include "platform/SteamWrapper.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/PublicGames.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"

namespace sim {

namespace {

using ksl::Global;
using ksl::GlobalReal;
using ksl::IsGlobal;

// Whether the joiner (slot 1) is in the lobby with a measured round trip.
bool JoinerMeasured() {
    if (ksl::zq_player_is_empty(nullptr, nullptr, 1)) return false;
    zqlink::Link* link =
        ksl::zq_link_core(ksl::zq_link_get_link(ksl::zq_player_get_uid(nullptr, nullptr, 1)));
    // A negative round trip counts as not measured yet.
    return link && link->rtt >= 0;
}

bool AllAcknowledged() {
    ksl::Value list = Global(kslVar_g_zq_link_list);
    for (int i = 0, n = int(ksl::zq_link_get_count()); i < n; ++i) {
        zqlink::Link* l = ksl::zq_link_core(ksl::Call(kslFunc_ds_list_find_value, nullptr, nullptr, list, i));
        // A destroyed link is passed over, so packets left on it cannot hold up Net_End.
        if (l && !l->destroyed && !l->sentPackets.empty()) return false;
    }
    return true;
}

// Both players hold their slots and this side is one of them.
bool BothIn() {
    return ksl::zq_player_find_local(nullptr, nullptr) >= 0 && !ksl::zq_player_is_empty(nullptr, nullptr, 0) &&
           !ksl::zq_player_is_empty(nullptr, nullptr, 1);
}

void Say(const char* text) { ksl::zq_lobby_send_message(nullptr, nullptr, ksl::Value(text)); }

// The lines heard from the other slots, in order.
std::vector<std::string> g_heard;

// True if any line so far begins with the prefix. The list is never emptied, so a line heard
// before the question was asked still counts.
bool Heard(const std::string& prefix) {
    for (const std::string& line : g_heard) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// The lobby's lines of --say and --ready, each sent once.
struct LobbySteps {
    bool said = false, ready = false;

    void Run(const NetOptions& o, bool host) {
        if (!BothIn()) return;
        if (!said && !o.say.empty()) Say(o.say.c_str());
        // Set even when there is nothing to say, so the line is considered once, on the first pass
        // with both players in.
        said = true;
        if (!o.ready || ready) return;
        // The joiner goes first, once it has heard the mode line; the host waits for the joiner's
        // "/ready 1" and for a measured round trip. The two conditions differ so that the sides do
        // not wait for each other.
        if (host ? JoinerMeasured() && Heard("/ready 1") : Heard("/mode:noSwords ")) {
            Say("/ready 1");
            ready = true;
        }
    }
};

// The hub role's one call once the hub has welcomed this side; a public
// joiner asks again for the list until it holds a game with a free slot.
struct HubSteps {
    bool asked = false;
    // Starts at the object's creation, so the first refresh comes more than 500 ms after that.
    NetClock::time_point lastRefresh = NetClock::now();

    void Run(const NetOptions& o) {
        if (!IsGlobal(kslVar_g_zq_hub_is_active)) return;
        using R = NetOptions::HubRole;
        if (o.hubRole == R::JoinPublic) {
            // While the list is loading its entries are left alone; a later pass looks again.
            if (asked || ksl::zq_hub_is_loading_entries(nullptr, nullptr)) return;
            for (double i = 0, n = ksl::zq_hub_get_entry_count(nullptr, nullptr); i < n; ++i) {
                const double taken = ksl::zq_hub_get_entry_slots_taken(nullptr, nullptr, i);
                const double total = ksl::zq_hub_get_entry_slots_total(nullptr, nullptr, i);
                if (taken >= total) continue;
                std::fprintf(stderr, "gorvath-sim: hub list: \"%s\" probed in %.0f ms, %.0f of %.0f slots taken\n",
                             ksl::zq_hub_get_entry_title(nullptr, nullptr, i).Text(),
                             ksl::zq_hub_get_entry_rtt(nullptr, nullptr, i), taken, total);
                std::fflush(stderr);
                // Keeps the result of the call, so a join that returns false is tried again on a
                // later pass. Only the first game with a free slot is tried in one pass.
                asked = ksl::zq_hub_join_public(nullptr, nullptr, i);
                return;
            }
            if (NetClock::now() - lastRefresh > std::chrono::milliseconds(500)) {
                lastRefresh = NetClock::now();
                ksl::zq_hub_refresh_entries(nullptr, nullptr);
            }
            return;
        }
        if (asked) return;
        // Set before the call and whatever it returns: hosting and private joining are asked for
        // once.
        asked = true;
        const ksl::Value name(o.hubName.c_str());
        if (o.hubRole == R::HostPublic) ksl::zq_hub_host_public(nullptr, nullptr, ksl::Value());
        else if (o.hubRole == R::HostPrivate) ksl::zq_hub_host_private(nullptr, nullptr, name);
        else ksl::zq_hub_join_private(nullptr, nullptr, name);
    }
};

// Steam's lobby results arrive as asynchronous events, which the engine
// raises in the zq object between steps. The session is made inside the
// start-up room's creation, before any step: they go to the library's
// handler here.
void SteamEvents() {
    // The lambda captures nothing, which lets it become the plain function pointer the raiser
    // needs. Events of other kinds that come up during this call are dropped.
    static void (*const raise)(int32_t, int32_t) = [](int32_t kind, int32_t map) {
        if (kind == kSteamAsyncEventKind) ksl::zq_steam_SteamImpl_asyncEvent(nullptr, nullptr, ksl::Value(double(map)));
    };
    void (*saved)(int32_t, int32_t) = g_AsyncEventRaiser;
    g_AsyncEventRaiser = raise;
    Async_ProcessRequests();
    // Puts the former raiser back, so that events outside this call take their usual way again.
    g_AsyncEventRaiser = saved;
}

}  // namespace

// Lines from a negative slot or from this side's own are left out. Otherwise this side's "/ready
// 1" would pass for the other player's.
void Net_Heard(const char* text, double slot) {
    if (slot >= 0 && slot != ksl::zq_player_find_local(nullptr, nullptr)) g_heard.push_back(text);
}

// Covers direct hosting and both hub hosting roles. Net_Start and Net_End both ask here, so the
// side that starts the flow is also the one that closes it.
bool Net_Hosts(const NetOptions& o) {
    using R = NetOptions::HubRole;
    return o.role == NetOptions::Role::Host ||
           (o.role == NetOptions::Role::Hub && (o.hubRole == R::HostPublic || o.hubRole == R::HostPrivate));
}

// "host-public" and "join-public" take no name, the private kinds need one: "join-public:x" and
// "host-private:" are both refused. On false *o is left unchanged.
bool Net_ParseHubRole(const std::string& text, NetOptions* o) {
    using R = NetOptions::HubRole;
    const size_t colon = text.find(':');
    // Splits at the first colon only, so "join-private:a:b" has the name "a:b".
    const std::string kind = text.substr(0, colon), name = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (kind == "host-public" || kind == "join-public") {
        if (colon != std::string::npos) return false;
        o->hubRole = kind == "host-public" ? R::HostPublic : R::JoinPublic;
        return true;
    }
    if ((kind != "host-private" && kind != "join-private") || name.empty()) return false;
    o->hubRole = kind == "host-private" ? R::HostPrivate : R::JoinPrivate;
    o->hubName = name;
    return true;
}

bool Net_FlowActive() { return IsGlobal(kslVar_g_zq_flow_is_active); }
double Net_Frame() { return GlobalReal(kslVar_g_zq_current_frame); }

bool Net_Start(const NetOptions& options, NetClock::time_point deadline, std::string* error, bool* timedOut) {
    *timedOut = false;
    // A negative value leaves the library's own timeout in place.
    if (options.flowTimeoutMs >= 0) ksl::SetGlobal(kslVar_g_zq_flow_timeout, options.flowTimeoutMs);
    const bool host = Net_Hosts(options);
    HubSteps hub;
    LobbySteps lobby;
    if (options.steam && !IsGlobal(kslVar_g_zq_has_steam)) {
        *error = "Steam is unavailable (no broker answers at KESTRUNE_STEAM_BROKER)";
        return false;
    }
    if (options.role == NetOptions::Role::Hub) {
        // zq_join_hub gets no address as an argument, so the globals have to be set before it is
        // called.
        ksl::SetGlobal(kslVar_g_zq_hub_url, ksl::Value(options.address.c_str()));
        ksl::SetGlobal(kslVar_g_zq_hub_port, options.port);
        if (!ksl::zq_join_hub(nullptr, nullptr)) {
            *error = "cannot reach the hub at " + options.address + ":" + std::to_string(options.port);
            return false;
        }
    } else if (host) {
        if (!ksl::zq_host(nullptr, nullptr, options.port, ksl::Value(""))) {
            *error = "cannot host on port " + std::to_string(options.port);
            return false;
        }
        // Asks the socket for its port instead of repeating the option, so the line shows the one
        // really bound.
        const int port = Socket_LocalPort(Network_SocketDescriptor(Global(kslVar_g_zq_net_server_socket).Int()));
        std::fprintf(stderr, "gorvath-sim: hosting on port %d\n", port);
        std::fflush(stderr);
    } else if (!ksl::zq_join(nullptr, nullptr, ksl::Value(options.address.c_str()), options.port, ksl::Value(""))) {
        *error = "cannot join " + options.address + ":" + std::to_string(options.port);
        return false;
    }
    bool started = false;
    while (!Net_FlowActive()) {
        if (NetClock::now() > deadline) {
            *timedOut = true;
            *error = "the online session did not start within the time limit";
            return false;
        }
        ksl::zq_net_update(nullptr, nullptr);
        if (options.steam) SteamEvents();
        // The flow can start inside the update or inside the lobby step, so it is tested after
        // both. Leaving at once keeps further lobby actions out of a running flow.
        if (Net_FlowActive()) break;
        if (options.role == NetOptions::Role::Hub) hub.Run(options);
        lobby.Run(options, host);
        if (Net_FlowActive()) break;
        // With --ready the start is left to the ready lines. `started` keeps the call's result, so
        // a refused start is tried again on the next pass.
        if (host && !options.ready && !started && JoinerMeasured()) started = ksl::zq_start(nullptr, nullptr);
        // Tested only after the flow, so a session whose flow has just started is not reported as
        // ended.
        if (!IsGlobal(kslVar_g_zq_net_is_online)) {
            *error = "the session ended before its flow started";
            return false;
        }
        ksl::zq_net_adapters_AdpKsl_wait(2);
    }
    return true;
}

void Net_PrintChat() {
    const ksl::Value log = ksl::Of(obj::System, kslVar_chatLog);
    if (log.IsUndefined()) return;
    // Runs from the last index down to 0; an empty log gives -1 and prints no line.
    for (double i = ksl::Call(kslFunc_ds_list_size, nullptr, nullptr, log).Real() - 1; i >= 0; --i) {
        const ksl::Value line = ksl::Call(kslFunc_ds_list_find_value, nullptr, nullptr, log, i);
        std::fprintf(stderr, "gorvath-sim: chat: %s\n", line.Text());
    }
    std::fflush(stderr);
}

std::string Net_FrameLine(uint64_t hash) {
    char head[64];
    // 17 significant digits tell any two doubles apart, while a whole frame number such as 120
    // still prints as "120".
    std::snprintf(head, sizeof head, "%.17g %s", Net_Frame(),
                  ksl::zq_string_hex(GlobalReal(kslVar_g_zq_flow_current_seed), 8).Text());
    std::string line = head;
    for (double slot = 0, n = ksl::zq_player_count_total(nullptr, nullptr); slot < n; ++slot) {
        ksl::Value player = ksl::zq_player_slot(slot);
        line += " ";
        // An empty slot prints "-", so each slot keeps its column in the line.
        line += player.IsUndefined() ? "-" : ksl::zq_state_print(nullptr, nullptr, ksl::zq_field(player, ksl::kPlayerCurrent)).Text();
    }
    char tail[32];
    // Padded to 16 digits: a hash of 255 ends the line with 00000000000000ff.
    std::snprintf(tail, sizeof tail, " %016" PRIx64, hash);
    return line + tail;
}

void Net_End(const NetOptions& options, NetClock::time_point deadline) {
    // A joiner, or a host whose flow is no longer active, has nothing to close.
    if (!Net_Hosts(options) || !Net_FlowActive()) return;
    ksl::zq_flow_close(nullptr, nullptr);
    // At most five seconds, and less if the run's own deadline comes sooner.
    const NetClock::time_point end = std::min(deadline, NetClock::now() + std::chrono::seconds(5));
    while (!AllAcknowledged() && NetClock::now() < end) {
        // The updates must go on after the close, since acknowledgements are only taken in while
        // the network is being driven.
        ksl::zq_net_update(nullptr, nullptr);
        ksl::zq_net_adapters_AdpKsl_wait(2);
    }
}

}  // namespace sim
