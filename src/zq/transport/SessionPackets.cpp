#include "zq/transport/SessionPackets.h"

#include "Buffer/IBuffer.h"

namespace ksl {

// Stand-ins until the session packets land: the writers the core uses.
void zq_net_packet__slot_release(CInstance* self, CInstance* other, double buffer, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_release");
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, 201);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, slot);
}

void zq_net_packet__slot_alias(CInstance* self, CInstance* other, double buffer, double slot, const Value& alias) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_alias");
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, 204);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, slot);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_string, alias);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__slot_release)
KSL_SCRIPT(zq_net_packet__slot_alias)
