#pragma once
// The switching adapter in g_zq_adapter: every call goes to the Steam
// adapter while g_zq_has_steam is true, else to the UDP adapter, read anew
// at each call.

#include <string>

#include "GameCode.h"

namespace ksl {

Value zq_net_adapters_AdpSteamWrap_create(CInstance* self, CInstance* other);
// maxClients undefined: 32.
Value zq_net_adapters_AdpSteamWrap_host(CInstance* self, CInstance* other, const Value& adapter, double port,
                                        const Value& maxClients);
Value zq_net_adapters_AdpSteamWrap_join(CInstance* self, CInstance* other, const Value& adapter, const Value& url,
                                        double port);
bool zq_net_adapters_AdpSteamWrap_send(CInstance* self, CInstance* other, const Value& adapter, const Value& socket,
                                       const Value& url, double port, double buffer, double size);
double zq_net_adapters_AdpSteamWrap_update(CInstance* self, CInstance* other, const Value& adapter);
double zq_net_adapters_AdpSteamWrap_destroyServer(CInstance* self, CInstance* other, const Value& adapter,
                                                  const Value& socket);
double zq_net_adapters_AdpSteamWrap_destroySocket(CInstance* self, CInstance* other, const Value& adapter,
                                                  const Value& socket);
double zq_net_adapters_AdpSteamWrap_packet(CInstance* self, CInstance* other, const Value& adapter, const Value& url,
                                           const Value& port, const Value& socket, double buffer, double size);

// The links' road: the bytes of one packet through the adapter in use.
bool zq_adapter_send(int socket, const std::string& url, int port, const uint8_t* data, size_t n);

}  // namespace ksl
