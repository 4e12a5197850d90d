#include "zq/transport/hub/HubEntries.h"

#include <cmath>

#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

namespace {
constexpr double kProbe = -2;
std::vector<ZqHubEntry> s_entries;
}  // namespace

std::vector<ZqHubEntry>& zq_hub_entries() { return s_entries; }

void zq_hub_link_ping(CInstance* self, CInstance* other, ZqHubEntry& entry) {
    ScriptTraceScope trace("ksl_Script_zq_hub_link_ping");
    entry.pingTime = zq_getTimer(self, other);
    entry.rtt = 0;
    zq_hub_holepunchExt(entry.uid, entry.url, entry.port);
    // A link for the probe alone: in no list, gone before the reply comes,
    // which the first-message judge hands to zq_hub_probe_reply.
    Value probe = zq_net_netlink_create(self, other, entry.socket, Value(entry.url.c_str()), Value(entry.port));
    const double out = zq_net_out_rewind(self, other);
    zq_net_packet__auth(self, other, out, Value(kProbe));
    zq_net_netlink_send(self, other, probe, out);
    zq_net_netlink_destroy(self, other, probe, false);
    zq_link_release(probe);
}

void zq_hub_probe_reply(CInstance* self, CInstance* other, const std::string& url, double port, double taken,
                        double total) {
    for (ZqHubEntry& entry : s_entries) {
        if (entry.url != url || !Eq(entry.port, port)) continue;
        // Only the endpoint of an outstanding probe is heard.
        if (entry.pingTime == 0) return;
        entry.rtt = std::floor(zq_getTimer(self, other) - entry.pingTime);
        entry.pingTime = 0;
        entry.slotsTaken = taken;
        entry.slotsTotal = total;
        return;
    }
}

}  // namespace ksl
