// Links held by id, on the library's clock, adapter, log and handlers.
#include "zq/transport/link/LinkTable.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/transport/adapters/AdpSteamWrap.h"

namespace ksl {

ZqLinkHandlers g_ZqLinkHandlers;

namespace {

// The map owns the links through unique_ptr, so a Link keeps its address while others come and go,
// and a pointer from zq_link_core holds until that link's own record is erased.
std::map<int, std::unique_ptr<zqlink::Link>> s_links;
// Ids start at 1, leaving 0 for IdOf's none, and count up without reuse, so the id of a freed link
// finds nothing rather than a newer link.
int s_nextId = 1;
// Links are freed only outside their own calls: a handler may destroy and
// release the link whose message it is reading.
int s_depth = 0;
// Ids whose release was asked for during a link call. The same id twice does no harm, since
// erasing an absent key does nothing.
std::vector<int> s_released;

// Counts the link calls in progress, which nest when a handler sends on a link. Example: handling
// a packet makes the depth 1 and a send from its handler 2; the send's end brings it back to 1 and
// frees nothing, the packet's end brings it to 0 and erases the waiting ids.
struct InLink {
    InLink() { ++s_depth; }
    ~InLink() {
        if (--s_depth > 0) return;
        for (int id : s_released) s_links.erase(id);
        s_released.clear();
    }
};
zqlink::LinkServices s_services;
bool s_wired = false;

// Bytes of an engine buffer, or null when the range is not inside it.
const uint8_t* BufferBytes(double buffer, double size) {
    IBuffer* b = Buffer_Get(int32_t(buffer));
    if (!b || size < 0 || size > b->GetSize()) return nullptr;
    return b->GetData();
}

double SizeOr(const Value& size, double buffer) {
    if (!size.IsUndefined()) return size.Real();
    // Without a size the position stands for the byte count: a 12-byte packet written from 0
    // leaves it at 12. A missing buffer gives 0 here and is then refused by BufferBytes.
    IBuffer* b = Buffer_Get(int32_t(buffer));
    return b ? b->GetPosition() : 0;
}

// The id a link is held under (0 for none).
int IdOf(const zqlink::Link& link) {
    for (auto& [key, held] : s_links)
        if (held.get() == &link) return key;
    return 0;
}

// A message in a buffer of its own at position 0, for the handler's call.
void Dispatch(zqlink::Link& link, const uint8_t* message, size_t n) {
    // A controller without a case below, such as kControllerNone, leaves the handler null, and its
    // messages are dropped before a buffer is made.
    void (*handler)(CInstance*, CInstance*, const Value&, double) = nullptr;
    switch (link.controller) {
    case zqlink::kControllerCurrent: handler = g_ZqLinkHandlers.session; break;
    case zqlink::kControllerHub: handler = g_ZqLinkHandlers.hub; break;
    case zqlink::kControllerPre: handler = g_ZqLinkHandlers.pre; break;
    }
    if (!handler) return;
    int id = IdOf(link);
    double buffer = zq_makeBuffer(nullptr, nullptr, double(n > 0 ? n : 1));
    if (IBuffer* b = Buffer_Get(int32_t(buffer)); b && n > 0) memcpy(b->GetData(), message, n);
    handler(nullptr, nullptr, Value(double(id)), buffer);
    Buffer_Delete(int32_t(buffer));
}

// The debug switches are the library's globals, read at each use.
zqlink::LinkServices& Services() {
    // The functions are wired once, on the first call; the debug switches and the frame rate are
    // copied from the globals on each call. Callers run this ahead of an operation on a link so
    // that s_services is current when it starts.
    if (!s_wired) {
        s_wired = true;
        s_services.now = [] { return int64_t(zq_getTimer(nullptr, nullptr)); };
        s_services.send = [](int socket, const std::string& url, int port, const uint8_t* data, size_t n) {
            return zq_adapter_send(socket, url, port, data, n);
        };
        s_services.onMessage = Dispatch;
        s_services.roundTripPacket = [](zqlink::Link& link) {
            zqlink::Bytes out;
            if (!g_ZqLinkHandlers.roundTrip) return out;
            int id = IdOf(link);
            // The packet goes through the library's shared output buffer, so its bytes are copied
            // out before another writer uses it. The position after writing is taken as the
            // length, hence the seek to 0 first.
            Value scratch = Global(kslVar_g_zq_out);
            Call(kslFunc_buffer_seek, nullptr, nullptr, scratch, 0, 0);
            g_ZqLinkHandlers.roundTrip(nullptr, nullptr, scratch.Real(), Value(double(id)));
            IBuffer* b = Buffer_Get(int32_t(scratch.Real()));
            if (b) out.assign(b->GetData(), b->GetData() + b->GetPosition());
            return out;
        };
        // Through the library's packet dump, which hides an auth packet's password.
        s_services.dump = [](const uint8_t* data, size_t n) {
            double scratch = zq_makeBuffer(nullptr, nullptr, double(n > 0 ? n : 1));
            if (n > 0) memcpy(Buffer_Get(int32_t(scratch))->GetData(), data, n);
            std::string text = zq_printPacket(nullptr, nullptr, Value(scratch), Value(double(n)), 0).Text();
            Buffer_Delete(int32_t(scratch));
            return text;
        };
        s_services.log = [](const char* category, const std::string& text) {
            zq_debug_log(nullptr, nullptr, Value(category), Value(text.c_str()));
        };
    }
    s_services.debugState = IsGlobal(kslVar_g_zq_debug_state);
    s_services.debugWarnings = IsGlobal(kslVar_g_zq_debug_warnings);
    s_services.debugRel = IsGlobal(kslVar_g_zq_debug_rel);
    s_services.debugPackets = IsGlobal(kslVar_g_zq_debug_packets);
    s_services.frameRate = GlobalReal(kslVar_g_zq_framerate);
    return s_services;
}

}  // namespace

Value zq_net_netlink_create(CInstance*, CInstance*, const Value& socket, const Value& url, const Value& port) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_create");
    int id = s_nextId++;
    s_links[id] = std::make_unique<zqlink::Link>(Services(), !socket.IsUndefined(), socket.Int(),
                                                 url.IsUndefined() ? std::string() : std::string(url.Text()),
                                                 port.IsUndefined() ? -1 : port.Int());
    return Value(double(id));
}

zqlink::Link* zq_link_core(const Value& link) {
    if (!link.IsNumber()) return nullptr;
    auto it = s_links.find(link.Int());
    return it == s_links.end() ? nullptr : it->second.get();
}

namespace {
// The link and the bytes a send names (the buffer's up to size, or to its
// position); false when either is missing.
template <class Use>
bool WithBytes(const Value& link, double buffer, const Value& size, Use use) {
    zqlink::Link* l = zq_link_core(link);
    double n = SizeOr(size, buffer);
    const uint8_t* bytes = BufferBytes(buffer, n);
    if (!l || !bytes) return false;
    // The InLink must stand before use runs: a handler that releases this link then only queues
    // it, and l stays valid to the end of the call.
    Services();
    InLink in;
    return use(*l, bytes, size_t(n));
}
}  // namespace

bool zq_net_netlink_send(CInstance*, CInstance*, const Value& link, double buffer, const Value& size) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_send");
    return WithBytes(link, buffer, size, [](zqlink::Link& l, const uint8_t* b, size_t n) { return l.Send(b, n); });
}

bool zq_net_netlink_sendRaw(CInstance*, CInstance*, const Value& link, double buffer, const Value& size) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_sendRaw");
    return WithBytes(link, buffer, size, [](zqlink::Link& l, const uint8_t* b, size_t n) { return l.SendRaw(b, n); });
}

bool zq_net_netlink_handle(CInstance*, CInstance*, const Value& link, double buffer, double size) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_handle");
    zqlink::Link* l = zq_link_core(link);
    IBuffer* b = Buffer_Get(int32_t(buffer));
    if (!l || !b || l->destroyed) return false;
    int32_t start = b->GetPosition();
    int32_t n = int32_t(size);
    // Only the bytes that are there are read.
    if (n < 0 || start < 0 || start > b->GetSize()) n = 0;
    if (n > b->GetSize() - start) n = b->GetSize() - start;
    Services();
    InLink in;
    bool taken = l->Handle(b->GetData() + start, size_t(n));
    // A handler may have deleted the buffer during the call, so its id is looked up again and the
    // position moves only if it still names the same object.
    if (Buffer_Get(int32_t(buffer)) == b) b->Seek(0, int32_t(start + size));
    return taken;
}

bool zq_net_netlink_handleBytes(const Value& link, const uint8_t* data, size_t n, const std::string& url, int port) {
    zqlink::Link* l = zq_link_core(link);
    if (!l) return false;
    Services();
    InLink in;
    return l->Handle(data, n, &url, &port);
}

void zq_net_netlink_update(CInstance*, CInstance*, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_update");
    if (zqlink::Link* l = zq_link_core(link)) {
        Services();
        InLink in;
        l->Update();
    }
}

bool zq_net_netlink_is(const Value& link, const Value&, const Value& url, const Value& port) {
    zqlink::Link* l = zq_link_core(link);
    // A link is matched by its address text and port; the socket argument plays no part. A missing
    // link, or a url or port of another type, gives false.
    return l && url.IsString() && l->url == url.Text() && port.IsNumber() && Eq(double(l->port), port.Real());
}

void zq_net_netlink_destroy(CInstance*, CInstance*, const Value& link, bool sendLeaving) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_destroy");
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    Services();
    // The frame number goes along only while the flow is active, otherwise 0. The record stays in
    // s_links, so a holder's id still resolves until zq_link_release.
    uint32_t frame = IsGlobal(kslVar_g_zq_flow_is_active) ? uint32_t(GlobalReal(kslVar_g_zq_current_frame)) : 0;
    l->Destroy(sendLeaving, frame);
}

Value zq_net_netlink_print(CInstance*, CInstance*, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_net_netlink_print");
    zqlink::Link* l = zq_link_core(link);
    return Value(l ? l->Print().c_str() : "[no link]");
}

void zq_link_release(const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    // A live link is refused, so a caller must destroy it first. An unknown or already freed id is
    // ignored.
    if (!l || !l->destroyed) return;
    if (s_depth > 0) s_released.push_back(link.Int());
    else s_links.erase(link.Int());
}

void zq_link_release_all() {
    // Ids are gathered first because a release may erase from the map, which would break the loop
    // over it. Inside a link call the releases only queue, and the records go when the outermost
    // call ends.
    std::vector<int> ids;
    for (auto& [id, link] : s_links) {
        if (!link->destroyed) link->Destroy(false, 0);
        ids.push_back(id);
    }
    for (int id : ids) zq_link_release(Value(double(id)));
}

int zq_link_held_count() { return int(s_links.size()); }

int zq_link_live_count() {
    int n = 0;
    for (auto& [id, link] : s_links) n += link->destroyed ? 0 : 1;
    return n;
}

}  // namespace ksl
