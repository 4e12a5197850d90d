#pragma once
// Authentication and pending connections: the auth packet (240) that opens
// every connection, the host's judgement of it (admission into a free slot
// or as a viewer, a probe's counts, or a refusal with an error packet), and
// the joiner's handling of a refusal.

#include "GameCode.h"

namespace ksl {

// Error codes of the error packet (229) and the names the game hears.
enum ZqAuthError {
    kZqGameMismatch = 230,
    kZqVersionMismatch = 231,
    kZqPasswordMismatch = 232,
    kZqAuthFailure = 233,
    kZqServerFull = 234,
    kZqGameInProgress = 235,
    kZqDroppedByHost = 236,
};
std::string zq_net_error_name(double code);

// Writes the auth packet from the buffer's start: game name, version,
// password, UID (omitted: the local UID, or -1 while it is 0) and alias
// ("" for a probe, UID -2). Name, password and alias are cut to their
// bounds, so that the packet fits one link packet.
void zq_net_packet__auth(CInstance* self, CInstance* other, double buffer, const Value& uid = Value());
// Judges the auth packet of a pending link (the buffer just after the id):
// true when the link was accepted into the session.
bool zq_net_queue_handle(CInstance* self, CInstance* other, const Value& link, double buffer);
// The per-frame hook of the pending connections: nothing to do.
void zq_net_queue_update(CInstance* self, CInstance* other);
// A refusal or drop received: the game's error callback with the code's
// name, the link's address and port, then the lobby closes.
void zq_net_packet__error_handle(CInstance* self, CInstance* other, const Value& link, double code);
// Writes the error packet (229, code) and sends it on the link.
void zq_net_packet__error_send(CInstance* self, CInstance* other, const Value& link, double code);

}  // namespace ksl
