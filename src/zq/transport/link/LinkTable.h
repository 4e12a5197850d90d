#pragma once
// The library's links: link cores held by id (the id is the link value that
// the link list, the link map and the server-link global hold), wired to
// the library's clock, transport adapter, debug log and message handlers.

#include "GameCode.h"
#include "zq/transport/link/Link.h"

namespace ksl {

// Handlers of whole messages by controller and the round-trip packet
// writer, installed by the session, hub and network-core layers; an unset
// entry drops the message. Each gets the link and a buffer positioned at 0
// that it must not keep.
struct ZqLinkHandlers {
    void (*session)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;   // controller 1
    void (*hub)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;       // controller 2
    void (*pre)(CInstance* self, CInstance* other, const Value& link, double buffer) = nullptr;       // controller 3
    // Writes the link's round-trip packet into the buffer from 0.
    void (*roundTrip)(CInstance* self, CInstance* other, double buffer, const Value& link) = nullptr;
};
extern ZqLinkHandlers g_ZqLinkHandlers;

// zq_net_netlink_create: a missing socket is undefined, url "", port -1.
Value zq_net_netlink_create(CInstance* self, CInstance* other, const Value& socket, const Value& url, const Value& port);
// The link of a link value, or null (undefined, unknown, or not a number).
zqlink::Link* zq_link_core(const Value& link);
// Sends the first size bytes of the buffer (its position when size is
// undefined) as one message on the link.
bool zq_net_netlink_send(CInstance* self, CInstance* other, const Value& link, double buffer, const Value& size = Value());
bool zq_net_netlink_sendRaw(CInstance* self, CInstance* other, const Value& link, double buffer, const Value& size = Value());
// One received packet at the buffer's position; the buffer ends size bytes on.
bool zq_net_netlink_handle(CInstance* self, CInstance* other, const Value& link, double buffer, double size);
// The same over bytes, with the sender's address.
bool zq_net_netlink_handleBytes(const Value& link, const uint8_t* data, size_t n, const std::string& url, int port);
void zq_net_netlink_update(CInstance* self, CInstance* other, const Value& link);
bool zq_net_netlink_is(const Value& link, const Value& socket, const Value& url, const Value& port);
// Destroys the link's channel (leaving packet first when asked); the value
// still prints and compares until zq_link_release forgets it.
void zq_net_netlink_destroy(CInstance* self, CInstance* other, const Value& link, bool sendLeaving = false);
Value zq_net_netlink_print(CInstance* self, CInstance* other, const Value& link);
// Frees a destroyed link's record once no holder names it.
void zq_link_release(const Value& link);
// Every link, for a reset: released whatever their state.
void zq_link_release_all();
int zq_link_live_count();
// Every link record held, destroyed or not.
int zq_link_held_count();

}  // namespace ksl
