#pragma once
// The transport adapter over Steam peer-to-peer packets and the Steam
// lobby. A peer's address is the decimal text of its id's low half and, as
// the port, the high half. One adapter serves every peer, so its socket
// handle is one number (kSteamSocket) that send and destroy ignore.

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameCode.h"

namespace ksl {

// The Steam adapter's socket handle. The link layer keeps sockets as
// numbers, so the handle is a number no engine socket has.
constexpr double kSteamSocket = 1 << 30;
// Packets one update takes at most; the rest wait for the next, so that a
// steady stream cannot hold the step.
constexpr int kSteamPacketsPerUpdate = 256;

Value zq_net_adapters_AdpSteam_create(CInstance* self, CInstance* other);
Value zq_net_adapters_AdpSteam_host(CInstance* self, CInstance* other, const Value& adapter, double port,
                                    double maxClients = 32);
Value zq_net_adapters_AdpSteam_join(CInstance* self, CInstance* other, const Value& adapter, const Value& url,
                                    double port);
Value zq_net_adapters_AdpSteam_send(CInstance* self, CInstance* other, const Value& adapter, const Value& socket,
                                    const Value& url, double port, double buffer, double size);
// The same for bytes of the link layer.
bool zq_net_adapters_AdpSteam_sendBytes(const std::string& url, int port, const uint8_t* data, size_t n);
double zq_net_adapters_AdpSteam_update(CInstance* self, CInstance* other, const Value& adapter);
double zq_net_adapters_AdpSteam_destroyServer(CInstance* self, CInstance* other, const Value& adapter,
                                              const Value& socket);
double zq_net_adapters_AdpSteam_destroySocket(CInstance* self, CInstance* other, const Value& adapter,
                                              const Value& socket);
// Whether packets of that sender reach the network core: members of the
// current lobby and peers this side has a link with.
bool zq_net_adapters_AdpSteam_accepts(CInstance* self, CInstance* other, const Value& sender);

}  // namespace ksl
