#pragma once
// The network core: the session's network state (online, server, the host's
// socket, the link to the host, the password, the pending connections) and
// the operations that start, end and drive networking.

#include "GameCode.h"

namespace ksl {

// Milliseconds a join waits for the host's first link data packet.
constexpr double kZqConnectTimeoutMs = 7000;
// Milliseconds a dropped peer's link stays after the host's last words to
// it, unless the peer acknowledges them sooner: a lost error packet is then
// asked for and sent again instead of leaving the peer waiting.
constexpr double kZqLeavingGraceMs = 2000;

// The address a peer's datagrams will come from: a host name resolved to its
// dotted address, since links are matched by the sender's address text.
Value zq_net_peer_address(const Value& address);

// Once at start-up: the link list and map, the pending list, the handlers.
void zq_net_init(CInstance* self, CInstance* other);
// Forgets the session: password, server link and socket, every link (the
// session's with their leaving packets), pending connection and leaving
// link.
void zq_net_reset(CInstance* self, CInstance* other);
// Opens the host's socket on the port: false (nothing changed) when it cannot.
bool zq_net_host(CInstance* self, CInstance* other, double port);
// Connects to a host: the link to it, and the auth packet on its way; false
// (nothing changed) when no socket can be had or the packet cannot go.
bool zq_net_join(CInstance* self, CInstance* other, const Value& address, double port);
// Takes a link out of the session (its slots' owner is gone) and keeps it
// for the leaving grace, its messages going nowhere.
void zq_net_leave(CInstance* self, CInstance* other, const Value& link);
// The leaving link of that endpoint, or undefined.
Value zq_net_leaving_find(const std::string& url, int port);
// The per-frame network work: the adapter, the connect time-out (and the
// auth sent again while connecting), lobby silence, every link's upkeep, and
// the end of leaving links whose words were acknowledged or whose grace ran
// out.
void zq_net_update(CInstance* self, CInstance* other);

}  // namespace ksl
