/*
 * Starts, drives and ends the session's networking. zq_net_init must come first, since it creates
 * the pending list and installs the handlers that incoming messages need. zq_net_host or
 * zq_net_join then sets the online, server and socket or link globals, and zq_net_update does the
 * upkeep on them: connecting, silence, pending, session, hub and leaving links. Links taken out by
 * zq_net_leave move to s_leaving, which LeavingUpkeep drains and the datagram routing searches
 * through zq_net_leaving_find. zq_net_reset drops the links of all these holders but the hub's.
 */
#include "zq/transport/net/NetworkCore.h"

#include <vector>

#include "platform/Socket.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/IncomingTraffic.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/ClientSide.h"
#include "zq/transport/session/FlowPackets.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/RoundTrips.h"
#include "zq/transport/session/ServerSide.h"

namespace ksl {

namespace {

constexpr double kMaxConnections = 32;
// While a join waits for the host, its auth goes again this often: a lost
// first packet is never asked for, the host having no link to ask from.
constexpr double kAuthAgainMs = 1000;

// When the auth last went, in zq_getTimer's milliseconds. One value is enough because there is
// only one link to a host.
double s_authSentAt = 0;

// A link out of the session and the time its grace ends: left at 10000, with a grace of 2000, it
// has until 12000.
struct Leaving {
    Value link;
    double until;
};
std::vector<Leaving> s_leaving;

double Now() { return zq_getTimer(nullptr, nullptr); }

// A list that does not exist counts as empty, so loops over it do nothing.
int Size(const Value& list) { return list.IsNumber() ? Call(kslFunc_ds_list_size, nullptr, nullptr, list).Int() : 0; }
Value At(const Value& list, int i) { return Call(kslFunc_ds_list_find_value, nullptr, nullptr, list, i); }

// The limit itself is not yet silence: with the last packet at 1000 and a limit of 7000, a link is
// still heard at 8000 and silent at 8001.
bool Silent(const zqlink::Link& l, double now, double limit) { return Gt(now - double(l.lastReceiveTime), limit); }

// A connecting join: its auth again now and then, and its end when the host
// stays silent.
void Connecting(CInstance* self, CInstance* other) {
    Value host = Global(kslVar_g_zq_net_server_link);
    zqlink::Link* l = zq_link_core(host);
    if (!l || !l->connecting) return;
    const double now = Now();
    if (Silent(*l, now, kZqConnectTimeoutMs)) {
        // The error slot is told the address and port before the lobby closes, and l is not used
        // after the close.
        zq_slot_call(self, other, kslVar_g_zq_lobby_on_error, "connection_timeout", Value(l->url.c_str()),
                     Value(double(l->port)));
        zq_lobby_close(self, other);
        return;
    }
    // An auth sent at 5000 goes again in the first update at 6000 or later. The time is then set
    // to now, so one long frame brings one repeat and not a burst.
    if (now - s_authSentAt >= kAuthAgainMs) {
        s_authSentAt = now;
        l->ResendKept(1);
    }
}

// In the lobby a link that hears nothing for the flow's time-out is gone: a
// client loses its host, the host drops the client. Round trips flow on
// every live link, so a live peer never gets here.
void LobbySilence(CInstance* self, CInstance* other) {
    if (IsGlobal(kslVar_g_zq_flow_is_active) || !IsGlobal(kslVar_g_zq_net_is_online)) return;
    const double now = Now(), limit = GlobalReal(kslVar_g_zq_flow_timeout);
    if (zq_get_is_server(self, other)) {
        // Silent links are gathered before they are dropped, because a drop may take links out of
        // the list being walked.
        std::vector<Value> silent;
        Value list = Global(kslVar_g_zq_link_list);
        for (int i = 0, n = Size(list); i < n; ++i) {
            Value link = At(list, i);
            if (zqlink::Link* l = zq_link_core(link); l && Silent(*l, now, limit)) silent.push_back(link);
        }
        for (const Value& link : silent) {
            zq_net_log("State", [&] { return "Dropping silent " + zq_net_name(link); });
            zq_net_server_drop(self, other, link);
        }
        return;
    }
    zqlink::Link* host = zq_link_core(Global(kslVar_g_zq_net_server_link));
    // A host still connecting is left to Connecting, which has its own time limit.
    if (!host || host->connecting || !Silent(*host, now, limit)) return;
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_error, "connection_timeout", Value(host->url.c_str()),
                 Value(double(host->port)));
    zq_lobby_close(self, other);
}

bool GetIsServer(CInstance* self, CInstance* other) { return zq_get_is_server(self, other); }

void EndLeaving(CInstance* self, CInstance* other, const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    // Destroyed before the release, because zq_link_release ignores a live link.
    if (l && !l->destroyed) zq_net_netlink_destroy(self, other, link, false);
    zq_link_release(link);
}

// Leaving links answer resend requests until everything sent on them is
// acknowledged or their grace runs out.
void LeavingUpkeep(CInstance* self, CInstance* other) {
    const double now = Now();
    for (size_t i = 0; i < s_leaving.size();) {
        // A copy, since the erase below removes the entry it comes from.
        const Value link = s_leaving[i].link;
        zq_net_netlink_update(self, other, link);
        // Looked up after the update, so that what the update changed counts. A link stays only
        // while it is alive, has packets unacknowledged and has grace left; with nothing
        // outstanding it ends at once, however much grace remains.
        zqlink::Link* l = zq_link_core(link);
        if (l && !l->destroyed && !l->sentPackets.empty() && now < s_leaving[i].until) {
            ++i;
            continue;
        }
        // The entry goes before the link is freed, so s_leaving does not name a freed link. The
        // index stays put, as the next entry moves into its place.
        s_leaving.erase(s_leaving.begin() + long(i));
        EndLeaving(self, other, link);
    }
}

}  // namespace

Value zq_net_peer_address(const Value& address) {
    // The address comes back unchanged when Steam is in use, when it is not text, or when it
    // cannot be resolved.
    uint32_t resolved = 0;
    // A Steam peer's address is the decimal text of its id's low half.
    if (IsGlobal(kslVar_g_zq_has_steam) || !address.IsString() || Socket_Resolve(address.Text(), &resolved) != 0) return address;
    char text[16];
    Socket_AddressText(resolved, text);
    return Value(text);
}

void zq_net_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_init");
    zq_link_init(self, other);
    SetGlobal(kslVar_g_zq_net_queue_list, Call(kslFunc_ds_list_create, self, other));
    g_ZqSessionHandlers.game = zq_net_game_handle;
    g_ZqSessionHandlers.server = zq_net_server_handle;
    g_ZqSessionHandlers.client = zq_net_client_handle;
    g_ZqSessionHandlers.isServer = GetIsServer;
    // Only these two link handlers are set here; the session and hub entries belong to other
    // layers, and until they are set Dispatch drops those messages.
    g_ZqLinkHandlers.pre = zq_net_preHandle;
    g_ZqLinkHandlers.roundTrip = zq_net_packet__rtt;
}

void zq_net_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_reset");
    SetGlobal(kslVar_g_zq_net_password, "");
    SetGlobal(kslVar_g_zq_net_server_link, Value());
    Value socket = Global(kslVar_g_zq_net_server_socket);
    if (!socket.IsUndefined()) {
        zq_net_adapters_AdpSteamWrap_destroyServer(self, other, Global(kslVar_g_zq_adapter), socket);
        // Set to undefined so that a second reset does not destroy the same socket again.
        SetGlobal(kslVar_g_zq_net_server_socket, Value());
    }
    SetGlobal(kslVar_g_zq_net_is_server, 0);
    SetGlobal(kslVar_g_zq_net_server_start_offset, 0);
    zq_link_clear(self, other, true);
    Value queue = Global(kslVar_g_zq_net_queue_list);
    // The pending links are copied out, destroyed, taken off the list and only then freed, so the
    // list does not name a freed link.
    std::vector<Value> pending;
    for (int i = 0; i < Size(queue); ++i) pending.push_back(At(queue, i));
    for (const Value& link : pending) zq_net_netlink_destroy(self, other, link, false);
    if (queue.IsNumber()) Call(kslFunc_ds_list_clear, self, other, queue);
    for (const Value& link : pending) zq_link_release(link);
    std::vector<Leaving> leaving;
    // The swap empties s_leaving first, so the loop walks a list of its own and
    // zq_net_leaving_find no longer finds these links.
    leaving.swap(s_leaving);
    for (const Leaving& l : leaving) EndLeaving(self, other, l.link);
    s_authSentAt = 0;
}

void zq_net_leave(CInstance* self, CInstance* other, const Value& link) {
    // Once off the link list, the link is reached only through s_leaving. A value that names no
    // link is still stored, and the next LeavingUpkeep removes it.
    zq_link_remove(self, other, link);
    if (zqlink::Link* l = zq_link_core(link)) l->controller = zqlink::kControllerNone;
    s_leaving.push_back({link, Now() + kZqLeavingGraceMs});
}

Value zq_net_leaving_find(const std::string& url, int port) {
    for (const Leaving& l : s_leaving)
        if (zqlink::Link* core = zq_link_core(l.link); core && !core->destroyed && core->Is(url, port)) return l.link;
    return Value();
}

bool zq_net_host(CInstance* self, CInstance* other, double port) {
    ScriptTraceScope trace("ksl_Script_zq_net_host");
    Value socket = zq_net_adapters_AdpSteamWrap_host(self, other, Global(kslVar_g_zq_adapter), port, kMaxConnections);
    if (socket.IsUndefined()) {
        zq_net_log("State", [&] { return "Couldn't bind server to port " + zq_net_text(port) + "."; });
        return false;
    }
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, 1);
    SetGlobal(kslVar_g_zq_net_server_port, port);
    SetGlobal(kslVar_g_zq_net_server_socket, socket);
    zq_net_log("State", [&] { return "Listening on port " + zq_net_text(port); });
    return true;
}

bool zq_net_join(CInstance* self, CInstance* other, const Value& address, double port) {
    ScriptTraceScope trace("ksl_Script_zq_net_join");
    const Value adapter = Global(kslVar_g_zq_adapter);
    Value socket = zq_net_adapters_AdpSteamWrap_join(self, other, adapter, address, port);
    // The adapter reports failure either as undefined or as a negative number.
    if (socket.IsUndefined() || (socket.IsNumber() && socket.Real() < 0)) {
        zq_net_log("State", [] { return std::string("Failed to connect."); });
        return false;
    }
    Value link = zq_net_netlink_create(self, other, socket, zq_net_peer_address(address), port);
    zq_link_core(link)->connecting = true;
    const double out = zq_net_out_rewind(self, other);
    zq_net_packet__auth(self, other, out, Value(-1.0));
    if (!zq_net_netlink_send(self, other, link, out)) {
        // The globals and the link list are still untouched here, so undoing the join means ending
        // only the socket and the link.
        zq_net_log("State", [] { return std::string("Failed to connect."); });
        zq_net_adapters_AdpSteamWrap_destroySocket(self, other, adapter, socket);
        zq_net_netlink_destroy(self, other, link, false);
        zq_link_release(link);
        return false;
    }
    // The repeats in Connecting count from this first send.
    s_authSentAt = Now();
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, 0);
    SetGlobal(kslVar_g_zq_net_server_link, link);
    zq_link_add(self, other, link);
    zq_net_log("State", [&] {
        return std::string("Connecting to ") + Call(kslFunc_string, self, other, address).Text() + ":" + zq_net_text(port) +
               "...";
    });
    return true;
}

void zq_net_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_update");
    // The adapter goes first, so that whatever it delivers is taken in before Connecting and
    // LobbySilence judge a link silent.
    zq_net_adapters_AdpSteamWrap_update(self, other, Global(kslVar_g_zq_adapter));
    Connecting(self, other);
    zq_net_queue_update(self, other);
    LobbySilence(self, other);
    for (const CompiledNameCell* cell : {&kslVar_g_zq_link_list, &kslVar_g_zq_net_queue_list}) {
        // The list and its size are read again at each step, because a call into a link may change
        // the list.
        for (int i = 0; i < Size(Global(*cell)); ++i) zq_net_netlink_update(self, other, At(Global(*cell), i));
    }
    // The hub link has a global of its own and is updated apart from the two lists.
    if (IsGlobal(kslVar_g_zq_hub_is_active)) zq_net_netlink_update(self, other, Global(kslVar_g_zq_hub_link));
    // Leaving links are no longer on the link list, so they get their update here.
    LeavingUpkeep(self, other);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_init)
KSL_SCRIPT(zq_net_reset)
KSL_SCRIPT(zq_net_host)
KSL_SCRIPT(zq_net_join)
KSL_SCRIPT(zq_net_update)
