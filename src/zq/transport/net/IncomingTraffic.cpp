// A stand-in until the network core lands (it replaces both bodies): a
// datagram goes to the link of its sender's address and port, whose
// messages go to the session handlers; other traffic is dropped.
#include "zq/transport/net/IncomingTraffic.h"

#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

namespace {
Value SessionLinkOf(const Value& url, const Value& port) {
    Value link = zq_link_find_endpoint(url, port);
    if (zqlink::Link* l = zq_link_core(link); l && l->controller == zqlink::kControllerNone)
        l->controller = zqlink::kControllerCurrent;
    return link;
}
}  // namespace

void zq_net_handle(CInstance* self, CInstance* other, double kind, const Value& url, const Value& port, const Value&,
                   const Value& buffer, double size) {
    ScriptTraceScope trace("ksl_Script_zq_net_handle");
    if (kind != 1) return;
    Value link = SessionLinkOf(url, port);
    if (!link.IsUndefined()) zq_net_netlink_handle(self, other, link, buffer.Real(), size);
}

void zq_net_handle_datagram(CInstance*, CInstance*, double, const std::string& url, int port, const uint8_t* data,
                            size_t n) {
    Value link = SessionLinkOf(Value(url.c_str()), Value(double(port)));
    if (!link.IsUndefined()) zq_net_netlink_handleBytes(link, data, n, url, port);
}

}  // namespace ksl
