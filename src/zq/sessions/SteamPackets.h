#pragma once
// The library's packets over Steam peer-to-peer (SteamNetworking): sent
// unreliably (send type 0) to a [high, low] peer from a buffer's first
// bytes, and taken one at a time into a buffer that grows to fit. Every
// public script answers 0 while the Steam layer is off.

#include "GameCode.h"

namespace ksl {

Value zq_steam_SteamNetworking_sendPacket(CInstance* self, CInstance* other, const Value& peer, double buffer,
                                          double size);
Value zq_steam_SteamNetworking_receivePacket(CInstance* self, CInstance* other);
Value zq_steam_SteamNetworking_getPacketSize(CInstance* self, CInstance* other);
Value zq_steam_SteamNetworking_getPacketData(CInstance* self, CInstance* other, double buffer);

Value zq_steam_SteamNetworkingImpl_sendPacket(CInstance* self, CInstance* other, const Value& peer, double buffer,
                                              double size);
Value zq_steam_SteamNetworkingImpl_receivePacket(CInstance* self, CInstance* other);
Value zq_steam_SteamNetworkingImpl_getPacketSize(CInstance* self, CInstance* other);
Value zq_steam_SteamNetworkingImpl_getPacketData(CInstance* self, CInstance* other, double buffer);
Value zq_steam_SteamNetworkingImpl_getPacketSender(CInstance* self, CInstance* other);

}  // namespace ksl
