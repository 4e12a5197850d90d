#pragma once
// The connection to the matchmaking hub: the hub link (made by the hub's
// welcome on the link of a join to the hub's address), its start-up, reset
// and close, the handler of every message that arrives on it, the requests
// this side sends it, and the holepunch, one byte sent straight to another
// instance from the hub link's socket so that its address translation lets
// that instance's packets in. The hub link's socket is this side's one
// socket: a hosted game listens on it and a joined game's link is made on
// it, so closing the hub leaves it open while a lobby or the flow uses it.

#include <string>

#include "GameCode.h"

namespace ksl {

// Milliseconds between two holepunches toward one address that the hub's
// holepunch requests may ask for.
constexpr double kZqHubPunchRequestMs = 1000;

// Once at start-up: the hub's handler on the links.
void zq_hub_init(CInstance* self, CInstance* other);
// Closes the hub connection while it is active, else nothing.
void zq_hub_reset(CInstance* self, CInstance* other);
// Leaves the hub (its leaving packet), closes its socket unless a lobby or
// the flow uses it, and forgets the entries, punches, counts and message of
// the day.
void zq_hub_close(CInstance* self, CInstance* other);
// One whole message of the hub link (the buffer at its id byte).
void zq_hub_handle(CInstance* self, CInstance* other, const Value& link, double buffer);

// When the hub link last brought a packet (library clock, milliseconds);
// -1 without a hub link.
double zq_hub_heard_at();
// How often the hub sends its status as this side sees it: the longest
// time between two of its statuses on this connection, 10 s until two came.
double zq_hub_status_interval();

// The holepunch: one byte, 181, from the socket to url:port.
void zq_hub_holepunch(const std::string& url, double port, const Value& socket);
// A holepunch from the hub link's socket unless one went toward the uid
// during this hub connection.
void zq_hub_holepunchExt(double uid, const std::string& url, double port);
// Whether a holepunch toward the uid went out during this hub connection.
bool zq_hub_punched(double uid);

// The requests on the hub link (nothing without one).
void zq_hub_request_list(CInstance* self, CInstance* other);
void zq_hub_request_host_public(CInstance* self, CInstance* other, const std::string& title);
void zq_hub_request_host_private(CInstance* self, CInstance* other, const std::string& name);
void zq_hub_request_host_stop(CInstance* self, CInstance* other);
void zq_hub_request_join_private(CInstance* self, CInstance* other, const std::string& name);

// A join toward a host the hub named (a listed game or a found private
// one): a link on the hub link's socket, waiting for the host, with one
// holepunch toward the uid first; the auth asks for a place with the
// session password. False (the link destroyed) when the auth cannot go.
bool zq_hub_connect_to_host(CInstance* self, CInstance* other, double uid, const std::string& url, double port);

// Withdraws this side's game from the public list.
void zq_hub_host_stop(CInstance* self, CInstance* other);
// Asks the hub for a fresh list of public games.
void zq_hub_refresh_entries(CInstance* self, CInstance* other);

}  // namespace ksl
