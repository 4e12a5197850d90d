/*
 * Routes socket events and datagrams to links. Data events and the UDP adapter's datagrams meet in
 * Datagram, which picks the hub link, a session link, a leaving link or a new temporary one, and
 * passes the bytes to the link table through Handle. Whole messages on a temporary link come back,
 * within that same call, to zq_net_preHandle, which may bring the link into the session; Datagram
 * then reads the link list to decide whether to keep it. The other event kinds work on the pending
 * list, the joining link and the log.
 */
#include "zq/transport/net/IncomingTraffic.h"

#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/hub/HubEntries.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

namespace {

enum : int { kProbeReply = 209, kAuth = 240 };

Value Text(const std::string& s) { return Value(s.c_str()); }

bool InList(const Value& list, const Value& link) {
    // A list that does not exist yet counts as empty. Links are compared as numbers because a link
    // value is its id.
    if (!list.IsNumber()) return false;
    for (int i = 0, n = Call(kslFunc_ds_list_size, nullptr, nullptr, list).Int(); i < n; ++i) {
        Value k = Call(kslFunc_ds_list_find_value, nullptr, nullptr, list, i);
        if (k.IsNumber() && Eq(k.Real(), link.Real())) return true;
    }
    return false;
}

// The "Packet" line of a datagram that reached a link.
void PacketLine(const Value& link, const uint8_t* data, size_t n) {
    // The dump is built inside the callback, so its cost arises only if zq_net_log runs it.
    zq_net_log("Packet", [&] {
        double scratch = zq_makeBuffer(nullptr, nullptr, double(n > 0 ? n : 1));
        if (n > 0) memcpy(Buffer_Get(int32_t(scratch))->GetData(), data, n);
        std::string dump = zq_printPacket(nullptr, nullptr, Value(scratch), Value(double(n)), 0).Text();
        Buffer_Delete(int32_t(scratch));
        return zq_net_name(link) + " : " + dump;
    });
}

bool Handle(const Value& link, int controller, const uint8_t* data, size_t n, const std::string& url, int port) {
    PacketLine(link, data, n);
    // The controller is set before the bytes go in, because Dispatch reads it to choose the
    // handler while the link is still handling them. An accepted temporary link thus moves from
    // kControllerPre to kControllerCurrent with its next datagram that arrives as a session
    // link's.
    if (zqlink::Link* l = zq_link_core(link)) l->controller = controller;
    return zq_net_netlink_handleBytes(link, data, n, url, port);
}

// One datagram: to the hub link, a session link, or a temporary link.
void Datagram(CInstance* self, CInstance* other, const Value& socket, const std::string& url, int port,
              const uint8_t* data, size_t n) {
    Value hub = Global(kslVar_g_zq_hub_link);
    if (IsGlobal(kslVar_g_zq_hub_is_active) && zq_net_netlink_is(hub, socket, Text(url), Value(double(port)))) {
        Handle(hub, zqlink::kControllerHub, data, n, url, port);
        return;
    }
    Value link = zq_link_find_endpoint(Text(url), Value(double(port)));
    if (!link.IsUndefined()) {
        Handle(link, zqlink::kControllerCurrent, data, n, url, port);
        return;
    }
    // A dropped peer's acknowledgements and resend requests reach its
    // leaving link; its data (a join again) starts afresh.
    if (n > 0 && data[0] >= zqlink::kResendFrom && data[0] <= zqlink::kResendRange) {
        Value leaving = zq_net_leaving_find(url, port);
        if (!leaving.IsUndefined()) {
            Handle(leaving, zqlink::kControllerNone, data, n, url, port);
            return;
        }
    }
    Value temporary = zq_net_netlink_create(self, other, socket, Text(url), Value(double(port)));
    Handle(temporary, zqlink::kControllerPre, data, n, url, port);
    // Kept only when its first message made it a member of the session.
    if (InList(Global(kslVar_g_zq_link_list), temporary)) return;
    // The link is looked up again because its handler may have destroyed it or had it freed. It
    // must be destroyed before the release, which ignores a live link.
    zqlink::Link* t = zq_link_core(temporary);
    if (t && !t->destroyed) zq_net_netlink_destroy(self, other, temporary, false);
    zq_link_release(temporary);
}

int PendingFrom(const std::string& url, int* all) {
    // Ports are not compared, so connections from one address count together whatever their ports.
    // The total also counts entries whose link is gone.
    Value list = Global(kslVar_g_zq_net_queue_list);
    int from = 0;
    *all = list.IsNumber() ? Call(kslFunc_ds_list_size, nullptr, nullptr, list).Int() : 0;
    for (int i = 0; i < *all; ++i)
        if (zqlink::Link* l = zq_link_core(Call(kslFunc_ds_list_find_value, nullptr, nullptr, list, i)))
            from += l->url == url;
    return from;
}

}  // namespace

void zq_net_handle(CInstance* self, CInstance* other, double kind, const Value& url, const Value& port,
                   const Value& socket, const Value& buffer, double size) {
    ScriptTraceScope trace("ksl_Script_zq_net_handle");
    const std::string address = url.Text();
    const Value adapter = Global(kslVar_g_zq_adapter);
    switch (Int(kind)) {
    case 1: {
        IBuffer* b = Buffer_Get(int32_t(buffer.Real()));
        if (!b) return;
        int32_t start = b->GetPosition();
        int32_t n = int32_t(size);
        if (n < 0 || start < 0 || start > b->GetSize()) n = 0;
        if (n > b->GetSize() - start) n = b->GetSize() - start;
        // The bytes are copied so that they outlast the engine buffer if a handler deletes or
        // rewrites it.
        std::vector<uint8_t> bytes(b->GetData() + start, b->GetData() + start + n);
        Datagram(self, other, socket, address, port.Int(), bytes.data(), bytes.size());
        if (Buffer_Get(int32_t(buffer.Real())) == b) b->Seek(0, start + n);
        return;
    }
    case 2: {
        int all = 0;
        // PendingFrom runs first and fills all before the right side reads it. With 7 pending from
        // an address an eighth is taken, and with 8 the next is refused; 64 in all refuses any
        // address. Refusing comes before the link is made, so only the socket needs ending.
        if (PendingFrom(address, &all) >= kZqPendingPerAddress || all >= kZqPendingInAll) {
            zq_net_adapters_AdpSteamWrap_destroySocket(self, other, adapter, socket);
            return;
        }
        Value link = zq_net_netlink_create(self, other, socket, url, port);
        zq_net_log("State", [&] { return zq_net_name(link) + " is connecting..."; });
        Call(kslFunc_ds_list_add, self, other, Global(kslVar_g_zq_net_queue_list), link);
        return;
    }
    case 3: {
        if (size > 1e-10) {
            Value link = zq_link_find_endpoint(url, port);
            if (link.IsUndefined()) {
                zq_net_log("State", [&] { return "Connected to unknown (" + address + ":" + zq_net_text(port.Real()) + ")"; });
                zq_net_adapters_AdpSteamWrap_destroySocket(self, other, adapter, socket);
                return;
            }
            zq_link_core(link)->connecting = false;
            zq_net_log("State", [&] { return "Connected to " + zq_net_name(link); });
            // The send is given no size and takes the bytes up to the buffer's position, so the
            // buffer is rewound before the packet is written.
            const double out = zq_net_out_rewind(self, other);
            zq_net_packet__auth(self, other, out, Value(-1.0));
            zq_net_netlink_send(self, other, link, out);
        } else {
            zq_net_log("State", [&] { return "Failed to connect to " + address + ":" + zq_net_text(port.Real()) + "."; });
            zq_net_adapters_AdpSteamWrap_destroySocket(self, other, adapter, socket);
        }
        return;
    }
    case 4:
        // A departure is only logged and no link is touched; outside an active flow, the silence
        // check in zq_net_update drops a peer that has gone.
        zq_net_log("State", [&] { return address + ":" + zq_net_text(port.Real()) + " disconnected."; });
        return;
    default: return;
    }
}

void zq_net_handle_datagram(CInstance* self, CInstance* other, double socket, const std::string& url, int port,
                            const uint8_t* data, size_t n) {
    Datagram(self, other, Value(socket), url, port, data, n);
}

void zq_net_preHandle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_preHandle");
    if (!zq_net_packet_check(self, other, link, buffer)) return;
    const int id = ZqPacketIn{buffer}.U8();
    if (id == kAuth) {
        // If this puts the link in the link list, Datagram keeps it; otherwise the link ends with
        // the datagram.
        zq_net_queue_handle(self, other, link, buffer);
    } else if (id == kProbeReply) {
        // The counts of a listed public game, heard only from the exact
        // endpoint of a probe this side sent.
        const double taken = ZqPacketIn{buffer}.U8(), total = ZqPacketIn{buffer}.U8();
        zqlink::Link* l = zq_link_core(link);
        if (l && IsGlobal(kslVar_g_zq_hub_is_active)) zq_hub_probe_reply(self, other, l->url, l->port, taken, total);
    } else {
        zq_net_log("Rel", [&] { return "#" + std::to_string(id) + " is not a known initial packet type."; });
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_net_preHandle)
