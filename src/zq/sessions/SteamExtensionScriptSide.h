#pragma once
// The script side of the Steam extension: Steam ids as [high, low] pairs
// (SteamIdPair), their 64-bit and text forms, the wrappers over the
// library's functions that take ids or buffer memory, the version check and
// the extension's start-up, steam_net_init_ksl.

#include "GameCode.h"

namespace ksl {

Value steam_id_create(const Value& high, const Value& low);
Value steam_id_get_high(const Value& id);
Value steam_id_get_low(const Value& id);
// 1 when both halves are equal; the low halves are compared only when the
// high ones are.
bool steam_id_equals(const Value& a, const Value& b);
Value steam_id_from_int64(CInstance* self, CInstance* other, const Value& value);
Value steam_id_to_int64(CInstance* self, CInstance* other, const Value& id);
// Whether the extension library's version is 100.
bool steam_net_check_version(CInstance* self, CInstance* other);
Value steam_net_accept_p2p_session(CInstance* self, CInstance* other, const Value& id);
Value steam_net_close_p2p_session(CInstance* self, CInstance* other, const Value& id);
Value steam_net_packet_get_sender_id(CInstance* self, CInstance* other);
// Copies the packet last received to the start of the buffer's memory,
// growing the buffer to the packet's size first (never shrinking it).
Value steam_net_packet_get_data(CInstance* self, CInstance* other, double buffer);
// Sends the buffer's first bytes: size of them, but never past its end.
Value steam_net_packet_send(CInstance* self, CInstance* other, const Value& id, double buffer, double size,
                            double type);
Value steam_lobby_join_id(CInstance* self, CInstance* other, const Value& id);
Value steam_lobby_get_owner_id(CInstance* self, CInstance* other);
Value steam_lobby_get_member_id(CInstance* self, CInstance* other, double index);
Value steam_lobby_list_get_lobby_id(CInstance* self, CInstance* other, double index);
// Run once at game start: starts the library with the application id and
// joins the lobby of the first "+connect_lobby" parameter.
void steam_net_init_ksl(CInstance* self, CInstance* other);

// A function of the extension library: its result, or the real 0 when the
// game declares no such function (as for a library that did not load).
template <class... A>
Value steam_dll(const CompiledNameCell& fn, CInstance* self, CInstance* other, const A&... args) {
    Value r = CallIfPresent(fn, self, other, args...);
    return r.IsUndefined() ? Value(0.0) : r;
}

}  // namespace ksl
