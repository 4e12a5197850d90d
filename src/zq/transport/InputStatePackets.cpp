/*
 * Writes one player's input state as a packet. The rewind lets a buffer be used again, and
 * zq_state_write continues at the position the two leading bytes leave, so the order of the calls
 * is the layout.
 */
#include "zq/transport/InputStatePackets.h"

#include "Buffer/IBuffer.h"
#include "zq/core/InputStateSerialisation.h"

namespace ksl {

// A stand-in until the input-state packets land: the writer alone.
void zq_net_packet__state_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__state_write");
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, 42);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, slot);
    zq_state_write(self, other, state, buffer, false);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__state_write)
