#pragma once
// The library's entry points: the zq controller object calls one from each
// of its events. They take no arguments and hold no state of their own.

#include "GameCode.h"

namespace ksl {

// Create: a reset library, and the room's size as the screen's.
void zq_event_create(CInstance* self, CInstance* other);
// Once per engine step: the transport, the inputs, then a flow frame, or
// outside a flow the lobby and the library's own frame clock; a deferred
// flow start is taken last.
void zq_event_update(CInstance* self, CInstance* other);
// Room start: the flow's step counting restarts; the room runs at the
// library's frame rate (times the frequency while an asynchronous flow
// runs).
void zq_event_room_start(CInstance* self, CInstance* other);
void zq_event_game_end(CInstance* self, CInstance* other);
// The engine's networking event: data, connect, disconnect and connect
// results go to the transport by kind (1 to 4); other types are ignored.
void zq_event_network(CInstance* self, CInstance* other);
void zq_event_steam(CInstance* self, CInstance* other);

// What the networking event's map hands the transport: kind -1 for a type
// it does not take.
struct ZqSocketEvent {
    double kind = -1;
    Value socket;
    Value buffer;
    double size = 0;
};
ZqSocketEvent zq_socket_event(CInstance* self, CInstance* other, const Value& map);

}  // namespace ksl
