#pragma once
// Incoming traffic: every socket event of the library enters here. A
// datagram goes to the link of its sender's address and port, whose whole
// messages go to the session handlers (or to the hub's, for the hub link).
// A sender without a link gets a temporary link for that one datagram: its
// first message is judged (an auth or a public game's probe reply, nothing
// else), and unless the judge accepts it into the session it is destroyed
// once the datagram is handled.

#include <string>

#include "GameCode.h"

namespace ksl {

// Pending links from one address at most, and in all.
constexpr int kZqPendingPerAddress = 8;
constexpr int kZqPendingInAll = 64;

// One socket event: kind 1 data (buffer at the datagram's first byte,
// size), 2 an incoming connection, 3 a connect's result (size 1 or 0),
// 4 a departure.
void zq_net_handle(CInstance* self, CInstance* other, double kind, const Value& url, const Value& port,
                   const Value& socket, const Value& buffer, double size);
// One datagram the UDP adapter read from a library socket.
void zq_net_handle_datagram(CInstance* self, CInstance* other, double socket, const std::string& url, int port,
                            const uint8_t* data, size_t n);
// The judge of a sender's first whole message (the buffer at its id).
void zq_net_preHandle(CInstance* self, CInstance* other, const Value& link, double buffer);

}  // namespace ksl
