// The Steam adapter.
#include "zq/transport/adapters/AdpSteam.h"

#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/sessions/SteamPackets.h"
#include "zq/transport/adapters/Adapter.h"
#include "zq/transport/link/LinkList.h"

namespace ksl {

namespace {

// Field positions in the adapter's record, which create makes with two fields.
constexpr int kReceiveBuffer = 0;
constexpr int kSocketHandle = 1;
constexpr double kFriendsOnly = 1;

// The link layer's bytes go out through one engine buffer of the adapter's.
double s_sendBuffer = -1;

// The link layer knows a peer by url and port. For Steam the port carries the high half of the
// user's id and the url the low half as text; update splits a sender the opposite way, so both
// must keep to this order.
Value Peer(CInstance* self, CInstance* other, const Value& url, double port) {
    return steam_id_create(Value(port), zq_type_url_toInt(self, other, url));
}

// Writes a lobby key when its value differs from the one last written.
void Republish(CInstance* self, CInstance* other, const char* key, const CompiledNameCell& last, double value) {
    // Update runs this again and again, so an unchanged value costs only a comparison and no call
    // to Steam.
    if (Same(Value(value), Global(last))) return;
    zq_steam_SteamLobby_setData(self, other, Value(key), Call(kslFunc_string, self, other, value));
    SetGlobal(last, value);
}

}  // namespace

Value zq_net_adapters_AdpSteam_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpSteam_create");
    Value adapter = zq_record_new(kslVar_mt_zq_net_adapters_AdpSteam, 2);
    // Only the starting size: getPacketData enlarges the buffer when a packet needs more than 128
    // bytes.
    zq_set_field(adapter, kReceiveBuffer, Call(kslFunc_buffer_create, self, other, 128, 1, 1));
    zq_net_adapter_new();
    // No socket is opened. This constant stands in the socket's place, so host, join and received
    // packets all name the same handle.
    zq_set_field(adapter, kSocketHandle, kSteamSocket);
    return adapter;
}

// Asks for the lobby and answers the handle straight away, without waiting to learn whether the
// lobby came about. Undefined means that the Steam layer is off.
Value zq_net_adapters_AdpSteam_host(CInstance* self, CInstance* other, const Value& adapter, double, double maxClients) {
    if (!zq_steam_active()) return Value();
    zq_steam_SteamLobby_create(self, other, kFriendsOnly, maxClients);
    return zq_field(adapter, kSocketHandle);
}

Value zq_net_adapters_AdpSteam_join(CInstance*, CInstance*, const Value& adapter, const Value&, double) {
    // Joins no lobby here: it only supplies the handle, and packets find the peer by the url and
    // port given to send.
    return zq_steam_active() ? zq_field(adapter, kSocketHandle) : Value();
}

Value zq_net_adapters_AdpSteam_send(CInstance* self, CInstance* other, const Value&, const Value&, const Value& url,
                                    double port, double buffer, double size) {
    if (!zq_steam_active()) return Value(0.0);
    return zq_steam_SteamNetworking_sendPacket(self, other, Peer(self, other, url, port), buffer, size);
}

bool zq_net_adapters_AdpSteam_sendBytes(const std::string& url, int port, const uint8_t* data, size_t n) {
    if (!zq_steam_active()) return false;
    // Made on the first send, and made again if the id no longer names a buffer.
    if (!Buffer_Get(int32_t(s_sendBuffer))) s_sendBuffer = Call(kslFunc_buffer_create, nullptr, nullptr, 1024, 1, 1).Real();
    if (IBuffer* b = Buffer_Get(int32_t(s_sendBuffer)); b && size_t(b->GetSize()) < n)
        Call(kslFunc_buffer_resize, nullptr, nullptr, s_sendBuffer, double(n));
    // Looked up again after a possible resize, so the size test sees the buffer as it now is. With
    // 1500 bytes to send, the 1024-byte buffer must have grown by this point or the send fails.
    IBuffer* b = Buffer_Get(int32_t(s_sendBuffer));
    if (!b || size_t(b->GetSize()) < n) return false;
    // The test keeps memcpy away from a null data pointer, which is not allowed even for zero
    // bytes.
    if (n > 0) std::memcpy(b->GetData(), data, n);
    return zq_steam_SteamNetworking_sendPacket(nullptr, nullptr, Peer(nullptr, nullptr, Value(url.c_str()), port),
                                               s_sendBuffer, double(n))
        .True();
}

// Accepts a sender who is a lobby member or who already has a link. The second test lets a linked
// peer go on being heard after it has dropped out of the member list.
bool zq_net_adapters_AdpSteam_accepts(CInstance* self, CInstance* other, const Value& sender) {
    const double members = steam_dll(kslFunc_steam_lobby_get_member_count, self, other).Real();
    for (double i = 0; i < members; ++i)
        if (steam_id_equals(steam_lobby_get_member_id(self, other, i), sender)) return true;
    // Element 1 is the low half and becomes the url, element 0 is the high half and serves as the
    // port, as links store them.
    Value url = zq_type_url_fromInt(self, other, zq_field(sender, 1));
    return !zq_link_find_endpoint(url, zq_field(sender, 0)).IsUndefined();
}

double zq_net_adapters_AdpSteam_update(CInstance* self, CInstance* other, const Value& adapter) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpSteam_update");
    if (!zq_steam_active()) return 0;
    zq_steam_update(self, other);
    // Only the server describes the lobby, and only while one is active.
    if (zq_get_is_server(self, other) && Int(GlobalReal(kslVar_g_zq_lobby_isActive)) > 0) {
        const double total = zq_player_count_total(self, other), active = zq_player_count_active(self, other);
        // "avail" has no remembered value of its own, so it is compared through slots and players.
        // This must come before the Republish calls, which overwrite both. With 4 slots and
        // players going from 1 to 2, "avail" becomes 2 and "players" 2, while "slots" is not sent
        // again.
        const bool slotsChanged = !Eq(total, GlobalReal(kslVar_g_zq_net_adapters_AdpSteam_lobbySlots));
        if (slotsChanged || !Eq(active, GlobalReal(kslVar_g_zq_net_adapters_AdpSteam_lobbyPlayers)))
            zq_steam_SteamLobby_setData(self, other, Value("avail"), Call(kslFunc_string, self, other, total - active));
        Republish(self, other, "slots", kslVar_g_zq_net_adapters_AdpSteam_lobbySlots, total);
        Republish(self, other, "players", kslVar_g_zq_net_adapters_AdpSteam_lobbyPlayers, active);
        // Viewers not being allowed is published as -1, which differs from 0, allowed but none
        // present.
        const double viewers = IsGlobal(kslVar_g_zq_lobby_allow_viewers) ? zq_link_count_viewers() : -1;
        Republish(self, other, "viewers", kslVar_g_zq_net_adapters_AdpSteam_lobbyViewers, viewers);
        // With 4 of 4 players the lobby stays open if viewers are allowed, even at 0 viewers, and
        // closes if the count is -1. With 3 of 4 it is open either way.
        Republish(self, other, "open", kslVar_g_zq_net_adapters_AdpSteam_lobbyOpen,
                  Lt(active, total) || Ge(viewers, 0) ? 1 : 0);
    }
    const double buffer = zq_field(adapter, kReceiveBuffer).Real();
    // Limits the packets taken in one update; those from refused senders count too. What remains
    // waits for the next call.
    for (int taken = 0; taken < kSteamPacketsPerUpdate; ++taken) {
        if (!zq_steam_SteamNetworking_receivePacket(self, other).True()) break;
        zq_steam_SteamNetworking_getPacketData(self, other, buffer);
        Value sender = zq_steam_active() ? zq_steam_SteamNetworkingImpl_getPacketSender(self, other)
                                         : steam_id_create(Value(0.0), Value(0.0));
        // The packet's own size is passed on, because the buffer may be larger and still hold
        // bytes of an earlier packet behind this one.
        const double size = zq_steam_SteamNetworking_getPacketSize(self, other).Real();
        // Only peers of this game's lobby or links reach the network core.
        if (!zq_net_adapters_AdpSteam_accepts(self, other, sender)) continue;
        zq_net_adapter_packet(self, other, adapter, zq_type_url_fromInt(self, other, zq_field(sender, 1)),
                              zq_field(sender, 0), zq_field(adapter, kSocketHandle), buffer, size);
    }
    return 0;
}

// The handle is a constant and not an opened socket, so there is nothing to close; the lobby is
// left untouched here.
double zq_net_adapters_AdpSteam_destroyServer(CInstance*, CInstance*, const Value&, const Value&) { return 0; }
double zq_net_adapters_AdpSteam_destroySocket(CInstance*, CInstance*, const Value&, const Value&) { return 0; }

}  // namespace ksl
