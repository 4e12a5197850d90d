/*
 * Measures each link's delay by answering a received round-trip packet with a new one. The handler
 * takes the time since the link's last stamp as the measured trip, reads the peer's report, folds
 * the larger of the two into a running average, and calls the writer for the answer. State between
 * packets lives in the link record: the stamp, the last values and the samples.
 */
#include "zq/transport/session/RoundTrips.h"

#include <cmath>

#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

namespace {
constexpr double kRoundTripPacket = 242;
}  // namespace

void zq_net_packet__rtt(CInstance* self, CInstance* other, double buffer, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__rtt");
    zqlink::Link* target = zq_link_core(link);
    const double excluded = target ? target->uid : 0, local = GlobalReal(kslVar_g_zq_local_uid);
    double worst = 0;
    int64_t unmeasured = 0;
    const double players = GlobalReal(kslVar_g_zq_player_list);
    for (int i = 0, n = Call(kslFunc_ds_list_size, self, other, players).Int(); i < n; ++i) {
        Value player = zq_list_record(players, i);
        if (player.IsUndefined()) continue;
        const double owner = zq_field(player, kPlayerUid).Real();
        if (Eq(owner, excluded) || Eq(owner, local)) continue;
        zqlink::Link* l = zq_link_core(zq_link_get_link(owner));
        if (!l) continue;
        if (Lt(l->rtt, 0)) {
            // Slots 0 and 2 unmeasured give the mask 5, sent as -5. Stopping at bit 30 keeps the
            // negated mask at -2147483647 or above, which an s32 holds.
            if (i < 31) unmeasured |= int64_t(1) << i;
        } else if (Gt(l->rtt, worst)) {
            worst = l->rtt;
        }
    }
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_net_out_u8(self, other, buffer, kRoundTripPacket);
    zq_net_out_s32(self, other, buffer, unmeasured != 0 ? -double(unmeasured) : worst);
}

void zq_net_packet__rtt_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__rtt_handle");
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    const double now = zq_getTimer(self, other);
    const double measured = std::floor(now - double(l->rttStamp));
    const double reported = ZqPacketIn{buffer}.S32();
    l->rtt = measured;
    l->remoteRtt = reported;
    l->rttStamp = int64_t(now);
    const int n = l->attCount;
    double sum = 0;
    // Shifts the older samples up by one while summing them, from the top down so none is
    // overwritten before it is copied. With 40 and 50 stored and a sample of 61, the sum is 90 and
    // the average 151 / 3, rounded to 50.
    for (int k = n; k >= 1; --k) {
        l->attSamples[k] = l->attSamples[k - 1];
        sum += l->attSamples[k];
    }
    // A report that is a negative slot set loses to a measured time of zero or more, so it does
    // not enter the average.
    const double sample = measured > reported ? measured : reported;
    l->attSamples[0] = sample;
    // The engine's round: halves to even.
    l->att = std::nearbyint((sum + sample) / (n + 1));
    if (n + 1 <= zqlink::kAttMax) l->attCount = n + 1;
    const double out = zq_net_out_rewind(self, other);
    zq_net_packet__rtt(self, other, out, link);
    zq_net_netlink_send(self, other, link, out);
    zq_slot_call(self, other, kslVar_g_zq_link_on_ping, Value(l->uid), Value(measured));
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__rtt)
KSL_SCRIPT(zq_net_packet__rtt_handle)
