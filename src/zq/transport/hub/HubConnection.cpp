/*
 * Runs this side's connection to the hub: zq_hub_init registers zq_hub_handle with the links, and
 * that handler copies a message and dispatches on its id byte, while the request functions send
 * messages the other way. Parsing and writing are left to the zqhub functions, and SendOn carries
 * the written bytes through the shared packet buffer. Private requests and their replies meet in
 * g_zq_hub_gameName: the request stores the name, and a reply with another name is dropped. The
 * punch records and status times belong to one connection, so both zq_hub_init and zq_hub_close
 * clear them.
 */
#include "zq/transport/hub/HubConnection.h"

#include <algorithm>
#include <map>
#include <set>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/hub/HubEntries.h"
#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

namespace {

// Passed to zq_net_packet__auth for a real join; the probe in HubEntries.cpp passes -2 instead.
constexpr double kNewcomer = -1;

// Uids toward which a once-per-peer holepunch went during this connection.
std::set<int64_t> s_punched;
// When the hub's holepunch requests last punched toward an address.
std::map<std::string, double> s_requestedPunches;

// The hub's statuses on this connection: when the last came, and the
// longest time between two (the hub's own interval until two came).
constexpr double kHubStatusIntervalMs = 10000;
// -1 means no status has come yet, so the first one only starts the clock and measures no
// interval.
double s_lastStatus = -1;
double s_statusInterval = kHubStatusIntervalMs;
bool s_statusMeasured = false;

void ForgetStatuses() {
    s_lastStatus = -1;
    s_statusInterval = kHubStatusIntervalMs;
    s_statusMeasured = false;
}

// Undefined when there is no hub link or it has no socket. zq_hub_holepunch checks for that and
// sends nothing.
Value HubSocket() {
    zqlink::Link* hub = zq_link_core(Global(kslVar_g_zq_hub_link));
    return hub && hub->hasSocket ? Value(double(hub->socket)) : Value();
}

// The same lookup for a given link. Handlers use it so that what they open or punch goes through
// the socket the message came in on.
Value LinkSocket(const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    return l && l->hasSocket ? Value(double(l->socket)) : Value();
}

// Sends one message on the link through the shared packet buffer.
void SendOn(CInstance* self, CInstance* other, const Value& link, const zqhub::Bytes& message) {
    // The packet buffer is shared, so rewinding, filling and sending must stay together: another
    // packet written in between would replace this one.
    const double out = zq_net_out_rewind(self, other);
    for (uint8_t b : message) zq_net_out_u8(self, other, out, b);
    zq_net_netlink_send(self, other, link, out);
}

// Without a hub link the message is dropped silently, so callers need no check of their own.
void SendToHub(CInstance* self, CInstance* other, const zqhub::Bytes& message) {
    Value hub = Global(kslVar_g_zq_hub_link);
    if (zq_link_core(hub)) SendOn(self, other, hub, message);
}

std::string Endpoint(const std::string& url, double port) { return url + ":" + zq_net_text(port); }

// Returns void so that a handler can log and leave in one statement. The id passed in is m[0],
// which exists because zq_hub_handle turns away empty buffers.
void Malformed(int id) {
    zq_net_log("Warning", [&] { return "Dropped a malformed hub packet #" + std::to_string(id); });
}

// Whether a reply names the private game this side asked for last.
bool AskedFor(const std::string& name) {
    // Until a private host or join request has stored a name, the global may hold no string, and
    // then no reply matches.
    Value asked = Global(kslVar_g_zq_hub_gameName);
    return asked.IsString() && name == asked.Text();
}

void HolepunchRequest(const Value& link, const uint8_t* m, size_t n) {
    zqhub::HubAddress at;
    if (!zqhub::ReadHolepunchRequest(m, n, &at)) return Malformed(m[0]);
    // A hub may ask again and again: one address is punched at most once a
    // second, so it cannot make this side flood anyone.
    const std::string endpoint = Endpoint(at.url, at.port);
    const double now = zq_getTimer(nullptr, nullptr);
    auto last = s_requestedPunches.find(endpoint);
    // With a limit of 1000 ms, a request 400 ms after the last punch is ignored. The stored time
    // is not renewed by ignored requests, so steady asking still gets one punch a second.
    if (last != s_requestedPunches.end() && now - last->second < kZqHubPunchRequestMs) return;
    // Bounds the memory that ever new addresses could take. Emptying the map also forgets recent
    // punches, so an address punched just before may be punched again at once.
    if (s_requestedPunches.size() >= 4096) s_requestedPunches.clear();
    s_requestedPunches[endpoint] = now;
    zq_net_log("State", [&] { return "Considering " + endpoint + "..."; });
    zq_hub_holepunch(at.url, at.port, LinkSocket(link));
}

// Stores the hub's player counts, measures the time since the previous status and answers each
// valid status with whether this side is seeking, which is true while no lobby is active.
void Status(CInstance* self, CInstance* other, const Value& link, const uint8_t* m, size_t n) {
    zqhub::HubStatus status;
    if (!zqhub::ReadStatus(m, n, &status)) return Malformed(m[0]);
    SetGlobal(kslVar_g_zq_hub_players_total, double(status.total));
    SetGlobal(kslVar_g_zq_hub_players_seeking, double(status.seeking));
    const double now = zq_getTimer(self, other);
    if (s_lastStatus >= 0) {
        const double interval = now - s_lastStatus;
        // The first measured interval replaces the 10 s default even when it is shorter; from then
        // on only a longer one counts. Statuses at 5000, 17000 and 25000 ms give 12000 and then
        // 8000, so the result stays 12000.
        s_statusInterval = s_statusMeasured ? std::max(s_statusInterval, interval) : interval;
        s_statusMeasured = true;
    }
    s_lastStatus = now;
    SendOn(self, other, link, zqhub::WriteSeeking(!IsGlobal(kslVar_g_zq_lobby_isActive)));
}

// Appends in the order of arrival. Nothing here looks for a uid already listed: the list start
// message empties the list before a new one comes in.
void ListEntry(CInstance* self, CInstance* other, const Value& link, const uint8_t* m, size_t n) {
    zqhub::HubEntry read;
    if (!zqhub::ReadListEntry(m, n, &read)) return Malformed(m[0]);
    std::vector<ZqHubEntry>& entries = zq_hub_entries();
    if (entries.size() >= zqhub::kHubListLimit) {
        zq_net_log("Warning", [] { return std::string("Dropped a public game past the list's limit"); });
        return;
    }
    ZqHubEntry entry;
    entry.uid = read.uid;
    entry.title = read.title;
    entry.url = read.url;
    entry.port = read.port;
    entry.socket = LinkSocket(link);
    entries.push_back(entry);
    // The ping gets the stored element, not the local copy, because it writes pingTime and rtt
    // into the entry and zq_hub_probe_reply later looks for them in the list.
    zq_hub_link_ping(self, other, entries.back());
}

// Removes the first entry with the uid and keeps the order of the others. A uid that is not listed
// changes nothing.
void EntryRemoval(const uint8_t* m, size_t n) {
    int32_t uid = 0;
    if (!zqhub::ReadEntryRemoval(m, n, &uid)) return Malformed(m[0]);
    std::vector<ZqHubEntry>& entries = zq_hub_entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (Eq(entries[i].uid, uid)) {
            // Erasing shifts the later entries, so the loop ends here rather than going on with a
            // stale index.
            entries.erase(entries.begin() + long(i));
            return;
        }
    }
}

// The hub took or refused the private game this side asked to host. The
// name is the session's password: no line shows it.
void HostReply(CInstance* self, CInstance* other, const Value& link, const uint8_t* m, size_t n) {
    zqhub::HubHostReply reply;
    if (!zqhub::ReadHostReply(m, n, &reply)) return Malformed(m[0]);
    if (!AskedFor(reply.name)) return;
    if (!reply.ok) {
        zq_net_log("State", [] { return std::string("Can't host a game: "); });
        return;
    }
    // A second acceptance of the same request finds the lobby open.
    if (IsGlobal(kslVar_g_zq_lobby_isActive)) return;
    // The socket and password are written after zq___hostConf, so these values stand whatever that
    // call leaves in the two globals. The socket is the hub link's own: the game listens where the
    // hub already reaches this side.
    zq___hostConf(self, other, true);
    SetGlobal(kslVar_g_zq_net_server_socket, LinkSocket(link));
    SetGlobal(kslVar_g_zq_net_password, Value(reply.name.c_str()));
}

// Handles the answer to a private join request. The uid and address are filled in only when the
// game was found, so nothing may read them before the found check.
void FindReply(CInstance* self, CInstance* other, const uint8_t* m, size_t n) {
    zqhub::HubFindReply reply;
    if (!zqhub::ReadFindReply(m, n, &reply)) return Malformed(m[0]);
    if (!AskedFor(reply.name)) return;
    if (!reply.found) {
        zq_net_log("State", [] { return std::string("Can't find a game: "); });
        return;
    }
    // A second answer to the same request finds this side joined already.
    if (IsGlobal(kslVar_g_zq_lobby_isActive) || zq_link_core(Global(kslVar_g_zq_net_server_link))) return;
    // Must come before the connect, because the auth sent there asks for a place with the session
    // password.
    SetGlobal(kslVar_g_zq_net_password, Value(reply.name.c_str()));
    if (!zq_hub_connect_to_host(self, other, reply.uid, reply.url, reply.port))
        zq_net_log("State", [] { return std::string("Can't join a game: "); });
}

// The hub names a peer that is to connect. It gets one punch per uid for the whole connection, but
// the notice is sent back every time, so a repeated notice is still answered.
void ConnectNotice(CInstance* self, CInstance* other, const Value& link, const uint8_t* m, size_t n) {
    zqhub::HubConnect notice;
    if (!zqhub::ReadConnect(m, n, &notice)) return Malformed(m[0]);
    if (!zq_hub_punched(notice.uid)) {
        zq_hub_holepunch(notice.url, notice.port, LinkSocket(link));
        s_punched.insert(notice.uid);
    }
    SendOn(self, other, link, zqhub::WriteConnect(notice));
}

}  // namespace

void zq_hub_init(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_hub_init");
    g_ZqLinkHandlers.hub = zq_hub_handle;
    zq_hub_entries().clear();
    s_punched.clear();
    s_requestedPunches.clear();
    ForgetStatuses();
}

void zq_hub_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_hub_reset");
    if (IsGlobal(kslVar_g_zq_hub_is_active)) zq_hub_close(self, other);
}

// Works with or without a hub link: the link part is skipped when there is none, and the globals,
// list and records are reset in either case. The active flag goes down first, so a zq_hub_reset
// from then on does nothing.
void zq_hub_close(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_hub_close");
    SetGlobal(kslVar_g_zq_hub_is_active, 0);
    Value hub = Global(kslVar_g_zq_hub_link);
    if (zqlink::Link* l = zq_link_core(hub)) {
        // Read before the link is destroyed and released, since the number is needed afterwards to
        // close the socket.
        const Value socket = LinkSocket(hub);
        if (!l->destroyed) zq_net_netlink_destroy(self, other, hub, true);
        // The socket outlives the hub link while a lobby or the flow is active, because a hosted
        // or joined game runs on the same one. It is closed only after the link's destroy, which
        // still has a leaving packet to send.
        if (!IsGlobal(kslVar_g_zq_lobby_isActive) && !IsGlobal(kslVar_g_zq_flow_is_active) && socket.IsNumber() &&
            socket.Real() >= 0)
            zq_net_adapters_AdpSteamWrap_destroySocket(self, other, Global(kslVar_g_zq_adapter), socket);
        zq_link_release(hub);
    }
    SetGlobal(kslVar_g_zq_hub_link, Value());
    SetGlobal(kslVar_g_zq_hub_players_total, 0);
    SetGlobal(kslVar_g_zq_hub_players_seeking, 0);
    zq_hub_entries().clear();
    s_punched.clear();
    s_requestedPunches.clear();
    SetGlobal(kslVar_g_zq_hub_motd, "");
    SetGlobal(kslVar_g_zq_hub_localUID, 0);
    ForgetStatuses();
}

// Reads the link itself rather than a copy kept here, so any packet on the link counts, not just
// statuses.
double zq_hub_heard_at() {
    zqlink::Link* hub = zq_link_core(Global(kslVar_g_zq_hub_link));
    return hub ? double(hub->lastReceiveTime) : -1;
}

double zq_hub_status_interval() { return s_statusInterval; }

// Entry point for every message on the hub link. The readers check the id byte again and judge the
// length, so the switch only has to choose a handler.
void zq_hub_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_hub_handle");
    IBuffer* b = Buffer_Get(int32_t(buffer));
    if (!b || b->GetSize() <= 0) return;
    // The message is read from a copy: a handler may write the shared
    // packet buffer or open a lobby.
    const zqhub::Bytes message(b->GetData(), b->GetData() + b->GetSize());
    const uint8_t* m = message.data();
    const size_t n = message.size();
    const int id = m[0];
    switch (id) {
    case zqhub::kHubHolepunch: HolepunchRequest(link, m, n); break;
    case zqhub::kHubMotd: {
        std::string motd;
        if (!zqhub::ReadMotd(m, n, &motd)) return Malformed(id);
        SetGlobal(kslVar_g_zq_hub_motd, Value(motd.c_str()));
        zq_net_log("State", [&] { return "MOTD set to " + motd; });
        break;
    }
    case zqhub::kHubStatus: Status(self, other, link, m, n); break;
    case zqhub::kHubListStart:
        // Ends the wait begun by zq_hub_request_list and empties the list; the entries follow as
        // separate messages and are appended one by one.
        SetGlobal(kslVar_g_zq_hub_refreshingEntries, 0);
        zq_hub_entries().clear();
        break;
    case zqhub::kHubListEntry: ListEntry(self, other, link, m, n); break;
    case zqhub::kHubHostStop: EntryRemoval(m, n); break;
    case zqhub::kHubHostPrivate: HostReply(self, other, link, m, n); break;
    case zqhub::kHubJoinPrivate: FindReply(self, other, m, n); break;
    case zqhub::kHubConnect: ConnectNotice(self, other, link, m, n); break;
    default: zq_net_log("Warning", [&] { return "Unknown hub packet type: " + std::to_string(id); }); break;
    }
    // A handler may have freed or replaced the buffer, so it is looked up again and moved to its
    // end only if it is still the same object.
    if (Buffer_Get(int32_t(buffer)) == b) b->Seek(0, b->GetSize());
}

// The byte goes straight to the adapter, past the links and the shared packet buffer, so a punch
// can be sent while a packet is being written. An undefined socket sends nothing.
void zq_hub_holepunch(const std::string& url, double port, const Value& socket) {
    ScriptTraceScope trace("ksl_Script_zq_hub_holepunch");
    if (socket.IsUndefined()) return;
    const uint8_t punch = zqhub::kHubHolepunch;
    zq_adapter_send(socket.Int(), url, int(port), &punch, 1);
}

// Uids come in as doubles from scripts and entries but are stored as integers, so a fraction is
// cut off before the lookup.
bool zq_hub_punched(double uid) { return s_punched.count(int64_t(uid)) > 0; }

void zq_hub_holepunchExt(double uid, const std::string& url, double port) {
    ScriptTraceScope trace("ksl_Script_zq_hub_holepunchExt");
    if (zq_hub_punched(uid)) return;
    zq_hub_holepunch(url, port, HubSocket());
    s_punched.insert(int64_t(uid));
}

// Sends this side's own uid with the request. The refreshing flag stays 1 until the hub's list
// start message sets it back to 0.
void zq_hub_request_list(CInstance* self, CInstance* other) {
    SendToHub(self, other, zqhub::WriteListRequest(int32_t(GlobalReal(kslVar_g_zq_hub_localUID))));
    SetGlobal(kslVar_g_zq_hub_refreshingEntries, 1);
}

// Opens the lobby at once, on the hub link's socket, and then tells the hub. A private game takes
// the other order: it is opened by HostReply, after the hub has accepted the name.
void zq_hub_request_host_public(CInstance* self, CInstance* other, const std::string& title) {
    zq___hostConf(self, other, true);
    SetGlobal(kslVar_g_zq_net_password, "");
    SetGlobal(kslVar_g_zq_net_server_socket, HubSocket());
    SendToHub(self, other, zqhub::WriteHostPublic(title));
}

// The name is stored before the request goes out so that the reply can be matched to it. A later
// private request overwrites it, and replies to the earlier name are then ignored.
void zq_hub_request_host_private(CInstance* self, CInstance* other, const std::string& name) {
    SetGlobal(kslVar_g_zq_hub_gameName, Value(name.c_str()));
    SendToHub(self, other, zqhub::WriteHostPrivate(name));
}

void zq_hub_request_host_stop(CInstance* self, CInstance* other) { SendToHub(self, other, zqhub::WriteHostStop()); }

void zq_hub_request_join_private(CInstance* self, CInstance* other, const std::string& name) {
    SetGlobal(kslVar_g_zq_hub_gameName, Value(name.c_str()));
    SendToHub(self, other, zqhub::WriteJoinPrivate(name));
}

// The order matters: the link is marked as connecting and the host punched before the auth is
// written and sent. The server link and the client role are set only once the auth has gone, so a
// failed attempt leaves both globals as they were and FindReply may try again.
bool zq_hub_connect_to_host(CInstance* self, CInstance* other, double uid, const std::string& url, double port) {
    const Value socket = HubSocket();
    Value link = zq_net_netlink_create(self, other, socket, Value(url.c_str()), Value(port));
    zq_link_core(link)->connecting = true;
    zq_hub_holepunchExt(uid, url, port);
    const double out = zq_net_out_rewind(self, other);
    zq_net_packet__auth(self, other, out, Value(kNewcomer));
    if (!zq_net_netlink_send(self, other, link, out)) {
        // The link is in no list yet, so destroying and releasing it here is all the cleanup it
        // needs.
        zq_net_netlink_destroy(self, other, link, false);
        zq_link_release(link);
        return false;
    }
    SetGlobal(kslVar_g_zq_net_server_link, link);
    SetGlobal(kslVar_g_zq_net_is_server, 0);
    zq_link_add(self, other, link);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_hub_close)
KSL_SCRIPT(zq_hub_reset)
KSL_SCRIPT(zq_hub_init)
