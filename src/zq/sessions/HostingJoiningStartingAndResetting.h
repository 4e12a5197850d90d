#pragma once
// Hosting, joining, starting and resetting the netplay library's session.
// Every way into a session begins with a reset, so nothing of an earlier
// one survives.

#include "GameCode.h"

namespace ksl {

// The modules' initialisers, which zq_init runs last.
void zq_init_func(CInstance* self, CInstance* other);

// Resets the whole library: players, lobby, network, hub and replay; a
// running flow stops without its end, the game activated again.
void zq_reset(CInstance* self, CInstance* other);
// Hosts a new session; a negative port opens no socket (a local session).
// False when the port cannot be opened (the library stays reset).
bool zq_host(CInstance* self, CInstance* other, double port, const Value& password = Value());
// The host's side of every way of hosting: this side the server, the
// local player in slot 0, the lobby open.
void zq___hostConf(CInstance* self, CInstance* other, bool online);
// Joins a host by address: the transport's answer.
bool zq_join(CInstance* self, CInstance* other, const Value& address, double port, const Value& password = Value());
// Joins the matchmaking hub like a host (or, with Steam, its lobby list).
bool zq_join_hub(CInstance* self, CInstance* other);
// On the server: with links the start requests go out; without, the flow
// starts in local mode (at once, or at the next update when starts are
// synchronised). False on a client or while a slot forbids the start.
bool zq_start(CInstance* self, CInstance* other);

}  // namespace ksl
