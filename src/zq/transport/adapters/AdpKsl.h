#pragma once
// The transport adapter over the engine's UDP sockets. Its sockets are the
// library's own: the engine's per-step poll leaves them alone and the
// adapter's update drains them, so a wait inside the library's update
// (the synchronous lockstep) still hears its peers.

#include "GameCode.h"

namespace ksl {

Value zq_net_adapters_AdpKsl_create(CInstance* self, CInstance* other);
// A UDP socket bound to the port: its id, or undefined.
Value zq_net_adapters_AdpKsl_host(CInstance* self, CInstance* other, const Value& adapter, double port, double maxClients);
// An unbound UDP socket: its id, or -1.
Value zq_net_adapters_AdpKsl_join(CInstance* self, CInstance* other, const Value& adapter, const Value& url, double port);
// One datagram of the first size bytes: true once handed over, false for
// an unknown host or socket, or after 1024 failed attempts.
bool zq_net_adapters_AdpKsl_sendBytes(double socket, const std::string& url, int port, const uint8_t* data, size_t n);
bool zq_net_adapters_AdpKsl_send(CInstance* self, CInstance* other, const Value& adapter, double socket, const Value& url,
                                 double port, double buffer, double size);
// Hands every waiting datagram of the library's sockets to zq_net_handle.
void zq_net_adapters_AdpKsl_update(CInstance* self, CInstance* other, const Value& adapter);
// Blocks until a datagram waits on one of the library's sockets or ms pass.
void zq_net_adapters_AdpKsl_wait(double ms);
void zq_net_adapters_AdpKsl_destroy(CInstance* self, CInstance* other, const Value& adapter, double socket);

}  // namespace ksl
