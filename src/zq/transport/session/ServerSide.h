#pragma once
// The host's side of the session protocol: admitting a client whose auth
// passed, the clients' lobby packets (slot requests, releases and swaps,
// ping requests, start replies), the start agreement, and dropping a
// client that fell silent in the lobby.

#include <string>

#include "GameCode.h"

namespace ksl {

// Links one address may hold in the session, and links in all.
constexpr int kZqLinksPerAddress = 8;
constexpr int kZqLinksInAll = 64;

// Admits the link into the slot (-1: as a viewer).
void zq_net_server_accept(CInstance* self, CInstance* other, const Value& link, double slot);
// One session packet from a client while no flow runs.
void zq_net_server_handle(CInstance* self, CInstance* other, const Value& link, double buffer);
// Whether one more link from the address fits the session's bounds.
bool zq_net_server_has_room(const std::string& url);
// Drops a client: its slots as the host's drop does, a viewer's link with
// the departure callback and the departure packet to the others.
void zq_net_server_drop(CInstance* self, CInstance* other, const Value& link);

}  // namespace ksl
