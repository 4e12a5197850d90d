/*
 * Carries packets between the transport's buffers and Steam's peer-to-peer calls. The
 * SteamNetworking functions test the layer's switch and pass on to their Impl partners, which call
 * the extension directly. Receiving is a sequence: receivePacket takes the next packet, and size,
 * data and sender then describe that packet until the next one is taken.
 */
#include "zq/sessions/SteamPackets.h"

#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"

namespace ksl {

namespace {
constexpr double kUnreliable = 0;
}  // namespace

Value zq_steam_SteamNetworking_sendPacket(CInstance* self, CInstance* other, const Value& peer, double buffer,
                                          double size) {
    return zq_steam_active() ? zq_steam_SteamNetworkingImpl_sendPacket(self, other, peer, buffer, size) : Value(0.0);
}

Value zq_steam_SteamNetworking_receivePacket(CInstance* self, CInstance* other) {
    return zq_steam_active() ? zq_steam_SteamNetworkingImpl_receivePacket(self, other) : Value(0.0);
}

Value zq_steam_SteamNetworking_getPacketSize(CInstance* self, CInstance* other) {
    return zq_steam_active() ? zq_steam_SteamNetworkingImpl_getPacketSize(self, other) : Value(0.0);
}

// Grows the buffer before the copy and never shrinks it. A 300-byte packet turns a 128-byte buffer
// into one of 300, and a 40-byte packet after it leaves it at 300, so the packet's length must
// come from getPacketSize and not from the buffer.
Value zq_steam_SteamNetworking_getPacketData(CInstance* self, CInstance* other, double buffer) {
    if (!zq_steam_active()) return Value(0.0);
    const double size = zq_steam_SteamNetworkingImpl_getPacketSize(self, other).Real();
    if (Lt(Call(kslFunc_buffer_get_size, self, other, buffer).Real(), size))
        Call(kslFunc_buffer_resize, self, other, buffer, size);
    return zq_steam_SteamNetworkingImpl_getPacketData(self, other, buffer);
}

Value zq_steam_SteamNetworkingImpl_sendPacket(CInstance* self, CInstance* other, const Value& peer, double buffer,
                                              double size) {
    return steam_net_packet_send(self, other, peer, buffer, size, kUnreliable);
}
Value zq_steam_SteamNetworkingImpl_receivePacket(CInstance* self, CInstance* other) {
    return steam_dll(kslFunc_steam_net_packet_receive, self, other);
}
Value zq_steam_SteamNetworkingImpl_getPacketSize(CInstance* self, CInstance* other) {
    return steam_dll(kslFunc_steam_net_packet_get_size, self, other);
}
Value zq_steam_SteamNetworkingImpl_getPacketData(CInstance* self, CInstance* other, double buffer) {
    return steam_net_packet_get_data(self, other, buffer);
}
// Has no partner that tests the switch, so the caller tests the layer itself.
Value zq_steam_SteamNetworkingImpl_getPacketSender(CInstance* self, CInstance* other) {
    return steam_net_packet_get_sender_id(self, other);
}

}  // namespace ksl
