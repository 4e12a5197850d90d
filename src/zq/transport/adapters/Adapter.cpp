// The adapters' base.
#include "zq/transport/adapters/Adapter.h"

#include "zq/transport/net/IncomingTraffic.h"

namespace ksl {

double zq_net_adapter_new() { return 0; }

double zq_net_adapter_packet(CInstance* self, CInstance* other, const Value&, const Value& url, const Value& port,
                             const Value& socket, double buffer, double size) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapter_packet");
    // A buffer reused for one packet after another keeps the position its last reader left, so
    // without the rewind the handler could start part way into the new packet.
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_net_handle(self, other, 1, url, port, socket, Value(buffer), size);
    return 0;
}

}  // namespace ksl
