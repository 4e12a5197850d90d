#pragma once
// The network core's entry for received traffic.

#include <string>

#include "GameCode.h"

namespace ksl {

// One socket event: kind 1 data (buffer, size), 2 a connection, 3 a
// connect's result, 4 a departure.
void zq_net_handle(CInstance* self, CInstance* other, double kind, const Value& url, const Value& port,
                   const Value& socket, const Value& buffer, double size);
// One datagram the UDP adapter read from a library socket.
void zq_net_handle_datagram(CInstance* self, CInstance* other, double socket, const std::string& url, int port,
                            const uint8_t* data, size_t n);

}  // namespace ksl
