#pragma once
// The links to the session's peers: g_zq_link_list (a list of link values,
// in the order they came) and g_zq_link_map (a map from a peer's UID to
// its link), with their look-ups, the broadcast of one message to every
// link, and the routing of a session link's messages.

#include "GameCode.h"

namespace ksl {

void zq_link_init(CInstance* self, CInstance* other);
// Destroys every link of the list (each sending its leaving packet first
// when asked), then empties the list and the map.
void zq_link_clear(CInstance* self, CInstance* other, bool sendLeaving);
void zq_link_add(CInstance* self, CInstance* other, const Value& link);
void zq_link_remove(CInstance* self, CInstance* other, const Value& link);
void zq_link_list_remove(CInstance* self, CInstance* other, double list, const Value& link);
void zq_link_replace(CInstance* self, CInstance* other, const Value& oldLink, const Value& newLink);
Value zq_link_get_link(double uid);
Value zq_link_find_endpoint(const Value& url, const Value& port);
double zq_link_get_count();
double zq_link_get_uid(double index);
Value zq_link_get_url(double uid);
double zq_link_get_port(double uid);
double zq_link_get_att(double uid);
Value zq_link_get_alias(double uid);
double zq_link_count_viewers();
double zq_link_find_viewer(double n);
Value zq_link_getRawList();
// Sends one message (the buffer's bytes up to size, or to its position) on
// every link: the number of links whose send went whole.
double zq_link_send(CInstance* self, CInstance* other, double buffer, const Value& size = Value());
// A whole message of a session link: to the game-time handler while the
// flow runs, else to the server's or the client's.
void zq_link_handle(CInstance* self, CInstance* other, const Value& link, double buffer);

// Session handlers, installed by the session layer; unset ones drop.
struct ZqSessionHandlers {
    void (*game)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;
    void (*server)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;
    void (*client)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;
    bool (*isServer)(CInstance* self, CInstance* other) = nullptr;
};
extern ZqSessionHandlers g_ZqSessionHandlers;

}  // namespace ksl
